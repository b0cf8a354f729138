#pragma once

#include "imagelib/IxaRect.h"

#include <cstdint>
#include <functional>
#include <vector>

// A plain transcription of the classic interpolation engine, one destination pixel at a time
// straight from an edge-extended source, without line windows or weight tables: the reference
// the engine's output is checked against.
struct ClassicModelImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint16_t> samples;

    // Channel c of the pixel at (x, y), coordinates clamped into the image.
    int64_t At(int64_t x, int64_t y, int c) const;
};

// The destination's samples, rows packed, channels interleaved.
std::vector<uint16_t> RunClassicModel(const ClassicModelImage& source, const IxaRectF& sourceRect,
                                      int destinationWidth, int destinationHeight, int taps,
                                      const std::function<double(double)>& kernel);
