/*
 * Reads the destination size of one or more documents into the size panel's contents and writes
 * the panel's edits back into each document. ReadSizePanelContents takes the first document's
 * values and units, then hides numbers and units where later documents differ. ApplySizeEdit
 * routes a typed number, a unit choice or the aspect box to every document: a typed number leads
 * and the other group's values give way, while a unit change converts set values only after all of
 * them have been read. ApplyDimensionPreset replaces a whole pixel or print pair. All conversions
 * use one resolution read from the source.
 */
#include "app/DestinationSizeEdits.h"

#include "document/Dimension.h"
#include "document/FilterDoc.h"
#include "framework/ByteSize.h"
#include "imagelib/codecs/ImageInfo.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Each value's partner in its pair: 0 with 1, 2 with 3, 4 with 5.
constexpr SizeValue kPartner[kSizeValueCount] = {1, 0, 3, 2, 5, 4};
// The aspect box's states as SizeEdit and SizePanelContents carry them; mixed only arises when
// documents disagree.
constexpr int kAspectUnchecked = 0;
constexpr int kAspectChecked = 1;
constexpr int kAspectMixed = 2;
// Formats with fewer bits per pixel are counted as PF_RGB_24 when the uncompressed size is worked
// out.
constexpr int kMinFullColourBits = 24;

bool KeepsAspect(AspectMode mode) {
    return mode == kAspectWidthLeads || mode == kAspectHeightLeads;
}

// A unit of the group: the given one, else the group's default.
SizeUnit UnitInGroup(SizeUnit unit, UnitGroup group) {
    // For example, an unset unit, or a unit of another group, gives the group's default.
    return IsUnitSet(unit) && GetUnitGroup(unit) == group ? unit : DefaultUnitOfGroup(group);
}

// The unit setters of the single values: the pair setters of the main image's document would
// also move the partner's unit, while its value still counts in the old one.
void SetUnitOnly(FilterDoc& document, SizeValue index, SizeUnit unit) {
    switch (index) {
    case kValuePixelWidth:
        document.SetPixelWidthUnit(unit);
        break;
    case kValuePixelHeight:
        document.SetPixelHeightUnit(unit);
        break;
    case kValuePrintWidth:
        document.SetPrintWidthUnit(unit);
        break;
    case kValuePrintHeight:
        document.SetPrintHeightUnit(unit);
        break;
    case kValueHorizontalResolution:
        // The resolution setters take a number too, so the current number is passed again with the
        // new unit.
        document.SetResolutionX(document.GetSizeValue(index), unit);
        break;
    case kValueVerticalResolution:
        document.SetResolutionY(document.GetSizeValue(index), unit);
        break;
    default:
        break;
    }
}

// The number, and the unit unless it is not set.
void StoreValue(FilterDoc& document, SizeValue index, double value, SizeUnit unit) {
    document.SetSizeValue(index, value);
    if (IsUnitSet(unit))
        SetUnitOnly(document, index, unit);
}

void ClearValue(FilterDoc& document, SizeValue index) {
    // A cleared value also loses its unit, so the next edit starts from no unit.
    document.SetSizeValue(index, kValueNotSet);
    SetUnitOnly(document, index, kUnitNotSet);
}

// The destination value of an index in a unit, as the document computes it.
double ComputedValue(FilterDoc& document, SizeValue index, SizeUnit unit) {
    // Only the wanted output gets a pointer; the others are passed null. The index is clamped so
    // the last value shares the last output: with six values, index 5 gives min(5, 4) = 4.
    double outputs[kSizeValueCount - 1] = {};
    double* pointers[kSizeValueCount - 1] = {};
    const int output = std::min(static_cast<int>(index), kSizeValueCount - 2);
    pointers[output] = &outputs[output];
    document.ComputeDestinationSize(pointers[0], unit, pointers[1], unit, pointers[2], unit,
                                    pointers[3], unit, pointers[4], unit);
    return outputs[output];
}

struct SourceFacts {
    double width = 0.0;
    double height = 0.0;
    double resolutionX = 0.0;
    double resolutionY = 0.0;
    double dpi = 0.0; // the resolution every conversion counts with
    PixelFormat format = 0;
};

