/*
 * Binds the generic navigator to the batch selection: every query goes through GetSingleDocument,
 * so image commands, the drawn selection and the preview act only when exactly one document is
 * selected. OnPreviewUpdate is the hub. It stops a render before the image changes and clears the
 * view when there is no open single source. It then re-points the navigator through ShowDocument
 * and, by the hint, starts a render, requests one or draws a quick view. The base class creates
 * and deletes the preview job around its render thread, and the job draws through RunPreviewJob.
 */
#include "app/amImageNavigator.h"

#include "app/SelectionEdits.h"
#include "app/amNavSourceImage.h"
#include "document/FilterDoc.h"
#include "document/amFilterDocSelection.h"
#include "document/amUpdateViewHint.h"
#include "framework/NavigatorDrawing.h"

#include <algorithm>
#include <wx/panel.h>

namespace {
// The navigator reads every source in this line format.
constexpr PixelFormat kSourceLineFormat = PF_RGB_24;
} // namespace

const wxSize amImageNavigator::kNavigationSize(140, 140);

amImageNavigator::amImageNavigator(wxWindow* parent, PreviewGauge& gauge, const wxString& zoomLabel,
                                   const wxSize& navigationSize)
    : wxImageNavigator(parent, navigationSize), gauge_(gauge), zoomLabel_(zoomLabel) {
    // The preview job writes every row of the render image: the render draws the quick
    // version into it first only when the region moved.
    quickDraw = false;
    // Called in this constructor's body, this reaches this class's override, so the empty text
    // puts the zoom label on the status line.
    SetStatusText(wxEmptyString);
}

amImageNavigator::~amImageNavigator() {
    // The job refers to this object: it goes before anything of this class does.
    StopRender();
}

FilterDoc* amImageNavigator::GetSingleDocument() const {
    const amFilterDocSelection* selection = GetSelectionOf(*this);
    return selection != nullptr ? selection->GetSingleDocument() : nullptr;
}

void amImageNavigator::SetDocument(wxDocument* document) {
    if (document != GetDocument())
        ClearSource();
    wxImageNavigator::SetDocument(document);
}

void amImageNavigator::SetStatusText(const wxString& text) {
    wxImageNavigator::SetStatusText(text.empty() ? zoomLabel_ : text);
}

void amImageNavigator::UpdateCropButton() {
    if (FilterDoc* document = GetSingleDocument())
        document->SetSelection(GetSelection());
    wxImageNavigator::UpdateCropButton();
}

void amImageNavigator::Crop() {
    FilterDoc* document = GetSingleDocument();
    // An invalid selection leaves nothing to crop. The rectangle goes from source pixels to the
    // normalised space before FromRelative reads it.
    if (document == nullptr || !document->GetSelection().valid)
        return;
    const IxaRectF relative =
        ConvertRect(document->GetSelection().rect, kSpaceSource, kSpaceNormalised);
    document->Crop(ImageRectF::FromRelative(relative));
    document->UpdateAllViews();
}

void amImageNavigator::FlipHorizontal() {
    if (FilterDoc* document = GetSingleDocument())
        document->FlipHorizontal(this);
}

void amImageNavigator::FlipVertical() {
    if (FilterDoc* document = GetSingleDocument())
        document->FlipVertical(this);
}

void amImageNavigator::RotateLeft() {
    if (FilterDoc* document = GetSingleDocument())
        document->RotateLeft(this);
}

void amImageNavigator::RotateRight() {
    if (FilterDoc* document = GetSingleDocument())
        document->RotateRight(this);
}

void amImageNavigator::ResetImage() {
    if (FilterDoc* document = GetSingleDocument())
        document->ResetImage();
}

void amImageNavigator::ClearSource() {
    // The wrapper is local, but the SourceImage it points to is the member noSource_, which lives
    // as long as the navigator.
    const amNavSourceImage none(&noSource_);
    SetSource(&none, 0, 0, true, true);
}

bool amImageNavigator::IsShowing(const SourceImage& source) const {
    // Compares the wrapped SourceImage's address, so a document's source counts as shown even
    // through a fresh wrapper.
    const auto* shown = dynamic_cast<const amNavSourceImage*>(GetSource());
    return shown != nullptr && shown->GetSourceImage() == &source;
}

