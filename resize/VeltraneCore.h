#pragma once

#include "resize/VeltraneArithmetic.h"

#include <cstdint>
#include <memory>

class DirectionTable;
class RowThreads;
class StaircaseTemplateBank;
class VeltraneDetailMaps;
class VeltraneEdgeMeasure;
class VeltraneKernelTables;
class VeltraneParams;

// How the core resamples; the method always asks for edge-adaptive sampling.
enum class VeltraneMode { EdgeAdaptive = 4 };

enum class VeltraneResult {
    Completed, // every destination row from start row on was written
    Aborted,   // the parameter block asked to stop (reading, writing or IsAborted)
    Failed     // the parameters cannot be resized or memory ran out
};

// The numeric heart of the Veltrane method: resamples the parameter block's source rectangle
// onto its destination rectangle row by row, through a sliding window of source rows. Enlarging
// blends a sharp Lanczos and a smooth B-spline sample by a local edge measure and steepens the
// result inside the local min/max envelope; narrowing the width uses cubic Lagrange
// interpolation. Anti-aliasing and artificial detail need the core tables (VeltraneCoreTables.h).
class VeltraneCore {
public:
    // Runs the whole resize; on return params.startRow is the first row not written.
    static VeltraneResult Run(VeltraneParams& params, VeltraneMode mode);
    // The most a run's window, maps, tables and destination row take for a source sourceWidth
    // pixels wide and a destination destinationWidth pixels wide, with or without anti-aliasing
    // and artificial detail.
    static uint64_t RowMemoryBytes(int sourceWidth, int destinationWidth, bool antiAliasing,
                                   bool detail);
    // The width of the window of source rows, which the parameter block's region takes too.
    static int64_t WindowWidth(double sourceWidth);

    ~VeltraneCore();

private:
    explicit VeltraneCore(VeltraneParams& params);

    bool SetUp();
    VeltraneResult ResizeRows();
    bool PrepareWindow(int64_t first, int64_t last, unsigned flags);
    void CarryRows(int64_t fromRow, unsigned flags);
    bool ReadRows(int64_t first, int64_t fromRow);
    bool AntiAliasRow(int64_t r);
    bool ComputeRow(int64_t positionY, int64_t columnStep, int positionShift);

    // A fixed-point source position as a window pixel and the kernel phases within it.
    struct WindowPosition {
        int64_t x;
        int64_t y;
        int32_t phaseX;
        int32_t phaseY;
    };
    WindowPosition Locate(int64_t positionX, int64_t positionY) const;
    uint32_t LagrangeSample(int64_t positionX, int64_t positionY) const;
    uint32_t EdgeAdaptiveSample(int64_t positionX, int64_t positionY) const;
    uint32_t AddDetail(uint32_t value, int64_t positionX, int64_t positionY) const;

    PixelPlane Plane(const uint32_t* buffer) const { return {buffer, windowWidth_}; }
    uint32_t* WindowRow(const std::unique_ptr<uint32_t[]>& buffer, int64_t r) const {
        return &buffer[r * windowWidth_];
    }

    VeltraneParams& params_;
    int channels_;
    int32_t destinationWidth_;
    int32_t destinationHeight_;
    const DirectionTable* directions_;
    const StaircaseTemplateBank* templates_;

    int64_t windowWidth_ = 0;
    int64_t windowRows_ = 0;
    std::unique_ptr<uint32_t[]> minimumEnvelope_;
    std::unique_ptr<uint32_t[]> maximumEnvelope_;
    std::unique_ptr<uint32_t[]> edgeMap_;
    std::unique_ptr<uint32_t[]> sourceWindow_;
    std::unique_ptr<uint32_t[]> antiAliasedWindow_;
    const uint32_t* samplingWindow_ = nullptr;
    std::unique_ptr<VeltraneDetailMaps> detailMaps_;
    std::unique_ptr<uint32_t[]> destinationRow_;

    int64_t windowFirstRow_ = 0;
    int64_t regionX_ = 0;
    int64_t regionY_ = 0;
    int64_t firstX_ = 0;

    std::unique_ptr<VeltraneKernelTables> kernels_;
    std::unique_ptr<VeltraneEdgeMeasure> edgeMeasure_;
    int32_t detailZoomX_ = 0;
    int32_t detailZoomY_ = 0;
    bool useLagrange_ = false;
    // Threads that compute the pixels of a row with the run's thread.
    RowThreads* threads_ = nullptr;
    VeltraneResult status_ = VeltraneResult::Completed;
};
