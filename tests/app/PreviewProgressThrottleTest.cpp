/*
 * Tests the throttle that decides which render progress ticks the preview acts on. Each case feeds
 * a fresh throttle ticks of overall progress and output progress for an image of rowCount rows. It
 * checks whether each tick acts and how many rows it reports to draw, with -1 for none.
 */
#include "app/PreviewProgressThrottle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Tick {
    float progress;
    float outputProgress;
    bool act;
    // -1 means the tick reports no rows to draw.
    int rows;
};

struct ThrottleCase {
    const char* name;
    int rowCount;
    std::vector<Tick> ticks;
};

// With 240 rows the output is worth drawing again after more than 24 rows, a tenth of the
// image; with 192 rows after more than an eighth. The fractions are exact in binary.
const ThrottleCase kCases[] = {
    {"steps of a thirty-second act every second tick",
     240,
     {{1 / 32.0f, 1 / 32.0f, true, 7},
      {2 / 32.0f, 2 / 32.0f, false, -1},
      {3 / 32.0f, 3 / 32.0f, true, -1},
      {4 / 32.0f, 4 / 32.0f, false, -1},
      {5 / 32.0f, 5 / 32.0f, true, 37}}},
    {"a step of exactly 24 rows is small, two of them are not",
     192,
     {{0.125f, 0.125f, true, 24},
      {0.25f, 0.25f, false, -1},
      {0.375f, 0.375f, true, 72},
      {0.5f, 0.5f, true, -1},
      {0.625f, 0.625f, false, -1},
      {0.75f, 0.75f, true, 144}}},
    {"larger steps act on every tick",
     240,
     {{0.125f, 0.125f, true, 30}, {0.25f, 0.25f, true, 60}, {0.375f, 0.375f, true, 90}}},
    {"rows wait for more than 24 rows of output",
     240,
     {{0.25f, 1 / 32.0f, true, 7},
      {0.5f, 2 / 32.0f, true, -1},
      {0.75f, 4 / 32.0f, true, -1},
      {0.875f, 5 / 32.0f, true, 37},
      {1.0f, 1.0f, true, 240}}},
    {"without rows only the first tick and every second one act",
     0,
     {{0.5f, 0.5f, true, 0}, {0.75f, 0.75f, false, -1}, {1.0f, 1.0f, true, -1}}},
};

// In the first case, 1/32 of 240 rows is 7.5, reported as 7. At 5/32 the output is 37.5, reported
// as 37, which is 30 rows past the last report and so more than 24.
TEST(PreviewProgressThrottleTest, ActsOnTheTicksWorthShowing) {
    for (const ThrottleCase& c : kCases) {
        // A throttle keeps state between ticks, so each case starts with a new one.
        PreviewProgressThrottle throttle;
        int index = 0;
        for (const Tick& tick : c.ticks) {
            const PreviewProgressThrottle::Step step =
                throttle.Tick(tick.progress, tick.outputProgress, c.rowCount);
            EXPECT_EQ(step.act, tick.act) << c.name << ", tick " << index;
            EXPECT_EQ(step.rows, tick.rows) << c.name << ", tick " << index;
            ++index;
        }
    }
}

} // namespace
