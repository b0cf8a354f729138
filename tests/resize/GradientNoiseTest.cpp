#include "resize/GradientNoise.h"

#include "resize/DirectionTable.h"
#include "resize/VeltraneKernelTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

class GradientNoiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::thread worker([this] { directions_ = DirectionTable::Create(); });
        worker.join();
        kernels_ = VeltraneKernelTables::Create(7);
        ASSERT_TRUE(directions_ && kernels_);
    }

    int32_t Noise(int32_t x, int32_t y) const {
        return GradientNoise(x, y, *directions_, kernels_->Fade(), 7);
    }

    const DirectionTable::Direction& Entry(int32_t index) const { return directions_->At(index); }

    std::unique_ptr<DirectionTable> directions_;
    std::unique_ptr<VeltraneKernelTables> kernels_;
};

// Floor of v / 2, the arithmetic shift of (8192 × v) >> 14.
int64_t Half(int64_t v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

} // namespace

TEST_F(GradientNoiseTest, ZeroOnLatticePoints) {
    const int32_t points[][2] = {{0, 0},          {16384, 0},       {0, 16384},
                                 {-16384, 32768}, {163840, -49152}, {2147450880, 1073741824}};
    for (const auto& p : points) {
        EXPECT_EQ(Noise(p[0], p[1]), 0) << p[0] << "," << p[1];
    }
}

struct HalfwayCase {
    int32_t x;
    int32_t y;
    int32_t corner00;
    int32_t cornerAlong;
    bool alongX;
    const char* what;
};

TEST_F(GradientNoiseTest, HalfwayAlongAnEdgeMixesTwoCorners) {
    // Halfway between two lattice points the fade is 8192 and the far corners weigh nothing:
    // noise = (8192 × d_along >> 14) + (8192 × d00 >> 14) with d00 = g00 · (8192, 0) and
    // d_along = g_along · (-8192, 0) (or the same with y). Corner indexes: hash
    // 14629 × ix + 14633 × iy, wrapped to 32 bits, plus 14629 (x) or 14633 (y), modulo 4051
    // with negative remainders raised by 4051.
    const HalfwayCase cases[] = {
        {8192, 0, 0, 2476, true, "origin cell, along x"},
        {0, 8192, 0, 2480, false, "origin cell, along y"},
        {-40960, 0, 674, 3150, true, "ix = -3: hash -43887"},
        {1638408192, 2147467264, 2797, 1222, true, "hash wraps past 2^31"},
    };
    for (const HalfwayCase& c : cases) {
        const DirectionTable::Direction& g00 = Entry(c.corner00);
        const DirectionTable::Direction& along = Entry(c.cornerAlong);
        const int64_t d00 = Half(c.alongX ? g00.x : g00.y);
        const int64_t dAlong = Half(-(c.alongX ? along.x : along.y));
        EXPECT_EQ(Noise(c.x, c.y), Half(dAlong) + Half(d00)) << c.what;
    }
}

TEST_F(GradientNoiseTest, StaysWithinTheGradientRange) {
    for (int32_t y = -40000; y < 40000; y += 1237) {
        for (int32_t x = -40000; x < 40000; x += 977) {
            const int32_t noise = Noise(x, y);
            ASSERT_GE(noise, -2 * 16384) << x << "," << y;
            ASSERT_LE(noise, 2 * 16384) << x << "," << y;
        }
    }
}
