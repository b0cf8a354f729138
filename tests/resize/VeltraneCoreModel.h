#pragma once

#include "InMemoryVeltraneParams.h"

#include <cstdint>
#include <vector>

class DirectionTable;
class StaircaseTemplateBank;

// A plain model of the Veltrane core, written from the rules rather than from the core: it
// computes the edge map, the anti-aliased plane and the envelopes once over the whole (clamped)
// source instead of through a sliding window, and samples each destination pixel from them. Only
// the detail maps follow the window, since their positions are relative to it. Runs of the core
// must give exactly its pixels.
class VeltraneCoreModel {
public:
    // bank is needed for anti-aliasing, directions for artificial detail.
    VeltraneCoreModel(const InMemoryVeltraneParams& params, const StaircaseTemplateBank* bank,
                      const DirectionTable* directions);

    // All destination rows, row after row.
    std::vector<uint32_t> Destination() const;

private:
    uint32_t Sample(int64_t positionX, int64_t positionY) const;
    uint32_t WithDetail(uint32_t value, int64_t positionX, int64_t positionY, int64_t windowFirst,
                        const std::vector<std::vector<uint32_t>>& maps) const;
    std::vector<std::vector<uint32_t>> DetailMaps(int64_t windowFirst) const;

    int32_t Channel(const std::vector<uint32_t>& plane, int64_t x, int64_t y, int c) const;
    int32_t Convolve(const std::vector<uint32_t>& plane, int c, int64_t x, int64_t y,
                     const int32_t* kx, const int32_t* ky, int taps) const;
    int32_t Steepen(int32_t value, int32_t low, int32_t high, int32_t edge) const;
    void BuildEdges();
    void BuildAntiAliased(const StaircaseTemplateBank& bank);
    void BuildEnvelopes();

    const InMemoryVeltraneParams& params_;
    const DirectionTable* directions_;
    int phaseShift_;
    int64_t windowRows_;
    int64_t planeX_;
    int64_t planeY_;
    int64_t width_;
    int64_t rows_;
    std::vector<int32_t> lagrange_;
    std::vector<int32_t> bSpline_;
    std::vector<int32_t> lanczos_;
    std::vector<int32_t> fade_;
    int64_t k1_;
    int64_t k2_;
    int64_t envelopeWeights_[5][5];
    std::vector<uint32_t> source_;
    std::vector<uint32_t> edges_;
    std::vector<uint32_t> sampling_;
    std::vector<uint32_t> minimum_;
    std::vector<uint32_t> maximum_;
};
