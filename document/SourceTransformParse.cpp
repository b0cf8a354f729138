// The transform's part of the item command line: crop, flip and rotation.

#include "document/SourceTransform.h"

#include "document/SizeStrings.h"

#include <algorithm>
#include <charconv>
#include <wx/arrstr.h>
#include <wx/log.h>

namespace {

constexpr int kCropFieldCount = 4;
constexpr int kCropDecimals = 2;
// Beyond the whole image a larger number clips the same; the bound keeps the
// conversion to float in range.
constexpr double kLargestRelativeCoordinate = 2.0;

// "%.2f" in the C locale, as stored batch files have it, whatever the user's locale. A number
// that two decimals would change is written with the fewest decimals that give it back, so
// that a crop comes back from a batch file where the user put it. Every float fits the buffer.
wxString FormatTransformNumber(float value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof(text), static_cast<double>(value),
                                std::chars_format::fixed, kCropDecimals);
    float readBack = 0.0f;
    std::from_chars(text, result.ptr, readBack);
    if (readBack != value)
        result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed);
    return wxString::FromAscii(text, static_cast<size_t>(result.ptr - text));
}

void LogInvalidCrop(const char* format, const wxString& text) {
    wxLogError(format, text);
}

} // namespace

wxString SourceTransform::GetCommandLineText() const {
    wxString text;
    if (crop_.valid) {
        const IxaRectF& r = crop_.rect;
        text += "--crop=\"" + FormatTransformNumber(r.x) + ";" + FormatTransformNumber(r.y) + ";" +
                FormatTransformNumber(r.width) + ";" + FormatTransformNumber(r.height) + "\" ";
    }
    if (flip_)
        text += "--fliphorz ";
    if (GetQuarterTurns() != 0)
        text += "--rotate=\"" + FormatTransformNumber(rotation_) + "\" ";
    return text;
}

void SourceTransform::ParseCrop(const wxString& text) {
    const wxArrayString fields = wxSplit(text, ';', '\0');
    if (static_cast<int>(fields.size()) != kCropFieldCount) {
        LogInvalidCrop("Invalid2 rectangle format (\"%s\")", text);
        return;
    }
    float numbers[kCropFieldCount] = {};
    for (int i = 0; i < kCropFieldCount; ++i) {
        double value = 0.0;
        SizeUnit unit = kUnitPixels;
        if (ParseSizeValue(fields[static_cast<size_t>(i)], value, unit, kGroupPixelSize, true) !=
            0) {
            LogInvalidCrop("Invalid rectangle format (\"%s\")", text);
            return;
        }
        numbers[i] = static_cast<float>(std::min(value, kLargestRelativeCoordinate));
    }
    IxaRectF crop(numbers[0], numbers[1], numbers[2], numbers[3]);
    crop.IntersectWith(IxaRectF(0.0f, 0.0f, 1.0f, 1.0f));
    // A crop without area would leave nothing to resize.
    if (!(crop.width > 0.0f && crop.height > 0.0f)) {
        LogInvalidCrop("Invalid rectangle format (\"%s\")", text);
        return;
    }
    SetCrop(ImageRectF::FromRelative(crop));
}
