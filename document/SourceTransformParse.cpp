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

// "%.2f" in the C locale, as stored batch files have it, whatever the user's
// locale. Every float fits the buffer with two decimals.
wxString FormatFixed2(float value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), static_cast<double>(value),
                                      std::chars_format::fixed, kCropDecimals);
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
        text += "--crop=\"" + FormatFixed2(r.x) + ";" + FormatFixed2(r.y) + ";" +
                FormatFixed2(r.width) + ";" + FormatFixed2(r.height) + "\" ";
    }
    if (flip_)
        text += "--fliphorz ";
    if (GetQuarterTurns() != 0)
        text += "--rotate=\"" + FormatFixed2(rotation_) + "\" ";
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
