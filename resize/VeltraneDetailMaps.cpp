/*
 * Derives per-channel texture amplitudes from the sampling window in two passes. Halve first
 * builds a pyramid of 2×2 averages, each octave from the finer one. MeasureTexture then replaces
 * each octave's averages by how far their four children stray from them. Create allocates every
 * plane before Build fills them.
 */
#include "resize/VeltraneDetailMaps.h"

#include "resize/CheckedArray.h"

#include <cstdlib>
#include <new>

namespace {

// Texture differences this large are edges, which get no noise.
constexpr int32_t kEdgeDifference = 64;
// A spread is the sum of four absolute differences. Below kEdgeDifference it is scaled by this, so
// a spread of 5 is stored as 20, while a spread of 64 or more stores 0.
constexpr int32_t kTextureScale = 4;

// The four children of map pixel (x, y) in the next finer plane.
struct Children {
    uint32_t pixels[4];
};

// Map pixel (3, 2) has children (6, 4), (7, 4), (6, 5) and (7, 5) in the finer plane.
Children ChildrenOf(const PixelPlane& finer, int64_t x, int64_t y) {
    return {{finer.At(2 * x, 2 * y), finer.At(2 * x + 1, 2 * y), finer.At(2 * x, 2 * y + 1),
             finer.At(2 * x + 1, 2 * y + 1)}};
}

// Each channel is the floored mean of its four children: 10, 11, 12 and 14 sum to 47, and 47 >> 2
// gives 11.
void Halve(const PixelPlane& finer, uint32_t* coarse, int64_t width, int64_t rows, int channels) {
    for (int64_t y = 0; y < rows; ++y) {
        for (int64_t x = 0; x < width; ++x) {
            const Children children = ChildrenOf(finer, x, y);
            uint32_t average = 0;
            for (int c = 0; c < channels; ++c) {
                int32_t sum = 0;
                for (uint32_t child : children.pixels) {
                    sum += ChannelOf(child, c);
                }
                average |= ChannelBits(sum >> 2, c);
            }
            coarse[y * width + x] = average;
        }
    }
}

// Replaces the averages of a map by how far its children stray from them.
void MeasureTexture(const PixelPlane& finer, uint32_t* map, int64_t width, int64_t rows,
                    int channels) {
    for (int64_t y = 0; y < rows; ++y) {
        for (int64_t x = 0; x < width; ++x) {
            const Children children = ChildrenOf(finer, x, y);
            const uint32_t average = map[y * width + x];
            uint32_t texture = 0;
            for (int c = 0; c < channels; ++c) {
                int32_t spread = 0;
                for (uint32_t child : children.pixels) {
                    // Children 10, 11, 12 and 14 around an average of 11 give a spread of 1 + 0 +
                    // 1 + 3 = 5.
                    spread += std::abs(ChannelOf(child, c) - ChannelOf(average, c));
                }
                texture |= ChannelBits(spread < kEdgeDifference ? kTextureScale * spread : 0, c);
            }
            map[y * width + x] = texture;
        }
    }
}

} // namespace

// A 64 × 40 window gets planes of 32 × 20, 16 × 10 and 8 × 5. If any allocation fails, nullptr is
// returned and the planes already made are freed with the object.
std::unique_ptr<VeltraneDetailMaps> VeltraneDetailMaps::Create(int64_t windowWidth,
                                                               int64_t windowRows) {
    std::unique_ptr<VeltraneDetailMaps> maps(new (std::nothrow)
                                                 VeltraneDetailMaps(windowWidth, windowRows));
    if (!maps) {
        return nullptr;
    }
    for (int octave = 0; octave < kOctaves; ++octave) {
        maps->maps_[octave] = MakeCheckedArray<uint32_t>(
            static_cast<std::size_t>(maps->Width(octave) * maps->Rows(octave)));
        if (!maps->maps_[octave]) {
            return nullptr;
        }
    }
    return maps;
}

VeltraneDetailMaps::VeltraneDetailMaps(int64_t windowWidth, int64_t windowRows)
    : windowWidth_(windowWidth), windowRows_(windowRows) {}

void VeltraneDetailMaps::Build(const PixelPlane& sampling, int channels) {
    Halve(sampling, maps_[0].get(), Width(0), Rows(0), channels);
    for (int octave = 1; octave < kOctaves; ++octave) {
        Halve(Map(octave - 1), maps_[octave].get(), Width(octave), Rows(octave), channels);
    }
    // Coarsest first, so that each map still compares with the averages of the finer one.
    for (int octave = kOctaves - 1; octave >= 0; --octave) {
        const PixelPlane finer = octave == 0 ? sampling : Map(octave - 1);
        MeasureTexture(finer, maps_[octave].get(), Width(octave), Rows(octave), channels);
    }
}
