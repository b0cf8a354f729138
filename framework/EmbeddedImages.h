#pragma once

// Images compiled into the program (resources/, drawn by scripts/draw-icons.py)
// and their bitmaps. Each is a byte block: a 32-bit little-endian length, then
// the bytes of a PNG file.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>

class wxToolBarBase;

extern const unsigned char kToolOpenPng[];
extern const unsigned char kToolSavePng[];
extern const unsigned char kToolNewBatchPng[];
extern const unsigned char kToolPreviewPng[];
extern const unsigned char kToolPreferencesPng[];
extern const unsigned char kToolHelpPng[];
extern const unsigned char kToolAboutPng[];
extern const unsigned char kToolPrintPng[];
extern const unsigned char kAboutImagePng[];
extern const unsigned char kWindowIconPng[];

// Installs the toolkit's PNG reader unless it is there; the embedded images need
// it. Only this one: the toolkit's TIFF reader would take over the TIFF library's
// process-wide message handlers from our codec.
void AddPngImageHandler();
// The image read from a block; invalid when the bytes are no image of the type.
wxImage LoadEmbeddedImage(const unsigned char* block, wxBitmapType type = wxBITMAP_TYPE_PNG);

// An image with alpha blended onto the background, its transparent pixels
// masked; one without alpha as it is.
wxBitmap MakeBitmapOverBackground(const wxImage& image, const wxColour& background);
// Over the colour; an unset colour means the buttons' face colour.
wxBitmap MakeBitmap(const wxImage& image, const wxColour& colour = wxNullColour);
// A block's image as a square of the toolbar's tool size over the buttons' face.
wxBitmap MakeToolBarBitmap(const unsigned char* pngBlock, const wxToolBarBase* toolBar = nullptr);

// The blending itself: each pixel over the background by its alpha, nearly
// transparent ones in the mask colour, which becomes the image's mask.
wxImage BlendOverBackground(const wxImage& image, const wxColour& background);
