/*
 * Reads images from byte blocks that carry a length prefix, through a memory stream. Images with
 * alpha become bitmaps with a single-colour mask: each pixel is blended over a background colour,
 * and nearly transparent ones take the mask colour. The toolbar path loads a PNG block, rescales
 * it to the tool size, and blends it over the buttons' face colour.
 */
#include "framework/EmbeddedImages.h"

#include <cstdint>
#include <wx/imagpng.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/toolbar.h>

namespace {

// Alpha up to this shows the mask colour; from kOpaqueAlpha on the pixel's own.
constexpr unsigned char kTransparentAlpha = 1;
// Alpha values between the two thresholds are blended with the background.
constexpr unsigned char kOpaqueAlpha = 250;
// With u = alpha - 1 the pixel weighs u / 249 and the background (249 - u) / 249.
constexpr int kBlendScale = 249;
const wxColour kMaskColour(255, 0, 255);

// The four bytes are read as a little-endian value: a block starting with bytes 16, 0, 0, 0
// carries 16 bytes of image data.
uint32_t BlockLength(const unsigned char* block) {
    return static_cast<uint32_t>(block[0]) | static_cast<uint32_t>(block[1]) << 8 |
           static_cast<uint32_t>(block[2]) << 16 | static_cast<uint32_t>(block[3]) << 24;
}

// The weight runs from 1 to 248 here. With pixel 200, background 100 and weight 124, the result is
// (24800 + 12500) / 249, which truncates to 149.
unsigned char BlendChannel(unsigned char pixel, unsigned char background, int weight) {
    return static_cast<unsigned char>((weight * pixel + (kBlendScale - weight) * background) /
                                      kBlendScale);
}

} // namespace

void AddPngImageHandler() {
    // The check keeps repeated calls from installing a second PNG handler.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
}

wxImage LoadEmbeddedImage(const unsigned char* block, wxBitmapType type) {
    if (type == wxBITMAP_TYPE_PNG)
        AddPngImageHandler();
    // The stream skips the 4-byte length and covers exactly the length it gives.
    wxMemoryInputStream stream(block + 4, BlockLength(block));
    wxImage image;
    // A failed load leaves the image invalid, and it is returned that way.
    image.LoadFile(stream, type);
    return image;
}

wxImage BlendOverBackground(const wxImage& image, const wxColour& background) {
    // The data is not cleared, since the loop below writes every byte; the result has no alpha
    // channel.
    wxImage blended(image.GetWidth(), image.GetHeight(), false);
    const unsigned char* source = image.GetData();
    // The image must have alpha; MakeBitmapOverBackground checks this before calling.
    const unsigned char* alpha = image.GetAlpha();
    unsigned char* target = blended.GetData();
    const unsigned char backgroundRgb[] = {background.Red(), background.Green(), background.Blue()};
    const unsigned char maskRgb[] = {kMaskColour.Red(), kMaskColour.Green(), kMaskColour.Blue()};
    const size_t pixels = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned char a = alpha[i];
        for (int channel = 0; channel < 3; ++channel) {
            // Colour data holds three bytes per pixel, while alpha holds one, indexed by `i`.
            const size_t at = i * 3 + channel;
            if (a <= kTransparentAlpha)
                target[at] = maskRgb[channel];
            else if (a >= kOpaqueAlpha)
                target[at] = source[at];
            else
                target[at] = BlendChannel(source[at], backgroundRgb[channel], a - 1);
        }
    }
    blended.SetMaskColour(kMaskColour.Red(), kMaskColour.Green(), kMaskColour.Blue());
    return blended;
}

wxBitmap MakeBitmapOverBackground(const wxImage& image, const wxColour& background) {
    if (!image.HasAlpha())
        return wxBitmap(image);
    return wxBitmap(BlendOverBackground(image, background));
}

wxBitmap MakeBitmap(const wxImage& image, const wxColour& colour) {
    // An unset colour falls back to the buttons' face colour from the system settings.
    const wxColour background =
        colour.IsOk() ? colour : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return MakeBitmapOverBackground(image, background);
}

wxBitmap MakeToolBarBitmap(const unsigned char* pngBlock, const wxToolBarBase* toolBar) {
    wxImage image = LoadEmbeddedImage(pngBlock, wxBITMAP_TYPE_PNG);
    if (toolBar != nullptr && image.IsOk()) {
        const int side = toolBar->GetToolBitmapSize().GetWidth();
        // Only the width is compared. The image is scaled to a square of the tool's width, and a
        // tool size of 0 or less leaves it as loaded.
        if (side > 0 && side != image.GetWidth())
            image.Rescale(side, side, wxIMAGE_QUALITY_HIGH);
    }
    // No colour is passed, so the bitmap is blended over the buttons' face colour.
    return MakeBitmap(image);
}
