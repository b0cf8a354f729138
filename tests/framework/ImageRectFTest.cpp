/*
 * Checks ImageRectF's orientation mapping against an independent pixel model written here.
 * TurnClockwise, TurnCounterClockwise and Mirror move single pixels. ModelTurnThenMirror applies
 * them to a box's four corners and takes their bounding box. The tests compare that box with
 * MapOrientation for pixel and relative rectangles, turn counts from -5 to 5, both flip settings
 * and round trips. OrientationOfTurns and MapOrientationPoint are checked against the same model,
 * with rows 0 to 3 as counter-clockwise turns and rows 4 to 7 adding a mirror.
 */
#include "framework/ImageRectF.h"
#include "framework/Orientation.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Pixel {
    long x;
    long y;
};

// An independent model of the shown image: pixels turned one quarter turn
// clockwise in a w x h image land in an h x w image; a mirror flips x.
Pixel TurnClockwise(Pixel p, long height) {
    // Worked: in a 7 x 4 image, pixel (0,0) goes to (3,0), the top right of the 4 x 7 result.
    return {height - 1 - p.y, p.x};
}
Pixel TurnCounterClockwise(Pixel p, long width) {
    // Worked: in a 7 x 4 image, pixel (0,0) goes to (0,6), the bottom left of the 4 x 7 result.
    return {p.y, width - 1 - p.x};
}
Pixel Mirror(Pixel p, long width) {
    return {width - 1 - p.x, p.y};
}

