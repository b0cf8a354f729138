#pragma once

#include "resize/VeltraneArithmetic.h"

#include <array>
#include <cstdint>
#include <memory>

// A small integer matrix applied at a pixel so that its anchor cell lies on that pixel.
struct TemplateMatrix {
    static constexpr int kMaxCells = 24;

    int32_t width = 0;
    int32_t height = 0;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    std::array<int32_t, kMaxCells> cells{};

    int32_t Cell(int32_t x, int32_t y) const { return cells[y * width + x]; }
    void SetCell(int32_t x, int32_t y, int32_t value) { cells[y * width + x] = value; }
    // True when the matrix placed at (x, y) lies inside the plane of planeHeight rows.
    bool FitsAt(const PixelPlane& plane, int64_t planeHeight, int64_t x, int64_t y) const;
    // Sum of cell × channel value under the matrix placed at (x, y); -1 when it does not fit.
    int64_t Correlate(const PixelPlane& plane, int64_t planeHeight, int64_t x, int64_t y,
                      int channel) const;
    // The matrix mirrored left to right.
    TemplateMatrix Mirrored() const;
    // The matrix turned by a quarter.
    TemplateMatrix QuarterTurned() const;
};

// Detection templates for staircase steps of run length 2..7 in all eight orientations, each
// with the correction kernel that replaces the pixel by a blend across the step.
class StaircaseTemplateBank {
public:
    static constexpr int kLevels = 6;
    static constexpr int kMaxTemplates = 32;

    // Builds the bank; nullptr when memory runs out.
    static std::unique_ptr<StaircaseTemplateBank> Create();

    int32_t Count(int level) const { return levels_[level].count; }
    int32_t Threshold(int level) const { return levels_[level].threshold; }
    const TemplateMatrix& Detection(int level, int index) const {
        return levels_[level].detection[index];
    }
    const TemplateMatrix& Correction(int level, int index) const {
        return levels_[level].correction[index];
    }

    // True when detection template index of level matches the binarised channel values
    // of the source around (x, y).
    bool Matches(int level, int index, const PixelPlane& source, int64_t sourceHeight, int64_t x,
                 int64_t y, int channel) const;

    // The anti-aliased value of one channel at (x, y), or -1 when no staircase is found there.
    int32_t AntiAliasChannel(const PixelPlane& source, int64_t sourceHeight, int64_t x, int64_t y,
                             int channel) const;

private:
    struct Level {
        int32_t count = 0;
        int32_t threshold = 0;
        std::array<TemplateMatrix, kMaxTemplates> detection;
        std::array<TemplateMatrix, kMaxTemplates> correction;
    };

    StaircaseTemplateBank() = default;
    void BuildLevel(int level);

    std::array<Level, kLevels> levels_;
};
