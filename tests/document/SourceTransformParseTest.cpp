/*
 * Tests how SourceTransform turns crop text into a rectangle on a fixed 40x20 image, and how it
 * writes its state back as command line text. Each case resets a new transform, parses or sets a
 * crop, and flushes wxLog so ErrorRecorder sees any queued messages. It then checks the relative
 * crop and its pixel rectangle. Rejected text must log exactly one message and leave the earlier
 * crop unchanged. The command line text is checked twice, the second time under a German locale,
 * and must keep its decimal points.
 */
#include "document/SourceTransform.h"

#include "support/ErrorRecorder.h"
#include "support/GermanLocale.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <wx/log.h>

namespace {

constexpr int kImageWidth = 40;
constexpr int kImageHeight = 20;

// Text is x;y;width;height as fractions of the image. A crop past the edge is clipped: 0.1;0.2;5;5
// keeps width 1 - 0.1 = 0.9 and height 0.8, which on 40x20 is 4,4,36,16. Spaces around numbers are
// accepted, and the last case shows unit suffixes are read past.
TEST(SourceTransformParseTest, ReadsAndClipsRelativeRectangles) {
    const struct {
        const char* text;
        IxaRectF crop;
        IxaRect pixels;
    } cases[] = {
        {"0.5;0;0.75;1", {0.5f, 0.0f, 0.5f, 1.0f}, {20, 0, 20, 20}},
        {"0;0;1;1", {0.0f, 0.0f, 1.0f, 1.0f}, {0, 0, 40, 20}},
        {"0.25; 0.25 ;0.5;0.5", {0.25f, 0.25f, 0.5f, 0.5f}, {10, 5, 20, 10}},
        {"0.1;0.2;5;5", {0.1f, 0.2f, 0.9f, 0.8f}, {4, 4, 36, 16}},
        {"0.5cm;0;0.5%;1", {0.5f, 0.0f, 0.5f, 1.0f}, {20, 0, 20, 20}},
    };
    for (const auto& c : cases) {
        SourceTransform transform;
        transform.ResetForImage(kImageWidth, kImageHeight);
        ErrorRecorder recorder;
        transform.ParseCrop(c.text);
        // Flushes buffered log messages so the recorder holds them before the checks.
        wxLog::FlushActive();
        EXPECT_TRUE(recorder.errors.empty()) << c.text;
        ASSERT_TRUE(transform.GetCrop().valid) << c.text;
        EXPECT_FLOAT_EQ(transform.GetCrop().rect.x, c.crop.x) << c.text;
        EXPECT_FLOAT_EQ(transform.GetCrop().rect.y, c.crop.y) << c.text;
        EXPECT_FLOAT_EQ(transform.GetCrop().rect.width, c.crop.width) << c.text;
        EXPECT_FLOAT_EQ(transform.GetCrop().rect.height, c.crop.height) << c.text;
        EXPECT_EQ(transform.GetPixelCrop(), c.pixels) << c.text;
    }
}

// Each case starts from a crop of 0.25;0.5;0.5;0.5, pixels 10,10,20,10, so a rejected text can be
// seen to change nothing. The cases cover wrong field counts, a comma separator, non-numeric,
// empty, negative and non-finite fields, and crops with nothing left after clipping.
TEST(SourceTransformParseTest, BadTextsAreLoggedAndKeepTheOldCrop) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"0;0;1", "Invalid2 rectangle format (\"0;0;1\")"},
        {"0;0;1;1;1", "Invalid2 rectangle format (\"0;0;1;1;1\")"},
        {"", "Invalid2 rectangle format (\"\")"},
        {"0,5,0,1", "Invalid2 rectangle format (\"0,5,0,1\")"},
        {"a;b;c;d", "Invalid rectangle format (\"a;b;c;d\")"},
        {"0;0;;1", "Invalid rectangle format (\"0;0;;1\")"},
        {"-0.5;0;1;1", "Invalid rectangle format (\"-0.5;0;1;1\")"},
        {"0,5;0;1;1", "Invalid rectangle format (\"0,5;0;1;1\")"},
        {"inf;0;1;1", "Invalid rectangle format (\"inf;0;1;1\")"},
        // Nothing left after clipping.
        {"1;0;1;1", "Invalid rectangle format (\"1;0;1;1\")"},
        {"0.5;0.5;0;0.5", "Invalid rectangle format (\"0.5;0.5;0;0.5\")"},
        {"0;2;1;1", "Invalid rectangle format (\"0;2;1;1\")"},
        {"1e300;0;1e300;1", "Invalid rectangle format (\"1e300;0;1e300;1\")"},
    };
    for (const auto& c : cases) {
        SourceTransform transform;
        transform.ResetForImage(kImageWidth, kImageHeight);
        transform.SetCrop(ImageRectF::FromRelative(IxaRectF(0.25f, 0.5f, 0.5f, 0.5f)));
        ErrorRecorder recorder;
        transform.ParseCrop(c.text);
        wxLog::FlushActive();
        // Exactly one message: a bad text is reported once, not once per failing field.
        ASSERT_EQ(recorder.errors.size(), 1u) << c.text;
        EXPECT_EQ(recorder.errors[0], c.message);
        EXPECT_TRUE(transform.GetCrop().valid) << c.text;
        EXPECT_EQ(transform.GetCrop().rect.x, 0.25f) << c.text;
        EXPECT_EQ(transform.GetCrop().rect.y, 0.5f) << c.text;
        EXPECT_EQ(transform.GetCrop().rect.width, 0.5f) << c.text;
        EXPECT_EQ(transform.GetCrop().rect.height, 0.5f) << c.text;
        EXPECT_EQ(transform.GetPixelCrop(), IxaRect(10, 10, 20, 10)) << c.text;
    }
}

