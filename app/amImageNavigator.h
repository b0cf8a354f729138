#pragma once

// The navigator as the program uses it: it shows the one selected image document, turns the
// Edit commands into image commands of that document, and renders the preview with the
// document's method through a PreviewResizer on its render thread.
//
// The main panel places it: GetNavigationWindow() in the side panel, GetTopSizer() beside it,
// and ShowToolWindow(true); the main frame's 100 ms timer calls OnTimer().

#include "app/PreviewResizer.h"
#include "document/SourceImage.h"
#include "framework/wxImageNavigator.h"

class FilterDoc;
class PreviewGauge;

class amImageNavigator : public wxImageNavigator {
public:
    static const wxSize kNavigationSize;

    // The gauge (the main window's) shows a render's progress and must outlive the navigator;
    // the zoom label stands on the status line whenever it has nothing else to say.
    amImageNavigator(wxWindow* parent, PreviewGauge& gauge, const wxString& zoomLabel,
                     const wxSize& navigationSize = kNavigationSize);
    ~amImageNavigator() override;

    // The document shown: the view's selection when it holds exactly one document.
    FilterDoc* GetSingleDocument() const;
    // A new selection shows nothing until its first update: the image shown before may go
    // with the selection it belonged to.
    void SetDocument(wxDocument* document) override;

    // An empty text brings back the zoom label.
    void SetStatusText(const wxString& text) override;

    // Keeps the document's selection in step with the one drawn.
    void UpdateCropButton() override;
    // Image commands of the single document; without one they do nothing.
    void Crop() override;
    void FlipHorizontal() override;
    void FlipVertical() override;
    void RotateLeft() override;
    void RotateRight() override;
    void ResetImage() override;
    // Shows no image: an empty source of 0 x 0 pixels, the view reset.
    void ClearSource() override;
    void OnPreviewUpdate(wxView* sender, wxObject* hint) override;

    void CreatePreviewJob() override;
    void DeletePreviewJob() override;
    void RunPreviewJob(const twNavSourceImage& source, IxaImage& destination,
                       const IxaPoint& origin, const std::atomic<int>* stop) override;

private:
    bool IsShowing(const SourceImage& source) const;
    // Shows the document's source; true when the navigator changed.
    bool ShowDocument(FilterDoc& document, int hintFlags, bool hasHint);
    void EnablePanel(bool enable);

    PreviewGauge& gauge_;
    wxString zoomLabel_;
    // What the navigator shows while no image is shown.
    SourceImage noSource_;
    // Lives while a render thread runs.
    PreviewJobPtr previewJob_;
};
