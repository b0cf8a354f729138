/*
 * Tests VeltraneDetailMaps on a 16 × 16 window. Create sizes three maps at half, a quarter and an
 * eighth of the window, Build fills them from a window and a channel count, and Map, Width and
 * Rows read them back. Each test builds the window from a per-pixel function and expects every
 * cell of one map to hold a single value.
 */
#include "resize/VeltraneDetailMaps.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr int64_t kWidth = 16;
constexpr int64_t kRows = 16;

// The window is filled row-major, kWidth × kRows, from pixel(x, y).
std::vector<uint32_t> Window(const std::function<uint32_t(int64_t, int64_t)>& pixel) {
    std::vector<uint32_t> pixels(kWidth * kRows);
    for (int64_t y = 0; y < kRows; ++y) {
        for (int64_t x = 0; x < kWidth; ++x) {
            pixels[y * kWidth + x] = pixel(x, y);
        }
    }
    return pixels;
}

// Asserts that every cell of one map, over its own width and rows, equals expected.
void ExpectMapFilled(const VeltraneDetailMaps& maps, int octave, uint32_t expected) {
    const PixelPlane map = maps.Map(octave);
    for (int64_t y = 0; y < maps.Rows(octave); ++y) {
        for (int64_t x = 0; x < maps.Width(octave); ++x) {
            ASSERT_EQ(map.At(x, y), expected) << "octave " << octave << " at " << x << "," << y;
        }
    }
}

} // namespace

TEST(VeltraneDetailMapsTest, MapsHalveTheWindowThreeTimes) {
    auto maps = VeltraneDetailMaps::Create(kWidth, kRows);
    ASSERT_TRUE(maps);
    EXPECT_EQ(maps->Width(0), 8);
    EXPECT_EQ(maps->Rows(0), 8);
    EXPECT_EQ(maps->Width(1), 4);
    EXPECT_EQ(maps->Width(2), 2);
    EXPECT_EQ(maps->Rows(2), 2);
}

TEST(VeltraneDetailMapsTest, FlatWindowHasNoTexture) {
    auto maps = VeltraneDetailMaps::Create(kWidth, kRows);
    ASSERT_TRUE(maps);
    const auto window = Window([](int64_t, int64_t) { return 0x5a6b7c8du; });
    // Build is given 4 channels; a flat window leaves zero in every map.
    maps->Build({window.data(), kWidth}, 4);
    for (int octave = 0; octave < 3; ++octave) {
        ExpectMapFilled(*maps, octave, 0u);
    }
}

TEST(VeltraneDetailMapsTest, FineTextureShowsInTheFirstMapOnly) {
    auto maps = VeltraneDetailMaps::Create(kWidth, kRows);
    ASSERT_TRUE(maps);
    // Columns alternate 100 and 110 in channel 0; channel 1 alternates 0 and 255.
    const auto window =
        Window([](int64_t x, int64_t) { return x % 2 == 0 ? 100u : (110u | 255u << 8); });
    // With 2 channels, channel 1 is read too; its 0/255 swing counts as an edge rather than
    // texture.
    maps->Build({window.data(), kWidth}, 2);
    // Channel 0: average 105, spread 4 × 5 = 20 -> 80. Channel 1: average 127, spread
    // 127 + 128 + 127 + 128 = 510, an edge -> 0. The coarser averages are uniform -> 0.
    ExpectMapFilled(*maps, 0, 80u);
    ExpectMapFilled(*maps, 1, 0u);
    ExpectMapFilled(*maps, 2, 0u);
}

TEST(VeltraneDetailMapsTest, CoarserTextureShowsInTheSecondMap) {
    auto maps = VeltraneDetailMaps::Create(kWidth, kRows);
    ASSERT_TRUE(maps);
    // 2 × 2 blocks of 100 and 120 in a checkerboard: the first map's averages alternate
    // 100/120 (texture 0), the second map averages them to 110 with spread 4 × 10 = 40 -> 160.
    const auto window =
        Window([](int64_t x, int64_t y) { return ((x / 2 + y / 2) % 2 == 0 ? 100u : 120u) << 16; });
    // With 3 channels the blocks sit in channel 2, so the second map expects 160 in that byte.
    maps->Build({window.data(), kWidth}, 3);
    ExpectMapFilled(*maps, 0, 0u);
    ExpectMapFilled(*maps, 1, 160u << 16);
    ExpectMapFilled(*maps, 2, 0u);
}
