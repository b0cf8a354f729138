#include "framework/ToolWindowImages.h"

#include "framework/HandCursors.h"

#include <wx/image.h>

namespace {

const char* const kSelectionTool[] = {
    "16 16 2 1",        "m c #FF00FF",      "# c #000000",      "mmmmmmmmmmmmmmmm",
    "m##m##m##m##m##m", "m#mmmmmmmmmmmm#m", "mmmmmmmmmmmmmmmm", "m#mmmmmmmmmmmm#m",
    "m#mmmmmmmmmmmm#m", "mmmmmmmmmmmmmmmm", "m#mmmmmmmmmmmm#m", "m#mmmmmmmmmmmm#m",
    "mmmmmmmmmmmmmmmm", "m#mmmmmmmmmmmm#m", "m#mmmmmmmmmmmm#m", "mmmmmmmmmmmmmmmm",
    "m#mmmmmmmmmmmm#m", "m##m##m##m##m##m", "mmmmmmmmmmmmmmmm",
};

const char* const kCrop[] = {
    "16 16 2 1",        "m c #FF00FF",      "# c #000000",      "mmm#mmmmmmmmmmmm",
    "mmm#mmmmmmmmmmmm", "mmm#mmmmmmmmmmmm", "###########mmmmm", "mmm#mmmmmm#mmmmm",
    "mmm#mmmmmm#mmmmm", "mmm#mmmmmm#mmmmm", "mmm#mmmmmm#mmmmm", "mmm#mmmmmm#mmmmm",
    "mmm#mmmmmm#mmmmm", "mmm#mmmmmm#mmmmm", "mmm###########mm", "mmmmmmmmmm#mmmmm",
    "mmmmmmmmmm#mmmmm", "mmmmmmmmmm#mmmmm", "mmmmmmmmmmmmmmmm",
};

const char* const kFlipHorizontal[] = {
    "16 16 2 1",        "m c #FF00FF",      "# c #000000",      "mmmmmmm##mmmmmmm",
    "mmmmmmm##mmmmmmm", "mm#mmmm##mmmm#mm", "m##mmmm##mmmm##m", "###mmmm##mmmm###",
    "####mmm##mmm####", "#####mm##mm#####", "######m##m######", "######m##m######",
    "#####mm##mm#####", "####mmm##mmm####", "###mmmm##mmmm###", "m##mmmm##mmmm##m",
    "mm#mmmm##mmmm#mm", "mmmmmmm##mmmmmmm", "mmmmmmm##mmmmmmm",
};

const char* const kFlipVertical[] = {
    "16 16 2 1",        "m c #FF00FF",      "# c #000000",      "mmmmm######mmmmm",
    "mmmm########mmmm", "mmm##########mmm", "mm############mm", "mmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmm", "################", "################", "mmmmmmmmmmmmmmmm",
    "mmmmmmmmmmmmmmmm", "mm############mm", "mmm##########mmm", "mmmm########mmmm",
    "mmmmm######mmmmm", "mmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmm",
};

const char* const kRotateLeft[] = {
    "16 16 2 1",        "m c #FF00FF",      "# c #000000",      "mmmmmmmmmmmmmmmm",
    "mm#mmm#####mmmmm", "mm##m#######mmmm", "mm#####mmm###mmm", "mm####mmmmm###mm",
    "mm#####mmmmm##mm", "mm######mmmmm##m", "mmmmmmmmmmmmm##m", "mmmmmmmmmmmmm##m",
    "mmmmmmmmmmmmm##m", "mmmmmmmmmmmm###m", "mmmmmmmmmmm###mm", "mmmmm#######mmmm",
    "mmmmm######mmmmm", "mmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmm",
};

const char* const kRotateRight[] = {
    "16 16 2 1",        "m c #FF00FF",      "# c #000000",      "mmmmmmmmmmmmmmmm",
    "mmmmm#####mmm#mm", "mmmm#######m##mm", "mmm###mmm#####mm", "mm###mmmmm####mm",
    "mm##mmmmm#####mm", "m##mmmmm######mm", "m##mmmmmmmmmmmmm", "m##mmmmmmmmmmmmm",
    "m##mmmmmmmmmmmmm", "m###mmmmmmmmmmmm", "mm###mmmmmmmmmmm", "mmmm#######mmmmm",
    "mmmmm######mmmmm", "mmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmm",
};

wxBitmap MakeImage(const char* const* rows) {
    wxImage image(rows);
    image.SetMaskColour(255, 0, 255);
    return wxBitmap(image);
}

} // namespace

wxBitmap MakeSelectionToolImage() {
    return MakeImage(kSelectionTool);
}

wxBitmap MakeNavigationToolImage() {
    return wxBitmap(MakeOpenHandImage());
}

wxBitmap MakeCropImage() {
    return MakeImage(kCrop);
}

wxBitmap MakeFlipHorizontalImage() {
    return MakeImage(kFlipHorizontal);
}

wxBitmap MakeFlipVerticalImage() {
    return MakeImage(kFlipVertical);
}

wxBitmap MakeRotateLeftImage() {
    return MakeImage(kRotateLeft);
}

wxBitmap MakeRotateRightImage() {
    return MakeImage(kRotateRight);
}
