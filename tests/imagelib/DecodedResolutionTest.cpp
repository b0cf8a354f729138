/*
 * Checks ResolveResolution, which adjusts a resolution pair in place: a side below 1 or not a
 * number takes the other side, and when neither side qualifies both become 72.
 */
#include "imagelib/codecs/DecodedResolution.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(DecodedResolutionTest, ASideWithoutAWholePartTakesTheOther) {
    const double notANumber = std::nan("");
    struct Case {
        double x;
        double y;
        double expectedX;
        double expectedY;
    };
    // For example, 0.5 and 300 give 300 twice, and 1 and 0 give 1 twice.
    const Case cases[] = {
        {300, 150, 300, 150},
        {0, 0, 72, 72},
        {0.99, 0.5, 72, 72},
        {0, 300, 300, 300},
        {0.5, 300, 300, 300},
        {240, 0, 240, 240},
        {240, 0.75, 240, 240},
        {1, 0, 1, 1},
        {-0.5, 96, 96, 96},
        {notANumber, 150, 150, 150},
        {notANumber, notANumber, 72, 72},
    };
    for (const Case& c : cases) {
        double x = c.x;
        double y = c.y;
        ResolveResolution(x, y);
        EXPECT_DOUBLE_EQ(x, c.expectedX) << c.x << " " << c.y;
        EXPECT_DOUBLE_EQ(y, c.expectedY) << c.x << " " << c.y;
    }
}

} // namespace
