/*
 * Do and Undo both run Apply. Apply refuses the command while the navigator is stopping, when
 * asked to undo a reset or a reload, when the type is unknown, or when there is no open source (a
 * reload excepted). It then warns the owner's first view and hands the work to one helper per
 * type. Each helper edits the source transform and the document's selection and size values.
 * Afterwards Apply reconfigures the line cache, marks the document modified and tells either the
 * given view or all of the owner's views. A crop keeps the crop it replaced so that Undo can
 * restore it, and an undone rotation turns the other way.
 */
#include "document/amFilterCommand.h"

#include "document/FilterDoc.h"
#include "document/ImageCache.h"
#include "document/amFilterDocSelection.h"
#include "document/amUpdateViewHint.h"
#include "framework/NavigatorStopping.h"

#include <wx/docview.h>

namespace {

// canUndo goes to wxCommand's constructor, so reset and reload are built as commands the processor
// does not offer to undo.
struct CommandKind {
    const char* name;
    bool canUndo;
};

// Indexed by FilterCommandType; names stay untranslated, the menu translates them.
constexpr CommandKind kCommandKinds[] = {
    {"", false},
    {"Crop", true},
    {"Flip Horizontal", true},
    {"Flip Vertical", true},
    {"Rotate Left", true},
    {"Rotate Right", true},
    {"Reset Image", false},
    {"Reload Image", false},
};

constexpr float kQuarterTurnDegrees = 90.0f;
constexpr float kHalfTurnDegrees = 180.0f;
constexpr int kQuarterTurnsPerTurn = 4;

// Any type outside crop to reload, including 0 and negative values, maps to the nameless entry
// that cannot be undone, so the table is never read out of range.
const CommandKind& KindOf(FilterCommandType type) {
    const bool known = type >= kCommandCrop && type <= kCommandReload;
    return kCommandKinds[known ? type : 0];
}

} // namespace

// oldCrop_ starts empty and is first filled by a crop's Do. newRect_ is read only by ApplyCrop.
amFilterCommand::amFilterCommand(FilterCommandType type, FilterDoc* document,
                                 const ImageRectF& rect, wxView* view)
    : wxCommand(KindOf(type).canUndo, wxString::FromUTF8(KindOf(type).name)), type_(type),
      document_(document), newRect_(rect), oldCrop_(ImageRectF::MakeEmptyRelative()), view_(view) {}

bool amFilterCommand::Do() {
    return Apply(false);
}

bool amFilterCommand::Undo() {
    return Apply(true);
}

bool amFilterCommand::Apply(bool undo) {
    // Every refusal comes before anything is changed, so a false return leaves the document as it
    // was.
    if (NavigatorStopping.load(std::memory_order_relaxed))
        return false;
    if ((type_ == kCommandReset || type_ == kCommandReload) && undo)
        return false;
    if (type_ < kCommandCrop || type_ > kCommandReload)
        return false;
    // Without a source there is nothing to crop or turn, and a crop of an empty image would
    // divide by its size; a reload may find the file again.
    if (type_ != kCommandReload && !document_->GetSourceImage().IsOpen())
        return false;

    // The owner's first view is told before the transform changes, so that a view still rendering
    // from the source can stop first.
    amFilterDocSelection* owner = document_->GetOwner();
    if (owner != nullptr) {
        if (wxView* first = owner->GetFirstView()) {
            amUpdateViewHint stopHint(kHintImageAboutToChange, nullptr);
            first->OnUpdate(nullptr, &stopHint);
        }
    }

    amUpdateViewHint hint(kHintImageCommand, nullptr);
    bool updateAll = false;
    // After the range check above, only reload reaches the default case.
    switch (type_) {
    case kCommandCrop:
        ApplyCrop(undo);
        updateAll = true;
        break;
    case kCommandFlipHorizontal:
    case kCommandFlipVertical:
        ApplyFlip();
        break;
    case kCommandRotateLeft:
    case kCommandRotateRight:
        ApplyRotation(undo);
        updateAll = true;
        break;
    case kCommandReset:
        ApplyReset();
        updateAll = true;
        break;
    default:
        ApplyReload();
        // The hint's data points at the document, so views can tell which one was reloaded.
        hint.flags |= kHintImageReloaded;
        hint.data = document_;
        updateAll = true;
        break;
    }

    // The line cache is set up again after every kind of change, because the transformed source it
    // serves has changed.
    ConfigureLineCacheFor(document_->GetSourceImage());
    document_->Modify(true);

    // A flip keeps the output size, so only the constructor's view is told, and only of a source
    // change. Without that view, a flip falls through to all views with the size flag as well.
    if (!updateAll && view_ != nullptr) {
        hint.flags |= kHintSourceChanged;
        view_->OnUpdate(view_, &hint);
    } else {
        hint.flags |= kHintSourceChanged | kHintSizeChanged;
        if (owner != nullptr)
            owner->UpdateAllViews(nullptr, &hint);
    }
    return true;
}

