#pragma once

#include "imagelib/PixelFormat.h"

#include <cstdint>
#include <vector>

// A plain transcription of the Veltrane XL arithmetic, one destination pixel at a time straight
// from a clamped source, without row windows, tap tables or blocks: the reference the core's
// output is checked against.
struct XlModelImage {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    std::vector<uint8_t> bytes;

    // Byte c of the pixel at (x, y), coordinates clamped into the image.
    int32_t At(int64_t x, int64_t y, int c) const;
};

struct XlModelRun {
    PixelFormat format = PF_ARGB_32;
    float sourceX = 0.0f;
    float sourceY = 0.0f;
    float sourceWidth = 0.0f;
    float sourceHeight = 0.0f;
    int destinationWidth = 0;
    int destinationHeight = 0;
    bool chromaticityTest = true;
    float sharpness = 0.0f;
    float edgeBoost = 0.0f;
    float detailBoost = 0.0f;
};

// The destination pixels, rows packed, in the source's pixel layout.
std::vector<uint8_t> RunXlModel(const XlModelImage& source, const XlModelRun& run);
