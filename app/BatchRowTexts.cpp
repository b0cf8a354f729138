/*
 * Builds the texts of a batch list row's columns from an item's document: the source's pixel size
 * and resolution, the size values set for the resize, the method and its settings, and the output
 * size. Sizes and resolutions are formatted with kRowDecimals as the decimal bound, and settings
 * are written as untranslated key:value codes joined by commas.
 */
#include "app/BatchRowTexts.h"

#include "document/FilterDoc.h"
#include "framework/Units.h"
#include "imagelib/codecs/ImageInfo.h"
#include "resize/Filter.h"

namespace {

constexpr int kRowDecimals = 4;
constexpr int kSettingDecimals = 2;

wxString Number(double value) {
    return FormatNumberDefault(value, 0, kRowDecimals);
}

// Each item ends in ", " so items can follow one another; ResizeInformationText always closes with
// the aspect item, so the text never ends in a bare separator.
wxString ValueItem(const FilterDoc& document, const char* label, SizeValue index) {
    return wxString::Format("%s: %s %s, ", label, document.FormatValue(index, 0, kRowDecimals),
                            document.GetValueUnitName(index));
}

// An unlisted mode gives empty text, leaving the row ending in "AR: ".
wxString AspectModeText(AspectMode mode) {
    switch (mode) {
    case kAspectOff:
        return "Off";
    case kAspectWidthLeads:
        return "X";
    case kAspectHeightLeads:
        return "Y";
    default:
        return wxString();
    }
}

// A setting is named by its key, which its settings string and an item line's -s option use in
// every language; its answer is written in the same untranslated words, so that "nousm:Yes"
// reads as one code rather than half of it in the interface's language.
constexpr const char* kYes = "Yes";
constexpr const char* kNo = "No";

// The text of one setting, or nothing for a heading, a switch that is on and a disabled value.
wxString SettingItem(const Filter& settings, int index) {
    const FilterSettingInfo* descriptor = settings.GetValueAt(index)->GetDescriptor();
    if (descriptor == nullptr)
        return wxString();
    switch (descriptor->kind) {
    case SettingSwitch:
        if (settings.IsOn(index))
            return wxString();
        return wxString::Format("%s:%s", descriptor->shortKey, kYes);
    case SettingFloat:
        if (!settings.IsEnabled(index))
            return wxString();
        return wxString::Format(
            "%s:%s", descriptor->shortKey,
            FormatNumberDefault(settings.GetValue(index), kSettingDecimals, kSettingDecimals));
    case SettingOnOff:
        if (!settings.IsEnabled(index))
            return wxString();
        return wxString::Format("%s:%s", descriptor->shortKey, settings.IsOn(index) ? kYes : kNo);
    // Headings, like settings without a descriptor, add nothing to the method text.
    case SettingHeading:
        break;
    }
    return wxString();
}

} // namespace

wxString InputSizeText(FilterDoc& document) {
    ImageInfo info;
    document.GetSourceInfo(info);
    return wxString::Format("%d x %d @ %s DPI", static_cast<int>(info.GetWidth()),
                            static_cast<int>(info.GetHeight()), Number(info.GetResolutionX()));
}

wxString ResizeInformationText(const FilterDoc& document) {
    static const char* const kLabels[] = {"PiW", "PiH", "PrW", "PrH"};
    wxString text;
    // kLabels is indexed by the SizeValue itself, so the loop needs these four values to be 0 to 3
    // in the labels' order.
    for (SizeValue index = kValuePixelWidth; index <= kValuePrintHeight; ++index) {
        if (IsSizeValueSet(document.GetSizeValue(index)))
            text += ValueItem(document, kLabels[index], index);
    }
    // Only one resolution is shown: the horizontal one when set, the vertical one only when the
    // horizontal is not.
    if (IsSizeValueSet(document.GetSizeValue(kValueHorizontalResolution)))
        text += ValueItem(document, "Res", kValueHorizontalResolution);
    else if (IsSizeValueSet(document.GetSizeValue(kValueVerticalResolution)))
        text += ValueItem(document, "Res", kValueVerticalResolution);
    return text + "AR: " + AspectModeText(document.GetSizeMode());
}

wxString ResizeMethodText(const Filter& settings) {
    wxString items;
    for (int i = 0; i < settings.GetCount(); ++i) {
        const wxString item = SettingItem(settings, i);
        // Empty items are skipped before the separator is added, so settings a and b with a blank
        // one between read "Name(a, b)", and with none shown the text is "Name()".
        if (item.empty())
            continue;
        if (!items.empty())
            items += ", ";
        items += item;
    }
    return settings.GetDisplayName() + "(" + items + ")";
}

wxString OutputSizeText(FilterDoc& document) {
    int width = 0;
    int height = 0;
    document.GetDestinationPixelSize(width, height);
    double printWidth = 0.0;
    double printHeight = 0.0;
    // Print size and resolution are asked for in inches and dots per inch, matching the "DPI" in
    // the text whatever units the document uses.
    document.GetDestinationPrintSize(printWidth, kUnitInches, printHeight, kUnitInches);
    double resolution = 0.0;
    document.GetDestinationResolution(resolution, kUnitDotsPerInch);
    return wxString::Format("%d x %d (%s x %s @ %s DPI)", width, height, Number(printWidth),
                            Number(printHeight), Number(resolution));
}
