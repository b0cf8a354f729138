#pragma once

// The stored place of the main window: its normal (not maximised) rectangle as fractions of the
// work area, so that it comes back in the same spot after the screen's size changed, and
// whether it was maximised.

#include <optional>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

struct WindowPlacement {
    wxRect normal;
    bool maximized = false;
};

// "left;top;width;height" with four decimals, then ";Maximize" when maximised; empty when the
// work area has no size.
wxString FormatWindowPlacement(const WindowPlacement& placement, const wxRect& workArea);

// The placement a stored text asks for, or nothing when it cannot be used as it is: fewer than
// four readable finite numbers, an empty size, a rectangle beyond any screen's coordinates, or
// both top corners outside every display. The caller maximises the window then.
std::optional<WindowPlacement> ParseWindowPlacement(const wxString& text, const wxRect& workArea,
                                                    const std::vector<wxRect>& displays);
