#include "imagelib/ImageDisplay.h"

#include "imagelib/IxaImage.h"
#include "imagelib/PixelRows.h"

#include <climits>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

namespace {

constexpr size_t kDisplayBytesPerPixel = 3;
// The toolkit counts a bitmap's bytes in an int.
constexpr int64_t kMaxDisplayBytes = INT_MAX;

} // namespace

void ConvertToDisplayRgb(const IxaImage& image, uint8_t* rgb) {
    if (image.IsEmpty()) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(image.GetWidth()) * kDisplayBytesPerPixel;
    for (int y = 0; y < image.GetHeight(); ++y) {
        // The BGR layout keeps red in the first byte, as display bitmaps want it.
        ConvertPixelRow(image.GetRow(y), rgb + rowBytes * static_cast<size_t>(y),
                        image.GetPixelFormat(), PF_BGR_24, image.GetWidth(), nullptr);
    }
}

// Device contexts have no bitwise raster operations on every backend, so overlays such as
// xor rectangles are drawn into the image before it is shown.
void IxaImage::DrawToDC(wxDC& dc, int x, int y) const {
    if (IsEmpty() ||
        int64_t{width_} * height_ * int64_t{kDisplayBytesPerPixel} > kMaxDisplayBytes) {
        return;
    }
    wxImage picture(width_, height_, false);
    if (!picture.IsOk()) {
        return;
    }
    ConvertToDisplayRgb(*this, picture.GetData());
    const wxBitmap bitmap(picture);
    if (!bitmap.IsOk()) {
        return;
    }
    dc.DrawBitmap(bitmap, x, y, false);
}
