#pragma once

#include "imagelib/IxaRect.h"

#include <atomic>
#include <cstdint>

class ImageAccessor;

enum class VeltraneXlResult {
    Completed,       // every destination row from the start row on was written
    NothingToResize, // an empty destination or source rectangle; nothing was written
    Aborted,         // the abort test answered true before a row
    Failed           // memory ran out, a view gave no rows or buffer, or the views do not fit
};

// One run of the Veltrane XL core.
struct VeltraneXlArguments {
    ImageAccessor* source = nullptr;
    ImageAccessor* destination = nullptr;
    IxaRectF sourceRectangle;
    IxaRect destinationRectangle;
    // Treats colours near a fixed chromaticity as flat more often.
    bool chromaticityTest = true;
    // 0 (cubic B-spline) .. 1.5 (Catmull-Rom).
    float sharpness = 0.0f;
    float edgeBoost = 0.0f;
    float detailBoost = 0.0f;
    // Pixels written so far; the run starts at the row it names and keeps it current. Read by
    // other threads while the run goes on. May be absent.
    std::atomic<uint64_t>* pixelsDone = nullptr;
    // Asked before every row; true stops the run. May be absent.
    bool (*abortTest)(void* job) = nullptr;
    void* job = nullptr;
};

// The numeric core of Veltrane XL: resamples a fractional source rectangle of the source view
// onto the destination rectangle of the destination view, one row at a time, in the views' 8-bit
// format. Each channel starts from a cubic of adjustable sharpness; where the neighbourhood holds
// an edge it is replaced by an edge-directed Lanczos estimate, steepened within the local
// min/max range, boosted away from a smooth B-spline sample and kept from overshooting.
class VeltraneXlCore {
public:
    static VeltraneXlResult Run(const VeltraneXlArguments& arguments);
    // The most a run holds of rows and column taps for a source sourceWidth pixels wide and a
    // destination destinationWidth pixels wide, in views of bytesPerPixel bytes a pixel: the
    // source view's window of rows, the two bands' copies of source rows and their computed rows,
    // the destination view's write buffer and the taps of every column.
    static uint64_t RowMemoryBytes(int sourceWidth, int destinationWidth, int bytesPerPixel);
};
