#pragma once

// The preview's resize job: renders a region of the result image with the document's method
// straight into the navigator's render image, inline on the navigator's render thread. The
// method may serve a region it rendered before from the preview cache.
//
// Threads: made, activated and destroyed on the GUI thread; Render, Prepare, the method and
// Finish run on the render thread; progress ticks come from the job's timer. Whatever thread
// a tick arrives on, the gauge and the drawn rows reach the windows only through queued calls,
// and a queued call finds the job gone once it was destroyed. The method settings are copied
// when the job is made, on the GUI thread, so that the method panel may change or replace the
// document's settings while a render runs.

#include "app/PreviewProgressThrottle.h"
#include "resize/ResizeBase.h"

#include <atomic>
#include <memory>

class FilterDoc;
class IxaImage;
class PreviewGauge;
class wxImageNavigator;

class PreviewResizer : public ResizeBase {
public:
    // The gauge must outlive the job; the navigator receives the rows and the queued calls.
    // GUI thread.
    PreviewResizer(wxImageNavigator& navigator, PreviewGauge& gauge, FilterDoc* document);
    ~PreviewResizer() override;

    // The document this job renders, chosen on the GUI thread; null renders nothing.
    FilterDoc* GetRenderedDocument() const { return renderedDocument_; }

    // Render thread: renders sourceRect (source pixels) into the whole of renderImage and
    // returns when the method finishes or *stop is set.
    void Render(IxaImage& renderImage, const IxaRectF& sourceRect, const std::atomic<int>* stop);

    bool UseResultCache() override { return true; }
    uint32_t GetPreviewKey(const IxaRectF& sourceRect, const IxaRect& destRect) override;
    // The row writer pointed at that row of the render image.
    ImageLine* GetOutputForRow(int row) override;

protected:
    bool IsThreadStopRequested() override;
    bool Prepare() override;
    void Finish() override;
    void OnActivate() override;
    bool OnProgress(float progress, float outputProgress) override;
    void OnStop() override;
    void OnFinished() override {}
    const Filter* GetDocumentMethod() const override;

private:
    // GUI thread, queued by a tick.
    void ShowProgress(float progress);

    wxImageNavigator& navigator_;
    PreviewGauge* gauge_;
    FilterDoc* renderedDocument_;
    std::unique_ptr<Filter> settings_;
    // Written on the render thread, read by ticks that may come on the GUI thread.
    std::atomic<IxaImage*> renderImage_{nullptr};
    std::atomic<const std::atomic<int>*> stop_{nullptr};
    std::atomic<int> rowCount_{0};
    // Rows of the render image the method has written so far.
    std::atomic<int> rowsWritten_{0};
    PreviewProgressThrottle throttle_;
    // Queued calls hold it weakly: once the job goes they do nothing.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// Ends a job the way every job ends: stopped, then deleted.
struct PreviewJobDestroyer {
    void operator()(ResizeBase* job) const { job->Destroy(); }
};
using PreviewJobPtr = std::unique_ptr<PreviewResizer, PreviewJobDestroyer>;
