/*
 * Checks the integer and float rectangles and points: the default unset rectangle, equality,
 * growing by margins, strict intersection, and rounding and arithmetic of points.
 */
#include "imagelib/IxaRect.h"
#include "imagelib/IxaPoint.h"

#include <gtest/gtest.h>

namespace {

TEST(IxaRectTest, DefaultMeansNotSet) {
    // A width and height of -1 mark a rectangle that is not set.
    EXPECT_EQ(IxaRect(), IxaRect(0, 0, -1, -1));
    const IxaRectF f;
    EXPECT_EQ(f.x, 0.0f);
    EXPECT_EQ(f.y, 0.0f);
    EXPECT_EQ(f.width, -1.0f);
    EXPECT_EQ(f.height, -1.0f);
}

TEST(IxaRectTest, EqualityComparesAllFourFields) {
    const IxaRect r(1, 2, 3, 4);
    EXPECT_TRUE(r == IxaRect(1, 2, 3, 4));
    EXPECT_TRUE(r != IxaRect(9, 2, 3, 4));
    EXPECT_TRUE(r != IxaRect(1, 9, 3, 4));
    EXPECT_TRUE(r != IxaRect(1, 2, 9, 4));
    EXPECT_TRUE(r != IxaRect(1, 2, 3, 9));
}

TEST(IxaRectTest, InflateGrowsByEachMargin) {
    IxaRect r(10, 20, 30, 40);
    // Margins are left, top, right, bottom: x and y drop by 1 and 2, width grows by 1 + 3 and
    // height by 2 + 4.
    r.Inflate(1, 2, 3, 4);
    EXPECT_EQ(r, IxaRect(9, 18, 34, 46));
}

struct IntersectCase {
    IxaRect a, b, expected;
};

TEST(IxaRectTest, IntersectWithKeepsStrictOverlapOnly) {
    // Touching edges, no overlap and an unset side all give the all-zero rectangle. The last case
    // overlaps from 2147483640 to a's right edge, 2147483600 + 47 = INT_MAX, giving width 7
    // although b's right edge would pass INT_MAX.
    const IntersectCase cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}},  // shared edge
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}}, // corner overlap
        {{5, 5, 10, 10}, {0, 0, 10, 10}, {5, 5, 5, 5}}, // either order
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},   // inside
        {{0, 0, 10, 10}, {0, 10, 10, 5}, {0, 0, 0, 0}}, // shared bottom edge
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}}, // apart
        {{0, 0, 10, 10}, {}, {0, 0, 0, 0}},             // not set
        {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}},
        {{2147483600, 0, 47, 1}, {2147483640, 0, 100, 1}, {2147483640, 0, 7, 1}},
    };
    for (const auto& c : cases) {
        IxaRect r = c.a;
        r.IntersectWith(c.b);
        EXPECT_EQ(r, c.expected) << c.a.x << "," << c.a.y << " with " << c.b.x << "," << c.b.y;
        // Intersection returns the same result while leaving the rectangle unchanged.
        EXPECT_EQ(c.a.Intersection(c.b), c.expected);
    }
}

TEST(IxaRectFTest, IntersectWithKeepsStrictOverlapOnly) {
    IxaRectF r(0.0f, 0.0f, 1.0f, 1.0f);
    // The overlap runs from x 0.25 to 1 and from y 0 to 0.5.
    r.IntersectWith(IxaRectF(0.25f, -1.0f, 2.0f, 1.5f));
    EXPECT_EQ(r.x, 0.25f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.width, 0.75f);
    EXPECT_EQ(r.height, 0.5f);

    IxaRectF touching(0.0f, 0.0f, 1.0f, 1.0f);
    touching.IntersectWith(IxaRectF(1.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(touching.x, 0.0f);
    EXPECT_EQ(touching.y, 0.0f);
    EXPECT_EQ(touching.width, 0.0f);
    EXPECT_EQ(touching.height, 0.0f);
}

TEST(IxaPointTest, FromFloatRoundsToNearest) {
    struct Case {
        float x, y;
        int expectedX, expectedY;
    };
    const Case cases[] = {
        {1.4f, 1.6f, 1, 2}, {-1.4f, -1.6f, -1, -2}, {2.5f, -2.5f, 3, -3}, {0.0f, -0.4f, 0, 0}};
    for (const auto& c : cases) {
        const IxaPoint p{IxaPointF(c.x, c.y)};
        EXPECT_EQ(p.x, c.expectedX) << c.x;
        EXPECT_EQ(p.y, c.expectedY) << c.y;
    }
}

TEST(IxaPointFTest, DifferenceAndScaling) {
    const IxaPointF p = IxaPointF(5.0, 7.5) - IxaPointF(1.0f, 2.5f);
    EXPECT_EQ(p.x, 4.0f);
    EXPECT_EQ(p.y, 5.0f);
    const IxaPointF scaled = p * 0.5f;
    EXPECT_EQ(scaled.x, 2.0f);
    EXPECT_EQ(scaled.y, 2.5f);
    // Doubles are stored in single precision.
    const IxaPointF narrowed(0.1, 1e-50);
    EXPECT_EQ(narrowed.x, 0.1f);
    // 1e-50 is below the smallest float and becomes 0.
    EXPECT_EQ(narrowed.y, 0.0f);
    const IxaPointF fromInts(3, -4);
    EXPECT_EQ(fromInts.x, 3.0f);
    EXPECT_EQ(fromInts.y, -4.0f);
}

} // namespace
