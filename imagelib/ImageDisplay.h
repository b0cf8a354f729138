#pragma once

#include <cstdint>

class IxaImage;

// Converts an image to the rows a display bitmap is made from: width x height pixels, top row
// first, three bytes each in the order R, G, B (palette indices show as gray levels).
void ConvertToDisplayRgb(const IxaImage& image, uint8_t* rgb);