SourceFacts ReadSource(FilterDoc& document) {
    ImageInfo info;
    document.GetSourceInfo(info);
    SourceFacts facts;
    facts.width = static_cast<double>(info.GetWidth());
    facts.height = static_cast<double>(info.GetHeight());
    facts.resolutionX = info.GetResolutionX();
    facts.resolutionY = info.GetResolutionY();
    // Only the horizontal resolution feeds the conversion figure.
    facts.dpi = SourceDpiOrDefault(info.GetResolutionX());
    facts.format = info.GetPixelFormat();
    return facts;
}

// The unit a pair is shown in: that of its first set value, else the choice's.
SizeUnit PairUnit(const FilterDoc& document, UnitGroup group, SizeUnit choiceUnit) {
    const SizeValue first = FirstValueOfGroup(group);
    // The two values of a group sit next to each other, so first and first + 1 cover the pair.
    for (SizeValue index = first; index <= first + 1; ++index) {
        if (IsSizeValueSet(document.GetSizeValue(index)))
            return UnitInGroup(document.GetSizeUnit(index), group);
    }
    return UnitInGroup(choiceUnit, group);
}

// The stored resolution when one is set in the unit shown, else the computed one.
double ShownResolution(FilterDoc& document, SizeUnit unit) {
    // Only the first set resolution is looked at. If it is stored in another unit than the one
    // shown, the loop stops and the computed value is shown instead.
    for (SizeValue index : {kValueHorizontalResolution, kValueVerticalResolution}) {
        if (!IsSizeValueSet(document.GetSizeValue(index)))
            continue;
        if (UnitInGroup(document.GetSizeUnit(index), kGroupResolution) == unit)
            return document.GetSizeValue(index);
        break;
    }
    return ComputedValue(document, kValueHorizontalResolution, unit);
}

SizePanelValues DocumentValues(FilterDoc& document,
                               const SizeUnit (&choiceUnits)[kSizeGroupCount]) {
    SizePanelValues values;
    for (UnitGroup group = kGroupPixelSize; group <= kGroupResolution; ++group) {
        const SizeUnit unit = PairUnit(document, group, choiceUnits[group]);
        const SizeValue first = FirstValueOfGroup(group);
        values.units[first] = unit;
        values.units[first + 1] = unit;
    }
    // Pixel and print values are always computed, so stored and derived values look alike, and a
    // single document has every hasValue true.
    for (SizeValue index = kValuePixelWidth; index <= kValuePrintHeight; ++index)
        values.values[index] = ComputedValue(document, index, values.units[index]);
    // Both resolutions share one field.
    const double resolution = ShownResolution(document, values.units[kValueHorizontalResolution]);
    values.values[kValueHorizontalResolution] = resolution;
    values.values[kValueVerticalResolution] = resolution;
    std::fill(std::begin(values.hasValue), std::end(values.hasValue), true);
    return values;
}

wxString UncompressedSizeText(FilterDoc& document, const SourceFacts& source) {
    int width = 0;
    int height = 0;
    document.GetDestinationPixelSize(width, height);
    const PixelFormat format =
        GetBitsPerPixel(source.format) < kMinFullColourBits ? PF_RGB_24 : source.format;
    return FormatByteSize(UncompressedImageSize(width, height, format));
}

// Rescales the set pixel values by the change of resolution, so that the print size stays.
// A resolution that is not above 0, new or old, scales nothing.
void ScalePixelValues(FilterDoc& document, SizeValue index, double value, SizeUnit unit,
                      double sourceDpi) {
    // The old resolution is the first one stored, else the source's. For example, going from 300
    // to 600 DPI doubles a set pixel width of 1000 to 2000.
    double oldDpi = sourceDpi;
    for (SizeValue old : {kValueHorizontalResolution, kValueVerticalResolution}) {
        if (IsSizeValueSet(document.GetSizeValue(old))) {
            oldDpi =
                ResolutionToDpi(sourceDpi, document.GetSizeValue(old), document.GetSizeUnit(old));
            break;
        }
    }
    const SizeUnit newUnit = IsUnitSet(unit) ? unit : document.GetSizeUnit(index);
    const double newDpi = ResolutionToDpi(sourceDpi, value, newUnit);
    // Written with ! so that a NaN also fails and nothing is scaled.
    if (!(oldDpi > 0.0) || !(newDpi > 0.0))
        return;
    const double factor = newDpi / oldDpi;
    for (SizeValue pixel : {kValuePixelWidth, kValuePixelHeight}) {
        const double pixels = document.GetSizeValue(pixel);
        if (IsSizeValueSet(pixels))
            document.SetSizeValue(pixel, pixels * factor);
    }
}

