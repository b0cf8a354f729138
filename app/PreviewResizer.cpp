#include "app/PreviewResizer.h"

#include "app/PreviewGauge.h"
#include "document/FilterDoc.h"
#include "document/ImageAccessorDisk2.h"
#include "framework/wxImageNavigator.h"
#include "imagelib/ImageAccessorIxaImage.h"
#include "imagelib/IxaImage.h"
#include "imagelib/IxaRect.h"
#include "imagelib/MemFile.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/FormatEncoder.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/ImageLine.h"
#include "resize/Filter.h"

namespace {
// The program reads its sources for the preview in this line format, the render image's.
constexpr PixelFormat kPreviewLineFormat = PF_RGB_24;
constexpr double kRenderImageDpi = 99.0;
constexpr const char* kInMemoryFormat = "ixaimage";

// The render image as the method's destination, counting the rows that reached it. A method
// writes each row once and in order, but may count a row as done before it writes it (unsharp
// masking holds rows back until the rows below them arrive): only the rows counted here are
// final, and only they may be shown.
class RenderImageRows : public ImageAccessorIxaImage {
public:
    RenderImageRows(void* owner, IxaImage& image, std::atomic<int>& rowsWritten)
        : ImageAccessorIxaImage(owner, image), rowsWritten_(rowsWritten) {}

    void WriteRow(int x, int count, int y, const std::uint16_t* channels) override {
        ImageAccessorIxaImage::WriteRow(x, count, y, channels);
        // Published after the pixels, which the GUI thread reads once it sees the count.
        rowsWritten_.store(y + 1, std::memory_order_release);
    }

private:
    std::atomic<int>& rowsWritten_;
};
} // namespace

PreviewResizer::PreviewResizer(wxImageNavigator& navigator, PreviewGauge& gauge,
                               FilterDoc* document)
    : navigator_(navigator), gauge_(&gauge), renderedDocument_(document) {
    if (document != nullptr && document->GetMethodSettings() != nullptr)
        settings_ = document->GetMethodSettings()->Clone();
}

PreviewResizer::~PreviewResizer() = default;

void PreviewResizer::Render(IxaImage& renderImage, const IxaRectF& sourceRect,
                            const std::atomic<int>* stop) {
    if (renderedDocument_ == nullptr)
        return;
    stop_.store(stop, std::memory_order_relaxed);
    renderImage_.store(&renderImage, std::memory_order_relaxed);
    rowCount_.store(renderImage.GetHeight(), std::memory_order_relaxed);
    rowsWritten_.store(0, std::memory_order_relaxed);
    SetSourceRect(sourceRect.x, sourceRect.y, sourceRect.width, sourceRect.height);
    SetDestRect(0, 0, renderImage.GetWidth(), renderImage.GetHeight());
    Start(renderedDocument_, 0, false);
}

uint32_t PreviewResizer::GetPreviewKey(const IxaRectF& sourceRect, const IxaRect& destRect) {
    return GetDocument() != nullptr
               ? GetDocument()->GetPreviewKey(settings_.get(), sourceRect, destRect)
               : 0;
}

ImageLine* PreviewResizer::GetOutputForRow(int row) {
    IxaImage* image = renderImage_.load(std::memory_order_relaxed);
    if (!outputRow_ || image == nullptr || row < 0 || row >= image->GetHeight())
        return nullptr;
    outputRow_->SetData(image->GetRow(row));
    return outputRow_.get();
}

bool PreviewResizer::IsThreadStopRequested() {
    const std::atomic<int>* stop = stop_.load(std::memory_order_relaxed);
    return stop != nullptr && stop->load(std::memory_order_relaxed) != 0;
}

bool PreviewResizer::Prepare() {
    IxaImage* image = renderImage_.load(std::memory_order_relaxed);
    FilterDoc* document = GetDocument();
    if (image == nullptr || image->IsEmpty() || document == nullptr)
        return false;
    encoder_ = CreateFormatEncoder(kInMemoryFormat);
    if (!encoder_)
        return false;
    SourceImage& source = document->GetSourceImage();
    if (!source.Load(kPreviewLineFormat))
        return false;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    ImageInfo info;
    info.Set(static_cast<uint32_t>(width), static_cast<uint32_t>(height), kPreviewLineFormat,
             kRenderImageDpi, kRenderImageDpi);
    // The encoder closes the stream from here on, whatever happens.
    outputFile_ = CreateMemFile().release();
    if (!encoder_->Begin(outputFile_, info))
        return false;
    outputRow_ = std::make_unique<ImageLine>(width, kPreviewLineFormat, image->GetRow(0), nullptr);
    SetSource(std::make_unique<ImageAccessorDisk2>(*this, source));
    SetDestination(std::make_unique<RenderImageRows>(this, *image, rowsWritten_));
    return true;
}

void PreviewResizer::Finish() {
    if (encoder_)
        encoder_->End();
    encoder_.reset();
    outputRow_.reset();
    outputFile_ = nullptr;
}

void PreviewResizer::OnActivate() {
    if (gauge_ != nullptr)
        gauge_->ShowGauge();
}

bool PreviewResizer::OnProgress(float progress, float) {
    if (IsThreadStopRequested())
        return true;
    // The rows drawn are those written into the render image, whatever the method counts.
    const int rowCount = rowCount_.load(std::memory_order_relaxed);
    const int rowsWritten = rowsWritten_.load(std::memory_order_acquire);
    const float outputProgress =
        rowCount > 0 ? static_cast<float>(rowsWritten) / static_cast<float>(rowCount) : 0.0f;
    const PreviewProgressThrottle::Step step = throttle_.Tick(progress, outputProgress, rowCount);
    if (!step.act)
        return false;
    if (step.rows > 0)
        navigator_.ReportRenderedRows(step.rows);
    std::weak_ptr<char> alive = alive_;
    navigator_.CallAfter([this, alive, progress] {
        if (alive.lock() != nullptr)
            ShowProgress(progress);
    });
    return false;
}

void PreviewResizer::ShowProgress(float progress) {
    if (gauge_ != nullptr)
        gauge_->SetProgress(progress);
}

void PreviewResizer::OnStop() {
    if (gauge_ != nullptr)
        gauge_->HideGauge();
    gauge_ = nullptr;
}

const Filter* PreviewResizer::GetDocumentMethod() const {
    return settings_.get();
}
