#pragma once

// Drawing steps of the image navigator that need no window.

#include "imagelib/IxaRect.h"

class IxaImage;
class twNavSourceImage;

// 8 x 8 squares of light grey and grey over the rectangle (clipped to the image); in 32-bit
// images each row is darkened toward the bottom. Images of other depths stay unchanged.
void FillCheckerboard(IxaImage& image, const IxaRect& rect);
void FillCheckerboard(IxaImage& image);

// Draws a float source rectangle into a destination rectangle: unscaled when the two match to
// a millionth of a pixel, else scaled; blended by alpha when transparency is asked and the
// source has alpha.
void DrawScaled(const twNavSourceImage& source, const IxaRectF& sourceRect, IxaImage& destination,
                const IxaRect& destinationRect, bool transparency);

// Adds 0.5 to each of the four values and truncates.
IxaRect RoundRect(const IxaRectF& rect);

// What PaintImageRegion draws of an image: the region itself when the image is three or more
// times larger, else the whole image; an empty rectangle when nothing is to be drawn.
IxaRect ChoosePaintedRegion(int imageWidth, int imageHeight, const IxaRect& region);