// A pixel or print value typed: with the aspect ratio kept it leads, and the values of the
// other group (both, or only that of the same axis without the aspect ratio) give way.
void TakeSizeValue(FilterDoc& document, SizeValue index, bool keepsAspect) {
    if (keepsAspect)
        document.SetKeepAspect(true);
    const bool isPixel = GetSizeValueGroup(index) == kGroupPixelSize;
    const SizeValue otherFirst = isPixel ? kValuePrintWidth : kValuePixelWidth;
    // With the aspect kept, typing a pixel width clears both print values. Without it, only the
    // print width goes and the print height stays.
    if (keepsAspect) {
        ClearValue(document, otherFirst);
        ClearValue(document, otherFirst + 1);
    } else {
        ClearValue(document, otherFirst + (IsWidthValue(index) ? 0 : 1));
    }
}

void TakeNewValue(FilterDoc& document, SizeValue index, double value, SizeUnit unit,
                  double sourceDpi) {
    // The typed index becomes the leading value first. A resolution rescales the set pixels, while
    // a size clears the other group; the number itself is stored after that.
    document.SetLeadingValue(index);
    if (GetSizeValueGroup(index) == kGroupResolution)
        ScalePixelValues(document, index, value, unit, sourceDpi);
    else
        TakeSizeValue(document, index, KeepsAspect(document.GetSizeMode()));
    StoreValue(document, index, value, unit);
    // The vertical resolution, when the document has one, follows the field both share.
    if (index == kValueHorizontalResolution &&
        IsSizeValueSet(document.GetSizeValue(kValueVerticalResolution)))
        StoreValue(document, kValueVerticalResolution, value,
                   document.GetSizeUnit(kValueHorizontalResolution));
}

double ConvertedValue(FilterDoc& document, SizeValue index, SizeUnit unit, double sourceDpi) {
    if (GetSizeValueGroup(index) != kGroupResolution)
        return ComputedValue(document, index, unit);
    // Each resolution on its own: the computation knows only the one that counts.
    const double dpi =
        ResolutionToDpi(sourceDpi, document.GetSizeValue(index), document.GetSizeUnit(index));
    // Converted through DPI, so any resolution unit can reach any other.
    return ConvertSizeValue(dpi, kUnitDotsPerInch, sourceDpi, unit);
}

void ApplyNewValues(FilterDoc& document, const double (&newValues)[kSizeValueCount],
                    const SizeUnit (&newUnits)[kSizeValueCount]) {
    const SourceFacts source = ReadSource(document);
    SizeUnit convertTo[kSizeValueCount] = {kUnitNotSet, kUnitNotSet, kUnitNotSet,
                                           kUnitNotSet, kUnitNotSet, kUnitNotSet};
    bool newValueTaken = false;
    // Only the first set new number is taken, and later indices only change units. An unset unit,
    // or one equal to the document's, changes nothing; an unset value just takes the new unit,
    // while a set one is queued for conversion.
    for (SizeValue index = 0; index < kSizeValueCount; ++index) {
        if (!newValueTaken && IsSizeValueSet(newValues[index])) {
            newValueTaken = true;
            TakeNewValue(document, index, newValues[index], newUnits[index], source.dpi);
            continue;
        }
        const SizeUnit unit = newUnits[index];
        if (!IsUnitSet(unit) || unit == document.GetSizeUnit(index))
            continue;
        if (IsSizeValueSet(document.GetSizeValue(index)))
            convertTo[index] = unit;
        else
            SetUnitOnly(document, index, unit);
    }
    // Every conversion reads the values as they stood before any of them is stored.
    double converted[kSizeValueCount] = {};
    for (SizeValue index = 0; index < kSizeValueCount; ++index) {
        if (IsUnitSet(convertTo[index]))
            converted[index] = ConvertedValue(document, index, convertTo[index], source.dpi);
    }
    // Stored in a second pass, so a unit stored for one value cannot change what ComputedValue
    // gives for another.
    for (SizeValue index = 0; index < kSizeValueCount; ++index) {
        if (IsUnitSet(convertTo[index]))
            StoreValue(document, index, converted[index], convertTo[index]);
    }
}

