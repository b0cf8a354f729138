/*
 * Turns 16-by-16 pixel rows kept as text into the tool strip's bitmaps. Each picture's rows go
 * through one helper, which puts the shared XPM header before them and masks the background
 * colour, and the bitmap is made from the resulting image. The navigation picture is taken from
 * the open-hand image instead. The clockwise rotation is the anticlockwise rows mirrored rather
 * than a table of its own.
 */
#include "framework/ToolWindowImages.h"

#include "framework/HandCursors.h"

#include <iterator>
#include <vector>
#include <wx/image.h>

namespace {

// The images are drawn in two colours; magenta is the transparent background.
constexpr int kImageSide = 16;
// XPM's header order is width, height, number of colours and characters per pixel, then one line
// per colour, so every row below must be exactly 16 characters drawn from the two named here.
const char* const kXpmHeader[] = {"16 16 2 1", "m c #FF00FF", "# c #000000"};

const char* const kSelectionTool[kImageSide] = {
    "mmmmmmmmmmmmmmmm", "m##m##m##m##m##m", "m#mmmmmmmmmmmm#m", "mmmmmmmmmmmmmmmm",
    "m#mmmmmmmmmmmm#m", "m#mmmmmmmmmmmm#m", "mmmmmmmmmmmmmmmm", "m#mmmmmmmmmmmm#m",
    "m#mmmmmmmmmmmm#m", "mmmmmmmmmmmmmmmm", "m#mmmmmmmmmmmm#m", "m#mmmmmmmmmmmm#m",
    "mmmmmmmmmmmmmmmm", "m#mmmmmmmmmmmm#m", "m##m##m##m##m##m", "mmmmmmmmmmmmmmmm",
};

const char* const kCrop[kImageSide] = {
    "mmm#mmmmmmmmmmmm", "mmm#mmmmmmmmmmmm", "mmm#mmmmmmmmmmmm", "###########mmmmm",
    "mmm#mmmmmm#mmmmm", "mmm#mmmmmm#mmmmm", "mmm#mmmmmm#mmmmm", "mmm#mmmmmm#mmmmm",
    "mmm#mmmmmm#mmmmm", "mmm#mmmmmm#mmmmm", "mmm#mmmmmm#mmmmm", "mmm###########mm",
    "mmmmmmmmmm#mmmmm", "mmmmmmmmmm#mmmmm", "mmmmmmmmmm#mmmmm", "mmmmmmmmmmmmmmmm",
};

const char* const kFlipHorizontal[kImageSide] = {
    "mmmmmmm##mmmmmmm", "mmmmmmm##mmmmmmm", "mm#mmmm##mmmm#mm", "m##mmmm##mmmm##m",
    "###mmmm##mmmm###", "####mmm##mmm####", "#####mm##mm#####", "######m##m######",
    "######m##m######", "#####mm##mm#####", "####mmm##mmm####", "###mmmm##mmmm###",
    "m##mmmm##mmmm##m", "mm#mmmm##mmmm#mm", "mmmmmmm##mmmmmmm", "mmmmmmm##mmmmmmm",
};

const char* const kFlipVertical[kImageSide] = {
    "mmmmm######mmmmm", "mmmm########mmmm", "mmm##########mmm", "mm############mm",
    "mmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmm", "################", "################",
    "mmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmm", "mm############mm", "mmm##########mmm",
    "mmmm########mmmm", "mmmmm######mmmmm", "mmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmm",
};

const char* const kRotateLeft[kImageSide] = {
    "mmmmmmmmmmmmmmmm", "mm#mmm#####mmmmm", "mm##m#######mmmm", "mm#####mmm###mmm",
    "mm####mmmmm###mm", "mm#####mmmmm##mm", "mm######mmmmm##m", "mmmmmmmmmmmmm##m",
    "mmmmmmmmmmmmm##m", "mmmmmmmmmmmmm##m", "mmmmmmmmmmmm###m", "mmmmmmmmmmm###mm",
    "mmmmm#######mmmm", "mmmmm######mmmmm", "mmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmm",
};

wxImage MakeImage(const char* const (&pixelRows)[kImageSide]) {
    // Header lines come first, then the rows, in the order the XPM constructor reads them; the
    // vector only needs to last until the image is built from it.
    std::vector<const char*> xpm(std::begin(kXpmHeader), std::end(kXpmHeader));
    xpm.insert(xpm.end(), std::begin(pixelRows), std::end(pixelRows));
    wxImage image(xpm.data());
    // This must match the 'm' colour of the header, or the background would not become
    // transparent.
    image.SetMaskColour(255, 0, 255);
    return image;
}

} // namespace

wxBitmap MakeSelectionToolImage() {
    return wxBitmap(MakeImage(kSelectionTool));
}

// This picture is built from the hand cursors' open-hand image rather than from rows kept here.
wxBitmap MakeNavigationToolImage() {
    return wxBitmap(MakeOpenHandImage());
}

wxBitmap MakeCropImage() {
    return wxBitmap(MakeImage(kCrop));
}

wxBitmap MakeFlipHorizontalImage() {
    return wxBitmap(MakeImage(kFlipHorizontal));
}

wxBitmap MakeFlipVerticalImage() {
    return wxBitmap(MakeImage(kFlipVertical));
}

wxBitmap MakeRotateLeftImage() {
    return wxBitmap(MakeImage(kRotateLeft));
}

// The clockwise arrow is the anticlockwise one seen in a mirror.
wxBitmap MakeRotateRightImage() {
    return wxBitmap(MakeImage(kRotateLeft).Mirror(true));
}
