/*
 * Pins down how a value maps to a slider position from 0 to 100 for a given maximum, how a
 * position maps back, and how far apart the ticks stand.
 */
#include "app/ValueSliderScale.h"

#include <gtest/gtest.h>

TEST(ValueSliderScaleTest, PositionTruncatesTheShareOfTheMaximum) {
    struct Case {
        double value;
        double max;
        int position;
    } cases[] = {
        {2.5, 5.0, 50},  {5.0, 5.0, 100},
        {0.0, 10.0, 0},  {0.7f, 1.0, 69}, // the setting's float 0.7 lies just below 0.7
        {3.3, 10.0, 33}, {99.9, 100.0, 99},
        {1.0, 3.0, 33},  {7.0, 0.0, 0}, // no maximum: no division
        {7.0, -5.0, 0},
    };
    // Positions truncate rather than round: 99.9 of 100 gives 99, and a maximum of zero or below
    // gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(SliderPositionFromValue(c.value, c.max), c.position)
            << c.value << " of " << c.max;
}

TEST(ValueSliderScaleTest, ValueFromPositionUsesTheWholeMaximum) {
    struct Case {
        int position;
        double max;
        double value;
    } cases[] = {
        {50, 5.0, 2.5}, {37, 10.0, 3.7}, {100, 100.0, 100.0}, {33, 10.9, 3.3}, {0, 5.0, 0.0},
    };
    // The expected 3.3 for 33 of 10.9 matches 33 hundredths of 10, not of 10.9, which would be
    // about 3.6.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SliderValueFromPosition(c.position, c.max), c.value)
            << c.position << " of " << c.max;
}

TEST(ValueSliderScaleTest, TicksEveryHundredthOfTheMaximumButNoCloserThanFive) {
    struct Case {
        double max;
        int step;
    } cases[] = {
        {5.0, 20}, {10.0, 10}, {100.0, 5}, {30.0, 5}, {15.0, 6}, {1.0, 100}, {0.0, 5},
    };
    // The step is 100 over the maximum, truncated, at least 5: 15 gives 6.67 so 6, 30 gives 3.3 so
    // 5, and 0 gives 5.
    for (const Case& c : cases)
        EXPECT_EQ(SliderTickStep(c.max), c.step) << "max " << c.max;
}