// Set values are printed with at least two decimals, and longer ones keep their digits, such as
// 0.123456. Each option ends with a space, and an untouched transform gives an empty string. Crop
// is written before flip, and flip before rotate.
TEST(SourceTransformParseTest, CommandLineTextOfTheTransform) {
    const struct {
        IxaRectF crop; // width -1: no crop
        float degrees;
        bool flip;
        const char* text;
    } cases[] = {
        {{0, 0, -1, -1}, 0, false, ""},
        {{0.125f, 0.375f, 0.5f, 0.25f}, 0, false, "--crop=\"0.125;0.375;0.50;0.25\" "},
        {{0.123456f, 0.1f, 0.3333333f, 0.8f}, 0, false, "--crop=\"0.123456;0.10;0.3333333;0.80\" "},
        {{0, 0, -1, -1}, 0, true, "--fliphorz "},
        {{0, 0, -1, -1}, 270, false, "--rotate=\"270.00\" "},
        {{0.5f, 0, 0.5f, 1},
         90,
         true,
         "--crop=\"0.50;0.00;0.50;1.00\" --fliphorz --rotate=\"90.00\" "},
    };
    // Pass 0 runs under the default locale and pass 1 under German; both expect the same text, so
    // the output must not follow the locale.
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<GermanLocale> german;
        if (pass == 1) {
            german = std::make_unique<GermanLocale>();
            // Fails rather than skips, so a missing locale cannot hide a decimal comma in the
            // output.
            ASSERT_TRUE(german->Active()) << "the locale de_DE.UTF-8 is missing; generate it";
        }
        for (const auto& c : cases) {
            SourceTransform transform;
            transform.ResetForImage(kImageWidth, kImageHeight);
            // A crop width of -1 in the table leaves the transform uncropped.
            if (c.crop.width >= 0)
                transform.SetCrop(ImageRectF::FromRelative(c.crop));
            transform.SetOrientation(c.degrees, c.flip);
            EXPECT_EQ(transform.GetCommandLineText(), c.text) << "pass " << pass;
        }
    }
}

} // namespace