void amImageNavigator::EnablePanel(bool enable) {
    if (GetPanel()->IsThisEnabled() != enable)
        GetPanel()->Enable(enable);
}

void amImageNavigator::OnPreviewUpdate(wxView*, wxObject* hint) {
    const auto* viewHint = dynamic_cast<const amUpdateViewHint*>(hint);
    const int flags = viewHint != nullptr ? viewHint->flags : 0;
    // The render thread may still be reading the image the hint says is about to change, so it
    // stops before anything else.
    if ((flags & kHintImageAboutToChange) != 0)
        StopRender();

    FilterDoc* document = GetSingleDocument();
    EnablePanel(document != nullptr);
    if (document == nullptr) {
        // No single document: the selection is reset and cleared, and the panel was disabled just
        // above.
        SetSelection(ImageRectF(ImageRectF::kPixels));
        ClearSelection();
        ClearSource();
        return;
    }
    if (!document->GetSourceImage().IsOpen()) {
        ClearSelection();
        ClearSource();
        return;
    }
    const bool changed = ShowDocument(*document, flags, viewHint != nullptr);

    // Image commands start a render at once under auto render, even when the navigator changed.
    // With flags 0 and nothing changed, auto render queues a render; otherwise the visible area is
    // drawn as a quick view.
    if ((flags & kHintImageCommand) != 0) {
        if (autoRender)
            StartRender();
    } else if (!changed) {
        if (autoRender)
            RequestRender();
        else
            DrawQuickView(GetVisibleRect(kSpaceSource), RoundRect(GetVisibleRect(kSpaceView)),
                          true);
    }
    // Only after a new source or size is the document's selection drawn again in the fresh view.
    if (changed)
        SetSelection(document->GetSelection());
    UpdateCropButton();
}

bool amImageNavigator::ShowDocument(FilterDoc& document, int hintFlags, bool hasHint) {
    SourceImage& source = document.GetSourceImage();
    source.SetLinePixelFormat(kSourceLineFormat);
    int width = 0;
    int height = 0;
    // Same source, no source change: only a real hint carrying kHintSizeChanged does anything. For
    // example, a shown source with that flag resets the selection, reads the size again and
    // returns true.
    if (IsShowing(source) && (hintFlags & kHintSourceChanged) == 0) {
        if (!hasHint || (hintFlags & kHintSizeChanged) == 0)
            return false;
        SetSelection(ImageRectF(ImageRectF::kPixels));
        document.GetDestinationPixelSize(width, height);
        // A negative size from the document is clamped to 0 before the unsigned cast, so it cannot
        // wrap to a huge value.
        SetImageSize(static_cast<unsigned>(std::max(width, 0)),
                     static_cast<unsigned>(std::max(height, 0)));
        return true;
    }
    SetSelection(ImageRectF(ImageRectF::kPixels));
    document.GetDestinationPixelSize(width, height);
    // Another source, or the same one changed: a new wrapper with the document's destination pixel
    // size.
    const amNavSourceImage shown(&source);
    SetSource(&shown, width, height, false, true);
    return true;
}

void amImageNavigator::CreatePreviewJob() {
    // The job is bound to the document that is single when it is made.
    previewJob_ = PreviewJobPtr(new PreviewResizer(*this, gauge_, GetSingleDocument()));
    previewJob_->Activate();
}

void amImageNavigator::DeletePreviewJob() {
    previewJob_.reset();
}

void amImageNavigator::RunPreviewJob(const twNavSourceImage&, IxaImage& destination,
                                     const IxaPoint& origin, const std::atomic<int>* stop) {
    // No job, or nothing to render: the destination is left as it is.
    if (!previewJob_ || previewJob_->GetRenderedDocument() == nullptr)
        return;
    // The destination tile at origin lies in result space. For example, a 64 x 64 tile at (128, 0)
    // is the rectangle (128, 0, 64, 64), converted to the source region it covers. stop passes on
    // unchanged.
    const IxaRectF region(static_cast<float>(origin.x), static_cast<float>(origin.y),
                          static_cast<float>(destination.GetWidth()),
                          static_cast<float>(destination.GetHeight()));
    previewJob_->Render(destination, ConvertRect(region, kSpaceResult, kSpaceSource), stop);
}
