/*
 * Tests the saved text of a window's placement: four fractions of the work area (x, y, width and
 * height) separated by semicolons, with an optional fifth word. ParseWindowPlacement scales the
 * fractions by the work area and adds its origin. It rejects text that is malformed, not finite,
 * not positive in size, or whose top corners are both off every screen in the list.
 * FormatWindowPlacement goes the other way, with four decimals and a point as separator whatever
 * the locale.
 */
#include "framework/WindowPlacement.h"
#include "support/GermanLocale.h"

#include <gtest/gtest.h>

namespace {

// The work area is shorter than the screen, so the vertical fractions scale by 1170 and not 1200.
const wxRect kWorkArea(0, 0, 1600, 1170);
const std::vector<wxRect> kOneScreen = {wxRect(0, 0, 1600, 1200)};

TEST(WindowPlacementTest, FractionsOfTheWorkAreaGiveTheRectangle) {
    const auto placement =
        ParseWindowPlacement("0.1000;0.1000;0.5000;0.5000", kWorkArea, kOneScreen);
    ASSERT_TRUE(placement);
    // 0.1 × 1600 = 160, 0.1 × 1170 = 117, 0.5 × 1600 = 800 and 0.5 × 1170 = 585.
    EXPECT_EQ(placement->normal, wxRect(160, 117, 800, 585));
    EXPECT_FALSE(placement->maximized);
}

TEST(WindowPlacementTest, TheWorkAreaOriginIsAdded) {
    const wxRect shifted(100, 40, 1000, 500);
    const auto placement =
        ParseWindowPlacement("0.2500;0.5000;0.5000;0.2000", shifted, {wxRect(0, 0, 1200, 600)});
    ASSERT_TRUE(placement);
    // x = 100 + 0.25 × 1000 = 350, y = 40 + 0.5 × 500 = 290, width 0.5 × 1000 = 500, height 0.2 ×
    // 500 = 100.
    EXPECT_EQ(placement->normal, wxRect(350, 290, 500, 100));
}

TEST(WindowPlacementTest, AnyWordAfterTheNumbersMeansMaximised) {
    for (const char* text : {"0.1;0.1;0.5;0.5;Maximize", "0.1;0.1;0.5;0.5;yes"}) {
        const auto placement = ParseWindowPlacement(text, kWorkArea, kOneScreen);
        ASSERT_TRUE(placement) << text;
        EXPECT_TRUE(placement->maximized) << text;
        EXPECT_EQ(placement->normal, wxRect(160, 117, 800, 585)) << text;
    }
    // An empty fifth field after the last semicolon does not mean maximised.
    const auto trailing = ParseWindowPlacement("0.1;0.1;0.5;0.5;", kWorkArea, kOneScreen);
    ASSERT_TRUE(trailing);
    EXPECT_FALSE(trailing->maximized);
}

TEST(WindowPlacementTest, UnusableTextsRestoreNothing) {
    // Decimal commas are rejected here, and the German locale test below still writes points, so
    // saved text reads the same under any locale.
    const char* const texts[] = {
        "",
        "0.1;0.1;0.5",            // three numbers
        "0.1;0.1;0.5;abc",        // not a number
        "0,1;0,1;0,5;0,5",        // decimal commas
        "nan;0.1;0.5;0.5",        // not finite
        "0.1;inf;0.5;0.5",        //
        "0.1;0.1;0;0.5",          // no width
        "0.1;0.1;0.5;-0.2",       // negative height
        "0.1;0.1;1e30;0.5",       // beyond any screen
        "3.0000;0.1000;0.5;0.5",  // on a screen that is gone
        "-0.9000;0.1000;0.5;0.5", // both top corners left of the screen
        "0.1000;-0.5000;0.5;0.5", // above the screen
    };
    for (const char* text : texts)
        EXPECT_FALSE(ParseWindowPlacement(text, kWorkArea, kOneScreen)) << text;
}

TEST(WindowPlacementTest, OneTopCornerOnADisplayIsEnough) {
    // Hanging off the left edge: the top-right corner is still on the screen.
    const auto placement =
        ParseWindowPlacement("-0.2000;0.1000;0.5000;0.5000", kWorkArea, kOneScreen);
    ASSERT_TRUE(placement);
    // -0.2 × 1600 = -320; with a width of 800 the top-right corner is at 480, which is on the
    // screen.
    EXPECT_EQ(placement->normal.GetTopLeft(), wxPoint(-320, 117));

    // A second screen to the right holds the window.
    const std::vector<wxRect> twoScreens = {wxRect(0, 0, 1600, 1200), wxRect(1600, 0, 1600, 1200)};
    // 1.2 × 1600 = 1920 lies only on the second screen, so the same text is valid with two screens
    // and rejected with one.
    EXPECT_TRUE(ParseWindowPlacement("1.2000;0.1;0.5;0.5", kWorkArea, twoScreens));
    EXPECT_FALSE(ParseWindowPlacement("1.2000;0.1;0.5;0.5", kWorkArea, kOneScreen));
}

TEST(WindowPlacementTest, FormatsFourDecimalsWithPointsAndTheMaximiseMark) {
    GermanLocale german;
    ASSERT_TRUE(german.Active()) << "the German locale is needed for this test";
    WindowPlacement placement;
    placement.normal = wxRect(160, 117, 800, 585);
    EXPECT_EQ(FormatWindowPlacement(placement, kWorkArea), "0.1000;0.1000;0.5000;0.5000");
    placement.maximized = true;
    EXPECT_EQ(FormatWindowPlacement(placement, kWorkArea), "0.1000;0.1000;0.5000;0.5000;Maximize");
    placement.normal = wxRect(100, 40, 10, 10);
    // (100 − 100) / 3 = 0 and 10 / 3 = 3.3333; fractions above 1 are written as they are.
    EXPECT_EQ(FormatWindowPlacement(placement, wxRect(100, 40, 3, 3)),
              "0.0000;0.0000;3.3333;3.3333;Maximize");
    // An empty work area gives empty text rather than a division by zero.
    EXPECT_EQ(FormatWindowPlacement(placement, wxRect(0, 0, 0, 0)), "");
}

TEST(WindowPlacementTest, EveryPixelOfAWorkAreaComesBackUnchanged) {
    // Four decimals do not hold 102 / 1024 exactly; the window must not creep at each start.
    const wxRect workArea(0, 0, 1280, 1024);
    const std::vector<wxRect> screen = {workArea};
    for (int top = 0; top < 1024; top += 7) {
        WindowPlacement placement;
        // Positions and sizes vary with top, so many different values make the round trip. For
        // example, 102 / 1024 is written as 0.0996, and 0.0996 × 1024 = 101.99, which only
        // rounding to the nearest pixel brings back to 102.
        placement.normal = wxRect(top % 1280, top, 1 + top % 700, 1 + top / 2);
        const auto restored =
            ParseWindowPlacement(FormatWindowPlacement(placement, workArea), workArea, screen);
        ASSERT_TRUE(restored) << top;
        EXPECT_EQ(restored->normal, placement.normal) << top;
    }
}

} // namespace
