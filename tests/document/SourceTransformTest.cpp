/*
 * Tests the geometry of SourceTransform without any image file: a relative crop turned into
 * pixels, reset for a new image, snapping turns to quarter turns, output size, orientation index
 * and hash. Each test builds a new transform, gives it a size with ResetForImage where pixels
 * matter, and checks the getters.
 */
#include "document/SourceTransform.h"

#include <gtest/gtest.h>

namespace {

// One crop conversion: image size, relative crop, expected pixel rectangle, and the reason shown
// when it fails.
struct CropCase {
    int width;
    int height;
    IxaRectF crop;
    IxaRect expected;
    const char* why;
};

// Position and size are each rounded to the nearest pixel, then clamped into the image. 0.26 of 10
// gives 3 for both x and width. In the 3001 case x and width both round to 1501, and the width is
// cut to 3001 - 1501 = 1500. A start rounding to 100 is pulled back to 99, an empty size grows to
// one pixel, and a negative start clamps to 0.
TEST(SourceTransform, CropToPixelsStaysInsideTheImage) {
    const CropCase cases[] = {
        {100, 50, {0.1f, 0.1f, 0.3f, 0.4f}, {10, 5, 30, 20}, "plain crop"},
        {100, 50, {0.0f, 0.0f, 1.0f, 1.0f}, {0, 0, 100, 50}, "whole image"},
        {3001,
         10,
         {0.5f, 0.0f, 0.5f, 1.0f},
         {1501, 0, 1500, 10},
         "x and width rounded up separately would pass the right edge"},
        {100,
         100,
         {0.9999f, 0.9999f, 0.5f, 0.5f},
         {99, 99, 1, 1},
         "a start rounding to the width keeps the last pixel"},
        {100, 100, {0.2f, 0.3f, 0.001f, 0.0f}, {20, 30, 1, 1}, "at least one pixel"},
        {100, 100, {-0.5f, -0.2f, 2.0f, 2.0f}, {0, 0, 100, 100}, "outside the image"},
        {10, 10, {0.26f, 0.34f, 0.26f, 0.34f}, {3, 3, 3, 3}, "each edge rounded to nearest"},
    };
    for (const CropCase& c : cases) {
        SourceTransform transform;
        transform.ResetForImage(c.width, c.height);
        transform.SetCrop(ImageRectF::FromRelative(c.crop));
        EXPECT_EQ(transform.GetPixelCrop(), c.expected) << c.why;
        // Any set crop counts as valid, even one covering or exceeding the image.
        EXPECT_TRUE(transform.GetCrop().valid) << c.why;
    }
}

// The orientation is set before the reset to show the reset clears it too. The crop becomes the
// whole image, not valid, with relative width 1.
TEST(SourceTransform, ResetForImageTakesTheWholeImageUncropped) {
    SourceTransform transform;
    transform.SetOrientation(90.0f, true);
    transform.ResetForImage(40, 30);
    EXPECT_EQ(transform.GetPixelCrop(), IxaRect(0, 0, 40, 30));
    EXPECT_FALSE(transform.GetCrop().valid);
    EXPECT_EQ(transform.GetCrop().rect.width, 1.0f);
    EXPECT_FALSE(transform.GetFlip());
    EXPECT_EQ(transform.GetRotation(), 0.0f);
}

// Rotate adds the turn, rounds to the nearest quarter turn and wraps into 0..270. 45 rounds up to
// 90 while 44 stays at 0, -46 becomes -90 and so 270, and 720 adds nothing.
TEST(SourceTransform, TurnsSnapToQuarterTurnsClockwise) {
    struct Case {
        float start;
        float turn;
        float expected;
    };
    const Case cases[] = {{0, -90, 270}, {0, 450, 90}, {0, 44, 0},      {0, 45, 90},
                          {0, 135, 180}, {270, 90, 0}, {90, -180, 270}, {180, 720, 180},
                          {0, -44, 0},   {0, -46, 270}};
    for (const Case& c : cases) {
        SourceTransform transform;
        transform.SetOrientation(c.start, false);
        transform.Rotate(c.turn);
        EXPECT_EQ(transform.GetRotation(), c.expected) << c.start << " + " << c.turn;
        // The quarter turn count is the snapped angle divided by 90, from 0 to 3.
        EXPECT_EQ(transform.GetQuarterTurns(), static_cast<int>(c.expected) / 90);
    }
}

// The 30x20 crop becomes 20x30 at 90 and 270 degrees, flipped or not. The orientation index is the
// quarter turn count, plus 4 when flipped, giving 0..7.
TEST(SourceTransform, OutputSizeExchangesUnderOddTurnsAndOrientationCountsMirrors) {
    SourceTransform transform;
    transform.ResetForImage(100, 50);
    transform.SetCrop(ImageRectF::FromRelative(IxaRectF(0.1f, 0.1f, 0.3f, 0.4f)));
    const struct {
        float degrees;
        bool flip;
        int width;
        int height;
        int orientation;
    } cases[] = {{0, false, 30, 20, 0},   {90, false, 20, 30, 1}, {180, false, 30, 20, 2},
                 {270, false, 20, 30, 3}, {0, true, 30, 20, 4},   {90, true, 20, 30, 5},
                 {180, true, 30, 20, 6},  {270, true, 20, 30, 7}};
    for (const auto& c : cases) {
        transform.SetOrientation(c.degrees, c.flip);
        int width = 0;
        int height = 0;
        transform.GetOutputSize(width, height);
        EXPECT_EQ(width, c.width) << c.degrees << " " << c.flip;
        EXPECT_EQ(height, c.height) << c.degrees << " " << c.flip;
        EXPECT_EQ(transform.GetOrientation(), c.orientation);
    }
}

// Transforms with different sizes and crops hash alike, so the hash ignores both. Flipping b, or
// then turning a, makes the hashes differ.
TEST(SourceTransform, HashTellsMirrorsAndTurnsApartButIgnoresTheCrop) {
    SourceTransform a;
    SourceTransform b;
    a.ResetForImage(10, 10);
    b.ResetForImage(20, 20);
    b.SetCrop(ImageRectF::FromRelative(IxaRectF(0.5f, 0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(a.GetHash(), b.GetHash());
    b.SetOrientation(0.0f, true);
    EXPECT_NE(a.GetHash(), b.GetHash());
    a.SetOrientation(90.0f, true);
    EXPECT_NE(a.GetHash(), b.GetHash());
}

} // namespace