// The aspect ratio given up: the partner of every set value keeps the size the user saw, as
// the panel shows it, or as the document computes it where the documents disagree.
void GiveUpAspect(FilterDoc& document, const SizePanelValues& shown) {
    bool take[kSizeValueCount] = {};
    double values[kSizeValueCount] = {};
    SizeUnit units[kSizeValueCount] = {};
    // Partners are gathered while the aspect is still kept, so a computed partner is the size that
    // the kept ratio gave.
    for (SizeValue index = 0; index < kSizeValueCount; ++index) {
        const SizeValue partner = kPartner[index];
        if (!IsSizeValueSet(document.GetSizeValue(index)) ||
            IsSizeValueSet(document.GetSizeValue(partner)) || take[partner])
            continue;
        const UnitGroup group = GetSizeValueGroup(partner);
        const bool shownUnit = IsUnitSet(shown.units[partner]);
        const SizeUnit unit =
            UnitInGroup(shownUnit ? shown.units[partner] : document.GetSizeUnit(index), group);
        take[partner] = true;
        units[partner] = unit;
        // The panel's number is used only where the panel showed both a unit and a number for the
        // partner; otherwise the document computes it in that unit.
        values[partner] = shownUnit && shown.hasValue[partner]
                              ? shown.values[partner]
                              : ComputedValue(document, partner, unit);
    }
    // The aspect goes off before anything is stored, then each filled partner is written once.
    document.SetSizeMode(kAspectOff);
    for (SizeValue index = 0; index < kSizeValueCount; ++index) {
        if (take[index])
            StoreValue(document, index, values[index], units[index]);
    }
}

void ApplyAspectBox(FilterDoc& document, int state, const SizePanelValues& shown) {
    // Only checked keeps the aspect; unchecked and mixed both give it up.
    if (state == kAspectChecked)
        document.SetKeepAspect(true);
    else
        GiveUpAspect(document, shown);
}

// Gives -1, 0 or 1 by the value's sign.
int Sign(double value) {
    return (value > 0.0) - (value < 0.0);
}

} // namespace

SizePanelContents ReadSizePanelContents(const std::vector<FilterDoc*>& documents,
                                        const SizeUnit (&choiceUnits)[kSizeGroupCount]) {
    SizePanelContents contents;
    // With no documents this returns before enabled is set, showing "-" and the choice's units.
    contents.uncompressedSize = "-";
    for (SizeValue index = 0; index < kSizeValueCount; ++index) {
        const UnitGroup group = GetSizeValueGroup(index);
        contents.shown.units[index] = UnitInGroup(choiceUnits[group], group);
    }
    if (documents.empty())
        return contents;

    contents.enabled = true;
    bool unitAgrees[kSizeValueCount] = {true, true, true, true, true, true};
    bool first = true;
    for (FilterDoc* document : documents) {
        const SourceFacts source = ReadSource(*document);
        // Each largest figure is taken on its own, e.g. sources of 4000x3000 and 3000x4000 give
        // 4000 for both width and height.
        contents.largestWidth = std::max(contents.largestWidth, source.width);
        contents.largestHeight = std::max(contents.largestHeight, source.height);
        contents.largestResolutionX = std::max(contents.largestResolutionX, source.resolutionX);
        contents.largestResolutionY = std::max(contents.largestResolutionY, source.resolutionY);
        const SizePanelValues mine = DocumentValues(*document, choiceUnits);
        const int aspect = KeepsAspect(document->GetSizeMode()) ? kAspectChecked : kAspectUnchecked;
        // The first document sets the shown values and aspect. The uncompressed size is shown only
        // when there is exactly one document.
        if (first) {
            contents.shown = mine;
            contents.aspectState = aspect;
            if (documents.size() == 1)
                contents.uncompressedSize = UncompressedSizeText(*document, source);
            first = false;
            continue;
        }
        for (SizeValue index = 0; index < kSizeValueCount; ++index) {
            if (mine.units[index] != contents.shown.units[index])
                unitAgrees[index] = false;
            // Exact comparison: any difference hides the number.
            if (mine.values[index] != contents.shown.values[index])
                contents.shown.hasValue[index] = false;
        }
        // Once mixed, the state stays mixed, since no document's state equals kAspectMixed.
        if (aspect != contents.aspectState)
            contents.aspectState = kAspectMixed;
    }
    // A pair whose unit the documents disagree on shows the choice's unit and no numbers.
    for (UnitGroup group = kGroupPixelSize; group <= kGroupResolution; ++group) {
        const SizeValue firstIndex = FirstValueOfGroup(group);
        if (unitAgrees[firstIndex] && unitAgrees[firstIndex + 1])
            continue;
        for (SizeValue index = firstIndex; index <= firstIndex + 1; ++index) {
            contents.shown.units[index] = UnitInGroup(choiceUnits[group], group);
            contents.shown.hasValue[index] = false;
        }
    }
    return contents;
}

