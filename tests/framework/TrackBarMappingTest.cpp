/*
 * Tests the mapping between a track position (0 to 128) and a value in a min..max range. The
 * mapping is linear up to a range of 1000 and blends into a power curve for wider ranges. The
 * tests also cover the inverse mapping back to a position and how FitPopupLeft keeps a popup's
 * left edge on the display. CurveModel repeats the curve's formula so the wide-range results can
 * be checked at many positions.
 */
#include "framework/TrackBarMapping.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The curve for wide ranges, written out once more from its definition.
double CurveModel(double t, double range) {
    // w is the curve's weight: 0 at range 1000, 0.5 at 2000 and capped at 1 from 3000 up.
    const double w = std::fmin((range - 1000.0) / 2000.0, 1.0);
    // e equals range to the power -0.4, about 0.041 for a range of 3000, so it shrinks as the
    // range grows.
    const double e = std::pow(range, 0.6) / range;
    // p is chosen so that the curve passes through e at t = 0.65. Then 0.65^p = 0.65e/(1.3-e), and
    // each of the two terms below comes to 0.65e/1.3.
    const double p = std::log(0.65 * e / (1.3 - e)) / std::log(0.65);
    double o = std::pow(t, p) * (1.0 - e / 1.3) + t * e / 1.3;
    o = std::fmin(std::fmax(o, 0.0), 1.0);
    // Moves the linear value t toward the curve by the weight w, then scales to the range, so w =
    // 0 gives the plain linear value.
    return range * (t + (o - t) * w);
}

TEST(TrackBarMappingTest, ValuesAtPositions) {
    struct Case {
        double min, max, position, expected, tolerance;
    };
    // Halfway (position 64) over 0..3000 gives about 52.7 rather than 1500, so most of the track
    // covers small values. Ends are exact, and positions outside 0..128 are clamped to min and
    // max.
    const Case cases[] = {
        {0, 100, 64, 50, 1e-12}, // linear
        {0, 100, 32, 25, 1e-12},      {10, 20, 64, 15, 1e-12},
        {0, 1000, 64, 500, 1e-12},                                // still linear at 1000
        {0, 3000, 64, 52.7, 0.05},                                // the full curve
        {0, 3000, 112, 959.4, 0.05},  {0, 2000, 64, 520.9, 0.05}, // half-way blend
        {0, 100000, 64, 404.5, 0.05}, {0, 3000, 0, 0, 0},
        {0, 3000, 128, 3000, 0},      {5, 3005, -3, 5, 0},
        {5, 3005, 200, 3005, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TrackValueFromPosition(c.position, c.min, c.max), c.expected, c.tolerance)
            << c.min << ".." << c.max << " at " << c.position;
    }
}

TEST(TrackBarMappingTest, WideRangesFollowTheCurveEverywhere) {
    const double ranges[] = {1500, 2000, 3000, 38400, 1000000};
    for (double range : ranges) {
        // Positions 1, 8, ... 127. The tolerance grows with the range because the values do.
        for (int position = 1; position < kTrackPositions; position += 7) {
            EXPECT_NEAR(TrackValueFromPosition(position, 100, 100 + range),
                        100 + CurveModel(position / 128.0, range), 1e-9 * range)
                << range << " at " << position;
        }
    }
}

TEST(TrackBarMappingTest, PositionsOfTheEnds) {
    EXPECT_EQ(TrackPositionFromValue(100, 0, 100), 128);
    // A value within 5e-9 of an end still gives that end's position.
    EXPECT_EQ(TrackPositionFromValue(100 - 5e-9, 0, 100), 128);
    EXPECT_EQ(TrackPositionFromValue(5e-9, 0, 100), 0);
    EXPECT_EQ(TrackPositionFromValue(-3, 0, 100), 0);
}

TEST(TrackBarMappingTest, PositionFromValueInvertsTheMapping) {
    // Twelve halvings of 128 leave an interval of 1/32 position.
    const double ranges[][2] = {{0, 100}, {1, 3000}, {0, 2000}, {0, 100000}};
    for (const auto& range : ranges) {
        // The tolerance 1/64 is half the 1/32 interval the search leaves.
        for (double position = 0.7; position < 128; position += 9.3) {
            const double value = TrackValueFromPosition(position, range[0], range[1]);
            EXPECT_NEAR(TrackPositionFromValue(value, range[0], range[1]), position, 1.0 / 64)
                << range[1] << " at " << position;
        }
    }
}

TEST(TrackBarMappingTest, PopupsMoveOntoTheDisplay) {
    struct Case {
        int left, width, displayWidth, expected;
    };
    // The left edge is kept between 0 and displayWidth - width. For example, 1200 with width 128
    // on a 1280 display becomes 1152.
    const Case cases[] = {
        {100, 128, 1280, 100},   {-20, 128, 1280, 0}, {1200, 128, 1280, 1152},
        {1152, 128, 1280, 1152}, {0, 128, 1280, 0},   {1153, 128, 1280, 1152},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitPopupLeft(c.left, c.width, c.displayWidth), c.expected) << c.left;
    }
}

} // namespace
