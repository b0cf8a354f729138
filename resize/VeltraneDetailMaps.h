#pragma once

#include "resize/VeltraneArithmetic.h"

#include <cstdint>
#include <memory>

// How much fine texture the sampling window has at each place, at half, quarter and eighth
// resolution: the amplitude of the artificial detail.
class VeltraneDetailMaps {
public:
    static constexpr int kOctaves = 3;

    // Maps for a window of windowWidth × windowRows (both multiples of 8); nullptr when memory
    // runs out.
    static std::unique_ptr<VeltraneDetailMaps> Create(int64_t windowWidth, int64_t windowRows);

    // Rebuilds all maps from the whole sampling window.
    void Build(const PixelPlane& sampling, int channels);

    // Map octave + 1 (octave 0 is half the window's size).
    PixelPlane Map(int octave) const { return {maps_[octave].get(), Width(octave)}; }
    int64_t Width(int octave) const { return windowWidth_ >> (octave + 1); }
    int64_t Rows(int octave) const { return windowRows_ >> (octave + 1); }

private:
    VeltraneDetailMaps(int64_t windowWidth, int64_t windowRows);

    std::unique_ptr<uint32_t[]> maps_[kOctaves];
    int64_t windowWidth_;
    int64_t windowRows_;
};
