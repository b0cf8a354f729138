/*
 * Builds the open and closed hand cursors from two embedded XPM images whose magenta pixels are
 * masked out. MakeMaskedImage turns the rows into a masked image. MakeCursor then adds the hot
 * spot and wraps the image in a cursor. The open hand is also offered as a plain masked image.
 */
#include "framework/HandCursors.h"

#include <wx/image.h>

namespace {

// Magenta is the transparent colour of the cursor images.
const char* const kOpenHand[] = {
    "16 16 3 1",        "m c #FF00FF",      "# c #000000",      ". c #FFFFFF",
    "mmmmmmm##mmmmmmm", "mmm##m#..###mmmm", "mm#..##..#..#mmm", "mm#..##..#..#m#m",
    "mmm#..#..#..##.#", "mmm#..#..#..#..#", "m##m#.......#..#", "#..##..........#",
    "#...#.........#m", "m#............#m", "mm#...........#m", "mm#..........#mm",
    "mmm#.........#mm", "mmmm#.......#mmm", "mmmmm#......#mmm", "mmmmm#......#mmm",
};

const char* const kClosedHand[] = {
    "16 16 3 1",        "m c #FF00FF",      "# c #000000",      ". c #FFFFFF",
    "mmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmm",
    "mmmm##m##m##mmmm", "mmm#..#..#..##mm", "mmm#.........#.#", "mmmm#..........#",
    "mmm##..........#", "mm#...........#m", "mm#...........#m", "mmm#.........#mm",
    "mmmm#........#mm", "mmmmm#......#mmm", "mmmmm#......#mmm", "mmmmmmmmmmmmmmmm",
};

// The hot spot, the pixel that points, is at (8, 8) from the top left in both cursors.
constexpr int kHotSpot = 8;

wxImage MakeMaskedImage(const char* const* rows) {
    wxImage image(rows);
    image.SetMaskColour(255, 0, 255);
    return image;
}

wxCursor MakeCursor(const char* const* rows) {
    wxImage image = MakeMaskedImage(rows);
    // The hot spot options must be on the image before the cursor is built, because the cursor
    // reads them from the image when it is made.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kHotSpot);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kHotSpot);
    return wxCursor(image);
}

} // namespace

wxCursor MakeOpenHandCursor() {
    return MakeCursor(kOpenHand);
}

wxCursor MakeClosedHandCursor() {
    return MakeCursor(kClosedHand);
}

wxImage MakeOpenHandImage() {
    // No hot spot here, since the result is a picture and not a cursor.
    return MakeMaskedImage(kOpenHand);
}
