#pragma once

// The undoable changes of a document's image: crop, flips and quarter turns, and the two that
// cannot be undone, reset and reload. Each keeps the crop selection and the destination values
// in step with the image and tells the views what changed.

#include "framework/ImageRectF.h"

#include <wx/cmdproc.h>

class FilterDoc;
class wxView;

using FilterCommandType = int;
constexpr FilterCommandType kCommandCrop = 1;
constexpr FilterCommandType kCommandFlipHorizontal = 2;
constexpr FilterCommandType kCommandFlipVertical = 3;
constexpr FilterCommandType kCommandRotateLeft = 4;
constexpr FilterCommandType kCommandRotateRight = 5;
constexpr FilterCommandType kCommandReset = 6;
constexpr FilterCommandType kCommandReload = 7;

class amFilterCommand : public wxCommand {
public:
    // The rectangle is the crop, relative to the shown image; the view, where given, alone
    // hears of a flip.
    amFilterCommand(FilterCommandType type, FilterDoc* document, const ImageRectF& rect,
                    wxView* view);

    bool Do() override;
    bool Undo() override;
    // False, changing nothing, while the navigator is stopping its render.
    bool Apply(bool undo);

    FilterCommandType GetType() const { return type_; }

private:
    void ApplyCrop(bool undo);
    void ApplyFlip();
    void ApplyRotation(bool undo);
    void ApplyReset();
    void ApplyReload();
    // Crops to a rectangle relative to the whole stored image; absolute sizes follow the crop.
    void SetCrop(const ImageRectF& crop);

    FilterCommandType type_;
    FilterDoc* document_;
    ImageRectF newRect_;
    ImageRectF oldCrop_;
    wxView* view_;
};
