#pragma once

#include "imagelib/IxaRect.h"

class IxaImage;
class wxDC;

// Paints the part of an image inside a rectangle of a device context: only that part when the
// image is much larger, else the whole image at (0, 0).
void PaintImageRegion(const IxaImage& image, wxDC& dc, const IxaRect& rect);
