/*
 * Checks the selection geometry helpers against fixed numbers. It covers where the eight handles
 * are drawn and where they can be hit, what a point hits, and how rectangles are spanned between
 * two points and pushed back inside a bound. It also reads back the pixels of the dashed outline
 * and the handles, drawn normally and while dragging.
 */
#include "framework/SelectionGeometry.h"
#include "imagelib/IxaImage.h"

#include <gtest/gtest.h>

namespace {

// Its right column is 10 + 100 - 1 = 109 and its bottom row is 20 + 50 - 1 = 69, which the handle
// centres below use.
const IxaRect kSelection(10, 20, 100, 50);

TEST(SelectionGeometryTest, HandlesSitOnTheCornersAndTheMiddlesOfTheEdges) {
    // Handles are numbered left to right, top to bottom: 0 to 2 along the top, 3 and 4 on the
    // sides, 5 to 7 along the bottom.
    struct Case {
        int handle;
        IxaRect drawn;
    };
    // Centres: x 10, 10 + 99 / 2 = 59, 10 + 199 / 2 = 109; y 20, 20 + 49 / 2 = 44, 69.
    const Case cases[] = {
        {0, {7, 17, 7, 7}},   {1, {56, 17, 7, 7}}, {2, {106, 17, 7, 7}}, {3, {7, 41, 7, 7}},
        {4, {106, 41, 7, 7}}, {5, {7, 66, 7, 7}},  {6, {56, 66, 7, 7}},  {7, {106, 66, 7, 7}},
    };
    // Each drawn handle is 7 by 7 with its centre 3 pixels in, so handle 0, centred on (10, 20),
    // starts at (7, 17).
    for (const Case& c : cases)
        EXPECT_EQ(SelectionHandleRect(kSelection, c.handle, false), c.drawn) << c.handle;
    // For hitting, the edge handles run along the edge between the corners.
    EXPECT_EQ(SelectionHandleRect(kSelection, 1, true), IxaRect(16, 13, 86, 14));
    // The hit band is 14 thick around the edge, x 3 to 16 around the left edge at 10, and runs
    // from y 26 to 61 along the 20 to 69 side.
    EXPECT_EQ(SelectionHandleRect(kSelection, 3, true), IxaRect(3, 26, 14, 36));
}

// A hit of 8 means the inside and -1 means nothing.
TEST(SelectionGeometryTest, HitTestingFindsTheHandleTheInsideOrNothing) {
    struct Case {
        int x, y, hit;
    };
    // (3, 45) and (115, 45) are the outer columns of the side bands (102 to 115 around x 109), and
    // (2, 20) and (117, 20) fall just outside them. (17, 27) lies past the left and top bands,
    // which end at x 16 and y 26, so it hits the inside.
    const Case cases[] = {
        {10, 20, 0}, {59, 20, 1},   {109, 20, 2}, {3, 45, 3},    {115, 45, 4},
        {10, 69, 5}, {59, 70, 6},   {109, 69, 7}, {50, 40, 8},   {17, 27, 8},
        {2, 20, -1}, {117, 20, -1}, {59, 12, -1}, {200, 40, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestSelection(kSelection, c.x, c.y), c.hit) << c.x << ", " << c.y;
}

// A side of 20 hides the edge handles and a side of 21 shows them, while corner handle 0 keeps its
// width of 7 on the small rectangle.
TEST(SelectionGeometryTest, SmallRectanglesShowOnlyTheirCornerHandles) {
    const IxaRect small(0, 0, 20, 20);
    const IxaRect large(0, 0, 21, 21);
    for (const int edge : {1, 3, 4, 6}) {
        EXPECT_EQ(SelectionHandleRect(small, edge, false).width, 0) << edge;
        EXPECT_EQ(SelectionHandleRect(large, edge, false).width, 7) << edge;
    }
    EXPECT_EQ(SelectionHandleRect(small, 0, false).width, 7);
    // A rectangle narrower than a handle gets narrower side handles for hitting.
    EXPECT_EQ(SelectionHandleRect(IxaRect(0, 0, 5, 50), 3, true).width, 9);
    // At 14 wide the side band reaches its full thickness of 14, while the 5-wide rectangle cuts
    // it to 9.
    EXPECT_EQ(SelectionHandleRect(IxaRect(0, 0, 14, 50), 3, true).width, 14);
}

// Both end points count: 10 to 14 is 5 wide. From (10, 10) to (6, 12) the rectangle starts at the
// smaller corner (6, 10) and measures 10 - 6 + 1 = 5 by 12 - 10 + 1 = 3.
TEST(SelectionGeometryTest, SpanRectIncludesBothCornersInAnyOrder) {
    EXPECT_EQ(SpanRect(IxaPoint(10, 10), IxaPoint(14, 10)).width, 5);
    const IxaRectF flipped = SpanRect(IxaPoint(10, 10), IxaPoint(6, 12));
    EXPECT_EQ(flipped.x, 6);
    EXPECT_EQ(flipped.y, 10);
    EXPECT_EQ(flipped.width, 5);
    EXPECT_EQ(flipped.height, 3);
}

// A rectangle that pokes out is shifted back, not shrunk: 95 + 10 passes 100, so x becomes 90, and
// (-3, -4) moves to (0, 0).
TEST(SelectionGeometryTest, MoveInsideKeepsTheSize) {
    const IxaRectF right = MoveInside(IxaRectF(95, 5, 10, 10), 100, 100);
    EXPECT_EQ(right.x, 90);
    EXPECT_EQ(right.width, 10);
    const IxaRectF left = MoveInside(IxaRectF(-3, -4, 10, 10), 100, 100);
    EXPECT_EQ(left.x, 0);
    EXPECT_EQ(left.y, 0);
    EXPECT_EQ(left.height, 10);
}

// Reads the low byte of the ARGB pixel; the fills below set all three channels alike, so one
// channel stands for the grey.
uint32_t Grey(const IxaImage& image, int x, int y) {
    return image.GetPixelArgb(x, y) & 0xFF;
}

// The canvas is filled with grey 100, so untouched pixels read 100, on dashes read 0 and off
// dashes read 255.
TEST(SelectionGeometryTest, TheOutlineIsDashedFourOnFourOff) {
    IxaImage canvas(20, 20, PF_RGB_24);
    canvas.FillRect(0, 0, 20, 20, 0xFF646464u, kDrawFilled);
    DrawSelectionOutline(canvas, IxaRect(2, 2, 10, 6), 0, false);
    // Top edge from x 2: black 2-5, white 6-9, black 10-11; the end is not drawn.
    const uint32_t top[] = {0, 0, 0, 0, 255, 255, 255, 255, 0, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Grey(canvas, 2 + i, 2), top[i]) << "x " << 2 + i;
    EXPECT_EQ(Grey(canvas, 12, 2), 100u);
    // The right edge starts its dashes at the phase plus the width: 10 % 8 = 2 on.
    EXPECT_EQ(Grey(canvas, 11, 3), 0u);
    EXPECT_EQ(Grey(canvas, 11, 4), 0u);
    EXPECT_EQ(Grey(canvas, 11, 5), 255u);
    EXPECT_EQ(Grey(canvas, 5, 5), 100u); // inside untouched

    // Another phase shifts the dashes.
    DrawSelectionOutline(canvas, IxaRect(2, 2, 10, 6), 5, false);
    EXPECT_EQ(Grey(canvas, 2, 2), 255u); // (0 + 5) % 8 = 5: off
    EXPECT_EQ(Grey(canvas, 5, 2), 0u);   // (3 + 5) % 8 = 0: on
}

// While dragging, on dashes are XORed with 255 instead of painted, and handle borders are XORed
// with 128, so an identical second draw would undo the first.
TEST(SelectionGeometryTest, WhileDraggingTheDashesInvert) {
    IxaImage canvas(20, 20, PF_RGB_24);
    canvas.FillRect(0, 0, 20, 20, 0xFF646464u, kDrawFilled);
    DrawSelectionOutline(canvas, IxaRect(2, 2, 10, 6), 0, true);
    EXPECT_EQ(Grey(canvas, 2, 2), 155u); // 100 xor 255
    EXPECT_EQ(Grey(canvas, 6, 2), 100u); // gaps stay as they were
    DrawSelectionHandles(canvas, IxaRect(2, 2, 30, 30));
    EXPECT_EQ(Grey(canvas, 5, 0), 100u ^ 128u); // right side of handle 0, (-1, -1, 7, 7)
    EXPECT_EQ(Grey(canvas, 0, 0), 100u);        // its inside
}

} // namespace