void amFilterCommand::ApplyCrop(bool undo) {
    // Undo restores the crop saved by the last Do. A later Do saves the current crop again before
    // replacing it.
    if (undo) {
        SetCrop(oldCrop_);
        return;
    }
    const SourceTransform& transform = document_->GetSourceImage().GetTransform();
    oldCrop_ = transform.GetCrop();
    int width = 0;
    int height = 0;
    document_->GetSourceImage().GetOutputSize(width, height);

    // Back from the shown orientation to the stored one, still relative to the crop.
    ImageRectF stored;
    // width and height are the output size before the new crop, which newRect_ is relative to.
    newRect_.MapOrientation(stored, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            kQuarterTurnsPerTurn - transform.GetQuarterTurns(),
                            transform.GetFlip());
    const IxaRectF& r = stored.rect;
    const IxaRectF& c = oldCrop_.rect;
    // Composes the new rectangle into the old crop. For example, an old crop of (0.1, 0.2, 0.5,
    // 0.5) and a stored rectangle of (0.2, 0.2, 0.5, 0.5) give (0.2, 0.3, 0.25, 0.25) of the whole
    // image.
    SetCrop(ImageRectF::FromRelative(IxaRectF(c.width * r.x + c.x, c.height * r.y + c.y,
                                              c.width * r.width, c.height * r.height)));
}

void amFilterCommand::ApplyFlip() {
    const bool horizontal = type_ == kCommandFlipHorizontal;
    document_->OrientSelection(horizontal ? 0 : 2, true);
    SourceTransform& transform = document_->GetSourceImage().GetTransform();
    // The stored flip is toggled before the half turn is considered, with the rotation kept as it
    // is.
    transform.SetOrientation(transform.GetRotation(), !transform.GetFlip());
    // The stored transform mirrors before it turns, so mirroring the shown image needs a half
    // turn as well when the turns and the mirror's axis do not commute.
    const bool oddTurns = (transform.GetQuarterTurns() & 1) != 0;
    // With no turns, a vertical flip adds the half turn and a horizontal one does not; after one
    // quarter turn it is the other way round.
    if (horizontal == oddTurns)
        transform.Rotate(kHalfTurnDegrees);
}

void amFilterCommand::ApplyRotation(bool undo) {
    // Undoing a rotate-right turns counter-clockwise, and undoing a rotate-left turns clockwise.
    const bool clockwise = (type_ == kCommandRotateRight) != undo;
    document_->OrientSelection(clockwise ? 1 : 3, false);
    // A quarter turn exchanges the output's width and height, so the document's values are swapped
    // to match.
    document_->SwapWidthAndHeight();
    document_->GetSourceImage().GetTransform().Rotate(clockwise ? kQuarterTurnDegrees
                                                                : -kQuarterTurnDegrees);
}

void amFilterCommand::ApplyReset() {
    SourceImage& source = document_->GetSourceImage();
    SourceTransform& transform = source.GetTransform();
    // The selection is reoriented by the inverse of the stored turns and flip before the reset,
    // because afterwards the transform would report none.
    document_->OrientSelection(kQuarterTurnsPerTurn - transform.GetQuarterTurns(),
                               transform.GetFlip());
    transform.Reset();
    // After clearing, the transform is set up for the source's full image size.
    transform.ResetForImage(source.GetImageWidth(), source.GetImageHeight());
    document_->ClearSizeValues();
}

void amFilterCommand::ApplyReload() {
    // The selection keeps its rectangle but is marked invalid, because the reloaded image may
    // differ.
    ImageRectF selection = document_->GetSelection();
    selection.valid = false;
    document_->SetSelection(selection);
    document_->GetSourceImage().GetTransform().Reset();
    document_->ClearSizeValues();
    document_->ReadSourceInfo();
    SourceImage& source = document_->GetSourceImage();
    // ReadSourceInfo may leave the source closed or without a cache, so both are checked before
    // selecting it.
    if (source.IsOpen() && source.GetImageCache() != nullptr)
        source.GetImageCache()->Select(source, true);
}

void amFilterCommand::SetCrop(const ImageRectF& crop) {
    SourceImage& source = document_->GetSourceImage();
    int oldWidth = 0;
    int oldHeight = 0;
    // The output size is read on both sides of the crop change, so that absolute sizes can be
    // scaled by their ratio.
    source.GetOutputSize(oldWidth, oldHeight);
    source.GetTransform().SetCrop(crop);
    int newWidth = 0;
    int newHeight = 0;
    source.GetOutputSize(newWidth, newHeight);

    // The selection becomes an empty pixel rectangle, since its old coordinates referred to the
    // previous crop.
    document_->SetSelection(ImageRectF(ImageRectF::kPixels));

    // With no earlier size there is no ratio, so size values stay as they were.
    if (oldWidth <= 0 || oldHeight <= 0)
        return;
    const float rx = static_cast<float>(newWidth) / static_cast<float>(oldWidth);
    const float ry = static_cast<float>(newHeight) / static_cast<float>(oldHeight);
    // Sizes in absolute units keep their scale to the source; percent values follow the source
    // by themselves, and a resolution is a density that a crop does not change.
    for (SizeValue index :
         {kValuePixelWidth, kValuePixelHeight, kValuePrintWidth, kValuePrintHeight}) {
        const double value = document_->GetSizeValue(index);
        if (!IsSizeValueSet(value) || !IsAbsoluteUnit(document_->GetSizeUnit(index)))
            continue;
        // For example, cropping from 800 to 400 pixels wide gives rx = 0.5, and a pixel width of
        // 1200 becomes 600.
        const float ratio = IsWidthValue(index) ? rx : ry;
        document_->SetSizeValue(index, value * static_cast<double>(ratio));
    }
}