// A box in whole pixels: x and y of its top-left pixel, with width and height counting pixels, so
// its last column is x + width - 1.
struct Box {
    long x, y, width, height;
    bool operator==(const Box& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "{" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << "}";
}

// The box of every pixel of `box` after `turns` clockwise quarter turns of a
// w x h image (taken modulo 4), then a mirror when `flip` is set.
Box ModelTurnThenMirror(Box box, long w, long h, int turns, bool flip) {
    // Only the corners need mapping, because quarter turns and mirrors keep the box axis-aligned.
    std::vector<Pixel> corners = {{box.x, box.y},
                                  {box.x + box.width - 1, box.y},
                                  {box.x, box.y + box.height - 1},
                                  {box.x + box.width - 1, box.y + box.height - 1}};
    // Reduces turns to 0 to 3 even when negative: -1 gives ((-1 % 4) + 4) % 4 = 3.
    for (int i = 0; i < ((turns % 4) + 4) % 4; ++i) {
        for (Pixel& p : corners)
            p = TurnClockwise(p, h);
        // Each turn swaps the image's width and height, so later turns and the mirror use the
        // turned size.
        std::swap(w, h);
    }
    if (flip) {
        for (Pixel& p : corners)
            p = Mirror(p, w);
    }
    long minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Pixel& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // One is added back because the extent from min to max counts both end pixels.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Truncates each float toward zero so whole-pixel results compare exactly; a relative rectangle's
// fractions would be lost here.
Box BoxOf(const ImageRectF& r) {
    return {static_cast<long>(r.rect.x), static_cast<long>(r.rect.y),
            static_cast<long>(r.rect.width), static_cast<long>(r.rect.height)};
}

ImageRectF PixelRect(const Box& b) {
    return ImageRectF::FromPixels(IxaRectF(static_cast<float>(b.x), static_cast<float>(b.y),
                                           static_cast<float>(b.width),
                                           static_cast<float>(b.height)));
}

// MapOrientation writes its result into the first argument; this wrapper returns it by value.
ImageRectF Mapped(const ImageRectF& r, unsigned w, unsigned h, int turns, bool flip) {
    ImageRectF out;
    r.MapOrientation(out, w, h, turns, flip);
    return out;
}

void ExpectNumbers(const ImageRectF& r, float x, float y, float width, float height) {
    EXPECT_FLOAT_EQ(r.rect.x, x);
    EXPECT_FLOAT_EQ(r.rect.y, y);
    EXPECT_FLOAT_EQ(r.rect.width, width);
    EXPECT_FLOAT_EQ(r.rect.height, height);
}

// MapsLikeTurningThenMirroring uses a 10 x 5 image, which holds every box. RoundTrips uses the 7 x
// 4 one, which the 10 x 5 box does not fit.
const Box kBoxes[] = {{0, 0, 10, 5}, {3, 1, 1, 1}, {0, 0, 7, 4}, {2, 1, 4, 2}, {6, 3, 1, 1}};
constexpr long kWidth = 7;
constexpr long kHeight = 4;

TEST(ImageRectFTest, ConstructionAndSetting) {
    const ImageRectF unset;
    EXPECT_EQ(unset.kind, ImageRectF::kPixels);
    EXPECT_FALSE(unset.valid);
    // A default rectangle counts in pixels, is not valid and has width and height -1.
    EXPECT_EQ(BoxOf(unset), (Box{0, 0, -1, -1}));
    const ImageRectF relative = ImageRectF::MakeEmptyRelative();
    EXPECT_EQ(relative.kind, ImageRectF::kRelative);
    EXPECT_FALSE(relative.valid);
    EXPECT_EQ(BoxOf(relative), (Box{0, 0, -1, -1}));

    const ImageRectF fromRelative = ImageRectF::FromRelative(IxaRectF(0.25f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(fromRelative.kind, ImageRectF::kRelative);
    EXPECT_TRUE(fromRelative.valid);
    EXPECT_EQ(fromRelative.rect.x, 0.25f);
    EXPECT_EQ(fromRelative.rect.height, 0.25f);
    EXPECT_EQ(ImageRectF::FromPixels(IxaRectF(1, 2, 3, 4)).kind, ImageRectF::kPixels);

    ImageRectF set = ImageRectF::MakeEmptyRelative();
    // SetRect marks the rectangle valid but keeps the relative kind it was made with.
    set.SetRect(IxaRectF(1, 2, 3, 4));
    EXPECT_TRUE(set.valid);
    EXPECT_EQ(set.kind, ImageRectF::kRelative) << "the kind is kept";
    ImageRectF copy;
    copy = set;
    EXPECT_EQ(copy.kind, ImageRectF::kRelative);
    EXPECT_TRUE(copy.valid);
    EXPECT_EQ(BoxOf(copy), (Box{1, 2, 3, 4}));
}

TEST(ImageRectFTest, WorkedExamples) {
    // Worked: turning a 100 x 50 image clockwise sends corner (0,0) to (49,0) and (9,4) to (45,9),
    // so the box becomes {45, 0, 5, 10} in the 50 x 100 result.
    const ImageRectF turned = Mapped(PixelRect({0, 0, 10, 5}), 100, 50, 1, false);
    EXPECT_EQ(BoxOf(turned), (Box{45, 0, 5, 10}));
    EXPECT_EQ(turned.kind, ImageRectF::kPixels);
    EXPECT_TRUE(turned.valid);

    const ImageRectF mirrored =
        Mapped(ImageRectF::FromRelative(IxaRectF(0, 0, 0.5f, 1)), 100, 50, 0, true);
    // The relative left half, mirrored, becomes the right half, and its numbers stay fractions of
    // the size.
    ExpectNumbers(mirrored, 0.5f, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(mirrored.kind, ImageRectF::kPixels) << "the result always counts in pixels";
    EXPECT_TRUE(mirrored.valid);
}

TEST(ImageRectFTest, RowOfTurnsAndFlip) {
    struct Case {
        int turns;
        Orientation plain;
    };
    // t clockwise quarter turns are (4 - t) counter-clockwise ones, rows 0-3.
    const Case cases[] = {{0, 0}, {1, 3},  {2, 2},  {3, 1},  {4, 0},
                          {5, 3}, {-1, 1}, {-2, 2}, {-3, 3}, {-5, 1}};
    // Counts outside 0 to 3 reduce to the same rows: 5 gives row 3 like 1, and -5 gives row 1 like
    // -1; a flip adds 4.
    for (const Case& c : cases) {
        EXPECT_EQ(OrientationOfTurns(c.turns, false), c.plain) << c.turns;
        EXPECT_EQ(OrientationOfTurns(c.turns, true), c.plain + 4) << c.turns;
    }
}

TEST(ImageRectFTest, EveryTableRowHasItsDescribedEffect) {
    // Row k (0-3) turns k quarter turns counter-clockwise; row k + 4 then mirrors.
    for (Orientation row = 0; row < kOrientationCount; ++row) {
        // Every pixel of the 7 x 4 image is checked for every row, so a single wrong coordinate
        // shows up.
        for (long y = 0; y < kHeight; ++y) {
            for (long x = 0; x < kWidth; ++x) {
                Pixel expected = {x, y};
                long w = kWidth, h = kHeight;
                for (int i = 0; i < row % 4; ++i) {
                    expected = TurnCounterClockwise(expected, w);
                    std::swap(w, h);
                }
                if (row >= 4)
                    expected = Mirror(expected, w);
                // w and h now hold the size after the row's turns, and those turned dimensions are
                // what MapOrientationPoint is given.
                const OrientedPoint got = MapOrientationPoint(row, {x, y}, w, h);
                EXPECT_EQ(got.x, expected.x) << "row " << row << " at " << x << "," << y;
                EXPECT_EQ(got.y, expected.y) << "row " << row << " at " << x << "," << y;
            }
        }
    }
}

TEST(ImageRectFTest, MapsLikeTurningThenMirroring) {
    for (const Box& box : kBoxes) {
        for (int turns = -5; turns <= 5; ++turns) {
            for (bool flip : {false, true}) {
                // The 10 x 5 image holds every box, so all model corners stay inside the image.
                const ImageRectF mapped = Mapped(PixelRect(box), 10, kHeight + 1, turns, flip);
                EXPECT_EQ(BoxOf(mapped), ModelTurnThenMirror(box, 10, kHeight + 1, turns, flip))
                    << box << " turns " << turns << " flip " << flip;
            }
        }
    }
}

TEST(ImageRectFTest, RoundTrips) {
    for (const Box& box : kBoxes) {
        // Only boxes that lie inside the 7 x 4 image take part.
        if (box.x + box.width > kWidth || box.y + box.height > kHeight)
            continue;
        for (int turns = 0; turns < 4; ++turns) {
            const bool odd = (turns & 1) != 0;
            // An odd number of turns swaps the shown image's width and height.
            const unsigned shownW = odd ? kHeight : kWidth;
            const unsigned shownH = odd ? kWidth : kHeight;

            // Without the mirror, 4 - t turns undo t.
            const ImageRectF turned = Mapped(PixelRect(box), kWidth, kHeight, turns, false);
            EXPECT_EQ(BoxOf(Mapped(turned, shownW, shownH, 4 - turns, false)), box)
                << box << " turns " << turns;

            // With the mirror, the mapping is its own inverse.
            const ImageRectF mirrored = Mapped(PixelRect(box), kWidth, kHeight, turns, true);
            EXPECT_EQ(BoxOf(Mapped(mirrored, shownW, shownH, turns, true)), box)
                << box << " turns " << turns << " mirrored";

            // The document stores "mirror, then t clockwise"; (4 - t, flip) on
            // the shown image gives back the stored rectangle.
            for (bool flip : {false, true}) {
                // Worked: flipping without turns maps x to 6 - x in the 7-wide image, so box
                // {2,1,4,2} becomes {1,1,4,2} before the turns are applied.
                Box shown = flip ? ModelTurnThenMirror(box, kWidth, kHeight, 0, true) : box;
                shown = ModelTurnThenMirror(shown, kWidth, kHeight, turns, false);
                EXPECT_EQ(BoxOf(Mapped(PixelRect(shown), shownW, shownH, 4 - turns, flip)), box)
                    << box << " stored with turns " << turns << " flip " << flip;
            }
        }
    }
}

TEST(ImageRectFTest, RelativeRectanglesScaleByTheTargetSize) {
    // A quarter of a 200 x 100 image at its top right, turned clockwise: the
    // bottom right quarter of the 100 x 200 result.
    const ImageRectF turned =
        Mapped(ImageRectF::FromRelative(IxaRectF(0.5f, 0, 0.5f, 0.5f)), 200, 100, 1, false);
    // Worked: pixels x 100 to 199, y 0 to 49 of the 200 x 100 image land at x 50 to 99, y 100 to
    // 199 of the 100 x 200 one, which is 0.5, 0.5, 0.5, 0.5.
    ExpectNumbers(turned, 0.5f, 0.5f, 0.5f, 0.5f);

    // Corners are truncated toward zero before mapping: 0.33 of 10 pixels
    // starts at pixel 3, and the last pixel 3.3 + 3.3 - 1 = 5.6 is pixel 5.
    const ImageRectF truncated =
        Mapped(ImageRectF::FromRelative(IxaRectF(0.33f, 0, 0.33f, 1)), 10, 1, 0, false);
    EXPECT_FLOAT_EQ(truncated.rect.x, 0.3f);
    // Pixels 3 to 5 are three of the ten, hence the width of 0.3.
    EXPECT_FLOAT_EQ(truncated.rect.width, 0.3f);
}

TEST(ImageRectFTest, NotValidRectanglesAreMappedAndStayNotValid) {
    // Built with a kind but never passed to SetRect, so valid stays false while rect holds
    // numbers.
    ImageRectF notValid(ImageRectF::kPixels);
    notValid.rect = IxaRectF(2, 1, 3, 2);
    const ImageRectF mapped = Mapped(notValid, kWidth, kHeight, 2, false);
    EXPECT_FALSE(mapped.valid);
    // The numbers are mapped just as a valid rectangle's would be; only the flag stays false.
    EXPECT_EQ(BoxOf(mapped), ModelTurnThenMirror({2, 1, 3, 2}, kWidth, kHeight, 2, false));
    // An empty relative rectangle, -1 by -1, likewise comes out not valid.
    EXPECT_FALSE(Mapped(ImageRectF::MakeEmptyRelative(), kWidth, kHeight, 1, true).valid);
}

} // namespace
