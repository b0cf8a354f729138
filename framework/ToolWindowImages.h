#pragma once

#include <wx/bitmap.h>

// The pictures of the tool strip above the preview, magenta being transparent.
wxBitmap MakeSelectionToolImage();
wxBitmap MakeNavigationToolImage();
wxBitmap MakeCropImage();
wxBitmap MakeFlipHorizontalImage();
wxBitmap MakeFlipVerticalImage();
wxBitmap MakeRotateLeftImage();
wxBitmap MakeRotateRightImage();
