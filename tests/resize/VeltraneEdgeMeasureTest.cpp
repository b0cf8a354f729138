/*
 * Checks the fixed-point weights a VeltraneEdgeMeasure derives from its three float parameters. It
 * then runs the edge and envelope passes over small hand-built windows of packed 8-bit channels
 * and compares single output words with hand-worked sums. Every weight is on a 14-bit scale, where
 * 16384 stands for 1.
 */
#include "resize/VeltraneEdgeMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The weights of the preset "Generic": strength 50 and sensitivity 40.
VeltraneEdgeMeasure GenericMeasure() {
    return VeltraneEdgeMeasure(0.4936862f, 0.375f, 0.2304f);
}

// Packs three channel values into bytes 0, 1 and 2 of a pixel word and leaves byte 3 zero. Each
// value must fit in 8 bits, or it spills into the next channel.
uint32_t Gray3(int32_t c0, int32_t c1, int32_t c2) {
    return static_cast<uint32_t>(c0) | static_cast<uint32_t>(c1) << 8 |
           static_cast<uint32_t>(c2) << 16;
}

} // namespace

TEST(VeltraneEdgeMeasureTest, GenericPresetWeights) {
    const VeltraneEdgeMeasure measure = GenericMeasure();
    // 0.4936862 × 16384 = 8088.6 rounds to 8089, and 0.2304 × 16384 = 3774.9 rounds to 3775. 0.375
    // × 16384 is exactly 6144.
    EXPECT_EQ(measure.GradientWeight14(), 8089);
    EXPECT_EQ(measure.LaplacianWeight14(), 6144);
    EXPECT_EQ(measure.Sensitivity14(), 3775);
    // Each diagonal weight is about 0.7 of its axis weight: 5662 / 8089 and 4300 / 6144 both come
    // to 0.700.
    EXPECT_EQ(measure.GradientDiagonalWeight14(), 5662);
    EXPECT_EQ(measure.LaplacianDiagonalWeight14(), 4300);

    struct Expected {
        int dx;
        int dy;
        int64_t weight;
    };
    // The weights depend only on how far the offset lies from the centre. Each distance (1, √2, 2,
    // √5, √8) is checked in two or three mirrored directions, and the weight falls from 16384 at
    // the centre.
    const Expected weights[] = {
        {0, 0, 16384}, {1, 0, 12609}, {0, -1, 12609}, {1, 1, 11046}, {-1, 1, 11046}, {2, 0, 8834},
        {0, -2, 8834}, {2, 1, 7943},  {-1, -2, 7943}, {2, 2, 5707},  {-2, -2, 5707}, {-2, 2, 5707},
    };
    for (const Expected& e : weights) {
        EXPECT_EQ(measure.EnvelopeWeight14(e.dx, e.dy), e.weight) << e.dx << "," << e.dy;
    }
}

TEST(VeltraneEdgeMeasureTest, SensitivityBoundsTheEnvelopeNeighbourhood) {
    // Sensitivity 0 gives every offset of the 5 × 5 neighbourhood the full weight. Sensitivity 1
    // keeps only the centre.
    const VeltraneEdgeMeasure wide(0.5f, 0.5f, 0.0f);
    const VeltraneEdgeMeasure narrow(0.5f, 0.5f, 1.0f);
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            EXPECT_EQ(wide.EnvelopeWeight14(dx, dy), 16384);
            EXPECT_EQ(narrow.EnvelopeWeight14(dx, dy), dx == 0 && dy == 0 ? 16384 : 0);
        }
    }
}

TEST(VeltraneEdgeMeasureTest, EdgeRowPerChannel) {
    // A 3 × 3 window; each channel of the centre pixel shows one case:
    // channel 0, ramp 0/100/200 across: G = 8089 × 200 + 5662 × 400 = 3882600, laplacian 0,
    //   so 3882600 >> 14 = 236;
    // channel 1, step 0/0/255 across: G = 8089 × 255 + 5662 × 510 = 4950315, clamped to 255;
    // channel 2, a lone value 10 on 0: laplacian |0 - 4 × (6144 + 4300) × 10| = 417760 -> 25.
    const int32_t ramp[3] = {0, 100, 200};
    const int32_t step[3] = {0, 0, 255};
    std::vector<uint32_t> window(9);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const int32_t lone = x == 1 && y == 1 ? 10 : 0;
            window[y * 3 + x] = Gray3(ramp[x], step[x], lone);
        }
    }
    // A marker value makes entries the pass leaves alone show up.
    std::vector<uint32_t> edgeRow(3, 0xdeadbeef);
    GenericMeasure().ComputeEdgeRow({window.data(), 3}, 1, 3, edgeRow.data());
    EXPECT_EQ(edgeRow[1], Gray3(236, 255, 25));
    // Border columns are not computed.
    EXPECT_EQ(edgeRow[0], 0xdeadbeefu);
    EXPECT_EQ(edgeRow[2], 0xdeadbeefu);
}

TEST(VeltraneEdgeMeasureTest, EnvelopeSpreadsByNeighbourWeights) {
    // Centre 100 in a field of 100, one neighbour 200 at distance 1 and one 0 at distance sqrt 8:
    // maximum (100 × 16384 + 100 × 12609) >> 14 = 176, minimum (100 × 16384 - 100 × 5707) >> 14
    // = 65.
    std::vector<uint32_t> window(25, 100);
    // This is pixel (3, 2), just right of the centre (2, 2), and window[0] sits at offset (-2,
    // -2). Plain integers put 100 in channel 0 only, so the other channels are 0 in both results.
    window[2 * 5 + 3] = 200;
    window[0] = 0;
    std::vector<uint32_t> minimum(5, 7);
    std::vector<uint32_t> maximum(5, 7);
    GenericMeasure().ComputeEnvelopeRow({window.data(), 5}, 2, 1, minimum.data(), maximum.data());
    EXPECT_EQ(minimum[2], 65u);
    EXPECT_EQ(maximum[2], 176u);
}

TEST(VeltraneEdgeMeasureTest, FlatWindowHasNoEdgesAndACollapsedEnvelope) {
    // Each channel holds a different constant, so any mix-up of channels changes the word.
    std::vector<uint32_t> window(25, 0x00a0b0c0u);
    std::vector<uint32_t> edges(5, 1);
    std::vector<uint32_t> minimum(5, 0);
    std::vector<uint32_t> maximum(5, 0);
    const VeltraneEdgeMeasure measure = GenericMeasure();
    measure.ComputeEdgeRow({window.data(), 5}, 2, 3, edges.data());
    measure.ComputeEnvelopeRow({window.data(), 5}, 2, 3, minimum.data(), maximum.data());
    EXPECT_EQ(edges[2], 0u);
    EXPECT_EQ(minimum[2], 0x00a0b0c0u);
    EXPECT_EQ(maximum[2], 0x00a0b0c0u);
}
