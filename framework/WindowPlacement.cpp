#include "framework/WindowPlacement.h"

#include "framework/DecimalNumber.h"
#include "framework/Units.h"

#include <cmath>
#include <wx/tokenzr.h>

namespace {

constexpr int kFractionDecimals = 4;
constexpr const char* kMaximizeMark = "Maximize";
// Far beyond any real screen, and small enough that edges and sizes add up without overflow.
constexpr float kLargestCoordinate = 1.0e6f;

wxString FormatFraction(int distance, int extent) {
    return FormatNumber(static_cast<double>(distance) / extent, 1, kFractionDecimals,
                        kFractionDecimals);
}

// Rounded to the nearest pixel: four decimals cannot hold every pixel of a large screen exactly,
// and truncating would move the window by a pixel at every start (0.0996 of 1024 is 101.99).
std::optional<int> ScaleFraction(int extent, float fraction) {
    const float product = static_cast<float>(extent) * fraction;
    if (!std::isfinite(product) || std::fabs(product) > kLargestCoordinate)
        return std::nullopt;
    return static_cast<int>(std::lround(product));
}

bool OnSomeDisplay(const wxPoint& point, const std::vector<wxRect>& displays) {
    for (const wxRect& display : displays) {
        if (display.Contains(point))
            return true;
    }
    return false;
}

} // namespace

wxString FormatWindowPlacement(const WindowPlacement& placement, const wxRect& workArea) {
    if (workArea.width <= 0 || workArea.height <= 0)
        return wxString();
    const wxRect& normal = placement.normal;
    wxString text = FormatFraction(normal.x - workArea.x, workArea.width) + ";" +
                    FormatFraction(normal.y - workArea.y, workArea.height) + ";" +
                    FormatFraction(normal.width, workArea.width) + ";" +
                    FormatFraction(normal.height, workArea.height);
    if (placement.maximized)
        text += wxString(";") + kMaximizeMark;
    return text;
}

std::optional<WindowPlacement> ParseWindowPlacement(const wxString& text, const wxRect& workArea,
                                                    const std::vector<wxRect>& displays) {
    wxStringTokenizer fields(text, ";", wxTOKEN_RET_EMPTY_ALL);
    float fractions[4];
    for (float& fraction : fractions) {
        double number = 0.0;
        if (!fields.HasMoreTokens() || !ReadDecimalNumber(fields.GetNextToken(), number))
            return std::nullopt;
        fraction = static_cast<float>(number);
    }
    // Any word after the four numbers marks a maximised window, whatever it says.
    const bool maximized = !fields.GetString().Trim(false).empty();

    const std::optional<int> left = ScaleFraction(workArea.width, fractions[0]);
    const std::optional<int> top = ScaleFraction(workArea.height, fractions[1]);
    const std::optional<int> width = ScaleFraction(workArea.width, fractions[2]);
    const std::optional<int> height = ScaleFraction(workArea.height, fractions[3]);
    if (!left || !top || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;

    WindowPlacement placement;
    placement.normal = wxRect(workArea.x + *left, workArea.y + *top, *width, *height);
    placement.maximized = maximized;
    const wxPoint topLeft = placement.normal.GetTopLeft();
    const wxPoint topRight = placement.normal.GetTopRight();
    if (!OnSomeDisplay(topLeft, displays) && !OnSomeDisplay(topRight, displays))
        return std::nullopt;
    return placement;
}
