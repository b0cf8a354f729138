#include "framework/PaintImageRegion.h"

#include "framework/NavigatorDrawing.h"
#include "imagelib/IxaImage.h"

void PaintImageRegion(const IxaImage& image, wxDC& dc, const IxaRect& rect) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const IxaRect region = ChoosePaintedRegion(width, height, rect);
    if (region.width <= 0 || region.height <= 0)
        return;
    if (region.width == width && region.height == height) {
        image.DrawToDC(dc, 0, 0);
        return;
    }
    // A view of its own for each call: the render and the GUI thread must never share one.
    IxaImage part;
    part.AttachSubImage(image, region.x, region.y, region.width, region.height);
    part.DrawToDC(dc, region.x, region.y);
}
