#pragma once

// The destination-size panel's logic without its windows: what the panel shows for the
// selected documents, and how an edit of a field, a unit choice, the aspect box or a common
// size reaches every document.

#include "document/DestinationSize.h"

#include <vector>
#include <wx/string.h>

class Dimension;
class FilterDoc;

constexpr int kSizeGroupCount = 3; // pixel size, print size, resolution

// The width index of a group's pair of values.
constexpr SizeValue FirstValueOfGroup(UnitGroup group) {
    return static_cast<SizeValue>(group * 2);
}

// The panel's controls as an edit reads them and as the panel shows the documents.
struct SizePanelValues {
    bool hasValue[kSizeValueCount] = {}; // the index's field shows a number
    double values[kSizeValueCount] = {};
    SizeUnit units[kSizeValueCount] = {kUnitNotSet, kUnitNotSet, kUnitNotSet,
                                       kUnitNotSet, kUnitNotSet, kUnitNotSet};
};

// What the panel shows for a selection.
struct SizePanelContents {
    bool enabled = false;      // some document is selected
    SizePanelValues shown;     // every unit set: the documents' own, else the choice's
    int aspectState = 0;       // 0 unchecked, 1 checked, 2 the documents disagree
    double largestWidth = 0.0; // references of the fields' ranges, over all documents
    double largestHeight = 0.0;
    double largestResolutionX = 0.0;
    double largestResolutionY = 0.0;
    wxString uncompressedSize; // "-" unless exactly one document is selected
};

// choiceUnits: per group the unit its choice shows now (kUnitNotSet without a selection).
SizePanelContents ReadSizePanelContents(const std::vector<FilterDoc*>& documents,
                                        const SizeUnit (&choiceUnits)[kSizeGroupCount]);

enum class SizeEditKind {
    kField,      // a number typed into the field of `index` in `unit`
    kUnitChoice, // the choice of the group of `index` now shows `unit`
    kAspectBox,  // the aspect box now shows `aspectState`
};

struct SizeEdit {
    SizeEditKind kind = SizeEditKind::kField;
    SizeValue index = kValuePixelWidth;
    double value = kValueNotSet;
    SizeUnit unit = kUnitNotSet;
    int aspectState = 0; // 0 unchecked, 1 checked, 2 undetermined
};

// shown: what the panel shows, read for the partners of set values when the aspect ratio is
// given up.
void ApplySizeEdit(const std::vector<FilterDoc*>& documents, const SizeEdit& edit,
                   const SizePanelValues& shown);

// A common size: print sizes turn to the image's orientation, pixel sizes are taken as listed.
void ApplyDimensionPreset(const std::vector<FilterDoc*>& documents, const Dimension& preset);

// Whether a print preset turns for an image: the signs of width - height of the image and of the
// preset's whole parts differ (a square image turns every oblong preset).
bool ShouldSwapPrintPreset(double imageWidth, double imageHeight, double presetWidth,
                           double presetHeight);