void ApplySizeEdit(const std::vector<FilterDoc*>& documents, const SizeEdit& edit,
                   const SizePanelValues& shown) {
    // Every document gets the same panel values for the partners it fills.
    if (edit.kind == SizeEditKind::kAspectBox) {
        for (FilterDoc* document : documents)
            ApplyAspectBox(*document, edit.aspectState, shown);
        return;
    }
    double newValues[kSizeValueCount] = {kValueNotSet, kValueNotSet, kValueNotSet,
                                         kValueNotSet, kValueNotSet, kValueNotSet};
    SizeUnit newUnits[kSizeValueCount] = {kUnitNotSet, kUnitNotSet, kUnitNotSet,
                                          kUnitNotSet, kUnitNotSet, kUnitNotSet};
    // The index is checked only for field and unit edits; the aspect box uses none.
    if (edit.index < 0 || edit.index >= kSizeValueCount)
        return;
    if (edit.kind == SizeEditKind::kField) {
        // A field left without a number changes nothing.
        if (!IsSizeValueSet(edit.value))
            return;
        newValues[edit.index] = edit.value;
        newUnits[edit.index] = edit.unit;
    } else {
        // A unit choice sets both units of the pair and no number, so ApplyNewValues only converts
        // or relabels.
        const SizeValue first = FirstValueOfGroup(GetSizeValueGroup(edit.index));
        newUnits[first] = edit.unit;
        newUnits[first + 1] = edit.unit;
    }
    for (FilterDoc* document : documents)
        ApplyNewValues(*document, newValues, newUnits);
}

bool ShouldSwapPrintPreset(double imageWidth, double imageHeight, double presetWidth,
                           double presetHeight) {
    // Swaps when the image's orientation differs from the preset's, with the preset's sides
    // truncated. For example, a 4000x3000 image with a 4.5x6 preset compares sign 1 with the sign
    // of 4 - 6, which is -1, so the preset becomes 6x4.5. A square image gives sign 0, so any
    // preset whose truncated sides differ is swapped.
    return Sign(imageWidth - imageHeight) !=
           Sign(std::trunc(presetWidth) - std::trunc(presetHeight));
}

void ApplyDimensionPreset(const std::vector<FilterDoc*>& documents, const Dimension& preset) {
    // A separator entry in the list applies nothing.
    if (preset.IsSeparator())
        return;
    const bool isPrint = GetUnitGroup(preset.GetUnit()) == kGroupPrintSize;
    for (FilterDoc* document : documents) {
        // The aspect is turned off so that both preset sides hold. The other group is cleared so
        // that only the preset decides the size.
        document->SetKeepAspect(false);
        double width = preset.GetWidth();
        double height = preset.GetHeight();
        if (isPrint) {
            const SourceFacts source = ReadSource(*document);
            if (ShouldSwapPrintPreset(source.width, source.height, width, height))
                std::swap(width, height);
            ClearValue(*document, kValuePixelWidth);
            ClearValue(*document, kValuePixelHeight);
            document->SetPrintWidth(width, preset.GetUnit());
            document->SetPrintHeight(height, preset.GetUnit());
        } else {
            ClearValue(*document, kValuePrintWidth);
            ClearValue(*document, kValuePrintHeight);
            document->SetPixelWidth(width, preset.GetUnit());
            document->SetPixelHeight(height, preset.GetUnit());
        }
    }
}
