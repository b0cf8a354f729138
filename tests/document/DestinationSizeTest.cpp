/*
 * Tests the destination-size computation. A request holds the source width, height and resolution,
 * six optional values with their units, and an aspect mode; ComputeDestinationSize turns it into
 * pixel width and height, print width and height, and resolution, each written through its own
 * output pointer in its own requested unit. MakeRequest builds the request, and Compute points
 * every output at a Computed record that starts out NaN. The table-driven cases cover units,
 * aspect modes, clamping and resolution fallbacks. Further tests cover missing source sizes,
 * values too large or too small to use, integer rounding, the 65500 side limit, conversion of
 * single values, and whether a request is valid.
 */
#include "document/DestinationSize.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Short aliases keep the six-column tables on one line each; the cases named "nothing set" use
// these in every slot.
constexpr double kNot = kValueNotSet;
constexpr SizeUnit kNone = kUnitNotSet;

// Values and units are parallel arrays in the order pixel width, pixel height, print width, print
// height, horizontal resolution, vertical resolution, as FindUnusableSizeValue's indices show. The
// tables write units as bare numbers: 0 pixels, 1 pixel percent, 2 mm, 3 cm, 4 inches, 5 picas, 6
// points, 7 print percent, 8 dots per inch, 9 dots per cm, 10 resolution percent.
struct Values {
    double v[kSizeValueCount];
    SizeUnit u[kSizeValueCount];
};

// Copies every slot, set or not, so a request carries exactly what the table row holds.
DestinationSizeRequest MakeRequest(unsigned w, unsigned h, double dpi, const Values& values,
                                   AspectMode mode) {
    DestinationSizeRequest r;
    r.sourceWidth = w;
    r.sourceHeight = h;
    r.sourceResolution = dpi;
    for (int i = 0; i < kSizeValueCount; ++i) {
        r.values[i] = values.v[i];
        r.units[i] = values.u[i];
    }
    r.aspectMode = mode;
    return r;
}

// Every field starts as NaN, so an output the computation never writes fails ExpectClose: any
// comparison with NaN fails.
struct Computed {
    double pixelWidth = NAN, pixelHeight = NAN, printWidth = NAN, printHeight = NAN,
           resolution = NAN;
};

// Both sides of a pair share one unit, so a case cannot ask for the width in one unit and the
// height in another.
Computed Compute(const DestinationSizeRequest& r, SizeUnit pixelUnit, SizeUnit printUnit,
                 SizeUnit resolutionUnit) {
    Computed c;
    DestinationSizeOutputs out;
    out.pixelWidth = &c.pixelWidth;
    out.pixelWidthUnit = pixelUnit;
    out.pixelHeight = &c.pixelHeight;
    out.pixelHeightUnit = pixelUnit;
    out.printWidth = &c.printWidth;
    out.printWidthUnit = printUnit;
    out.printHeight = &c.printHeight;
    out.printHeightUnit = printUnit;
    out.resolution = &c.resolution;
    out.resolutionUnit = resolutionUnit;
    // Writes into c through the pointers above, which must not outlive c; the record is only
    // returned after the call.
    ComputeDestinationSize(r, out);
    return c;
}

// The tolerance is relative for large values and absolute below 1. An expected 3000 allows 3e-6,
// while an expected 1/72 allows 1e-9.
void ExpectClose(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

// name labels the failure messages; expected holds the five outputs in Computed's field order.
struct SizeCase {
    const char* name;
    unsigned w, h;
    double dpi;
    Values values;
    AspectMode mode;
    SizeUnit pixelUnit, printUnit, resolutionUnit;
    Computed expected;
};

// Expected outputs worked out by hand from the rules: W x H and R of the source, the values
// normalised to pixels and inches, the resolution, the width A and height B, the aspect ratio,
// the clamp, then each output in its requested unit.
const SizeCase kSizeCases[] = {
    {"nothing set: the source size at its own resolution",
     720,
     360,
     72,
     {{kNot, kNot, kNot, kNot, kNot, kNot}, {kNone, kNone, kNone, kNone, kNone, kNone}},
     kAspectInitial,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {720, 360, 10, 5, 72}},
    {"nothing set, width leading: B = A x H / W changes nothing",
     720,
     360,
     72,
     {{kNot, kNot, kNot, kNot, kNot, kNot}, {kNone, kNone, kNone, kNone, kNone, kNone}},
     kAspectWidthLeads,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {720, 360, 10, 5, 72}},
    {"only 300 dpi: the print size stays, the pixels follow",
     720,
     360,
     72,
     {{kNot, kNot, kNot, kNot, 300, kNot}, {kNone, kNone, kNone, kNone, 8, kNone}},
     kAspectInitial,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {3000, 1500, 10, 5, 300}},
    {"50 percent width, width leading",
     1000,
     500,
     72,
     {{50, kNot, kNot, kNot, kNot, kNot}, {1, kNone, kNone, kNone, kNone, kNone}},
     kAspectWidthLeads,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {500, 250, 500.0 / 72, 250.0 / 72, 72}},
    {"50 percent width, asked in percent: stored width, height 250 x 100 / 500",
     1000,
     500,
     72,
     {{50, kNot, kNot, kNot, kNot, kNot}, {1, kNone, kNone, kNone, kNone, kNone}},
     kAspectWidthLeads,
     kUnitPixelPercent,
     kUnitPrintPercent,
     kUnitResolutionPercent,
     {50, 50, 50, 50, 100}},
    {"10 cm at 100 dots per cm: 254 dpi, 3.937 inch, 1000 pixels",
     720,
     360,
     72,
     {{kNot, kNot, 10, kNot, 100, kNot}, {kNone, kNone, 3, kNone, 9, kNone}},
     kAspectInitial,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {1000, 1270, 10 / 2.54, 1270.0 / 254, 254}},
    {"the same asked in cm and dots per cm: the stored width comes back as it is",
     720,
     360,
     72,
     {{kNot, kNot, 10, kNot, 100, kNot}, {kNone, kNone, 3, kNone, 9, kNone}},
     kAspectInitial,
     kUnitPixels,
     kUnitCentimetres,
     kUnitDotsPerCentimetre,
     {1000, 1270, 10, 1270.0 / 254 * 2.54, 100}},
    {"pixel and print width without resolution: res = pw / pwIn",
     720,
     360,
     72,
     {{1500, kNot, 5, kNot, kNot, kNot}, {0, kNone, 4, kNone, kNone, kNone}},
     kAspectInitial,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {1500, 1500, 5, 5, 300}},
    {"pixel and print height without resolution: res = ph / phIn",
     720,
     360,
     72,
     {{kNot, 600, kNot, 2, kNot, kNot}, {kNone, 0, kNone, 4, kNone, kNone}},
     kAspectInitial,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {3000, 600, 10, 2, 300}},
    {"height leading: A = B / (H / W)",
     720,
     360,
     72,
     {{kNot, 180, kNot, kNot, kNot, kNot}, {kNone, 0, kNone, kNone, kNone, kNone}},
     kAspectHeightLeads,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {360, 180, 5, 2.5, 72}},
    {"height leading from a print height",
     720,
     360,
     72,
     {{kNot, kNot, kNot, 2.5, kNot, kNot}, {kNone, kNone, kNone, 4, kNone, kNone}},
     kAspectHeightLeads,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {360, 180, 5, 2.5, 72}},
    {"print percent with width leading, asked in percent and mm",
     720,
     360,
     72,
     {{kNot, kNot, 50, kNot, kNot, kNot}, {kNone, kNone, 7, kNone, kNone, kNone}},
     kAspectWidthLeads,
     kUnitPixels,
     kUnitMillimetres,
     kUnitDotsPerInch,
     {360, 180, 127, 63.5, 72}},
    {"print percent asked in print percent",
     720,
     360,
     72,
     {{kNot, kNot, 50, kNot, kNot, kNot}, {kNone, kNone, 7, kNone, kNone, kNone}},
     kAspectWidthLeads,
     kUnitPixelPercent,
     kUnitPrintPercent,
     kUnitDotsPerInch,
     {50, 50, 50, 50, 72}},
    {"resolution percent: 200 percent of 72 dpi",
     720,
     360,
     72,
     {{kNot, kNot, kNot, kNot, 200, kNot}, {kNone, kNone, kNone, kNone, 10, kNone}},
     kAspectInitial,
     kUnitPixels,
     kUnitInches,
     kUnitResolutionPercent,
     {1440, 720, 10, 5, 200}},
    {"resolution 144 dpi asked in dots per cm",
     720,
     360,
     72,
     {{kNot, kNot, kNot, kNot, 144, kNot}, {kNone, kNone, kNone, kNone, 8, kNone}},
     kAspectInitial,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerCentimetre,
     {1440, 720, 10, 5, 144 / 2.54}},
    {"picas and points in mode 0, asked in points",
     720,
     360,
     72,
     {{kNot, kNot, 36, 216, kNot, kNot}, {kNone, kNone, 5, 6, kNone, kNone}},
     kAspectOff,
     kUnitPixels,
     kUnitPoints,
     kUnitDotsPerInch,
     {432, 216, 432, 216, 72}},
    {"percent width and pixel height in mode 0",
     720,
     360,
     72,
     {{25, 200, kNot, kNot, kNot, kNot}, {1, 0, kNone, kNone, kNone, kNone}},
     kAspectOff,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {180, 200, 2.5, 200.0 / 72, 72}},
    {"another source resolution: 5 inch at 300 dpi, width leading",
     3000,
     2000,
     300,
     {{kNot, kNot, 5, kNot, kNot, kNot}, {kNone, kNone, 4, kNone, kNone, kNone}},
     kAspectWidthLeads,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {1500, 1000, 5, 1000.0 / 300, 300}},
    {"units not set count as pixels and inch",
     720,
     360,
     72,
     {{360, kNot, kNot, 2.5, kNot, kNot}, {kNone, kNone, kNone, kNone, kNone, kNone}},
     kAspectOff,
     kUnitNotSet,
     kUnitNotSet,
     kUnitNotSet,
     {360, 180, 5, 2.5, 72}},
    {"a print value in a pixel unit counts -1 inch and is clamped",
     720,
     360,
     72,
     {{kNot, kNot, 100, kNot, kNot, kNot}, {kNone, kNone, 0, kNone, kNone, kNone}},
     kAspectOff,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {1, 360, 1.0 / 72, 5, 72}},
    {"a computed 0.4 is clamped after the ratio; the stored 0.4 comes back",
     1000,
     500,
     72,
     {{0.4, kNot, kNot, kNot, kNot, kNot}, {0, kNone, kNone, kNone, kNone, kNone}},
     kAspectWidthLeads,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {0.4, 1, 1.0 / 72, 1.0 / 72, 72}},
    {"the ratio takes the width before the clamp: 0.4 x 5000 / 1000 = 2",
     1000,
     5000,
     72,
     {{0.4, kNot, kNot, kNot, kNot, kNot}, {0, kNone, kNone, kNone, kNone, kNone}},
     kAspectWidthLeads,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {0.4, 2, 1.0 / 72, 2.0 / 72, 72}},
    {"beyond a million: clamped, but a stored pixel value comes back unchanged",
     1000,
     500,
     72,
     {{5e6, kNot, kNot, kNot, kNot, kNot}, {0, kNone, kNone, kNone, kNone, kNone}},
     kAspectWidthLeads,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {5e6, 1e6, 1e6 / 72, 1e6 / 72, 72}},
    {"units of another group: 0 for sizes, dots per inch for the resolution",
     720,
     360,
     72,
     {{kNot, kNot, kNot, kNot, 144, kNot}, {kNone, kNone, kNone, kNone, 8, kNone}},
     kAspectInitial,
     kUnitInches,
     kUnitPixels,
     kUnitPixels,
     {0, 0, 0, 0, 144}},
    {"a vertical resolution stands in for the horizontal one a quarter turn moved",
     720,
     360,
     72,
     {{kNot, kNot, kNot, kNot, kNot, 300}, {kNone, kNone, kNone, kNone, kNone, 8}},
     kAspectOff,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {3000, 1500, 10, 5, 300}},
    {"the vertical resolution in its own unit",
     720,
     360,
     72,
     {{kNot, kNot, kNot, kNot, kNot, 200}, {kNone, kNone, kNone, kNone, kNone, 10}},
     kAspectOff,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {1440, 720, 10, 5, 144}},
    {"with both resolutions the horizontal one counts",
     720,
     360,
     72,
     {{kNot, kNot, kNot, kNot, 144, 300}, {kNone, kNone, kNone, kNone, 8, 8}},
     kAspectOff,
     kUnitPixels,
     kUnitInches,
     kUnitDotsPerInch,
     {1440, 720, 10, 5, 144}},
};

// Worked through for "only 300 dpi": 720 x 360 at 72 dpi is 10 x 5 inches. The print size stays,
// so the pixels become 10 x 300 = 3000 by 5 x 300 = 1500.
TEST(DestinationSizeTest, ComputesEveryOutputFromTheValues) {
    for (const SizeCase& c : kSizeCases) {
        const Computed got = Compute(MakeRequest(c.w, c.h, c.dpi, c.values, c.mode), c.pixelUnit,
                                     c.printUnit, c.resolutionUnit);
        // The case name is prefixed to every message, so a failing output names both its row and
        // its field.
        const std::string name = c.name;
        ExpectClose(got.pixelWidth, c.expected.pixelWidth, name + ": pixel width");
        ExpectClose(got.pixelHeight, c.expected.pixelHeight, name + ": pixel height");
        ExpectClose(got.printWidth, c.expected.printWidth, name + ": print width");
        ExpectClose(got.printHeight, c.expected.printHeight, name + ": print height");
        ExpectClose(got.resolution, c.expected.resolution, name + ": resolution");
    }
}

// Only the pixel width pointer is filled in, so the call must still write it, as 10 inches x 300
// dpi = 3000, while leaving the other outputs alone.
TEST(DestinationSizeTest, NullOutputsAreSkipped) {
    // -7 can never be a result, so an unwritten width shows up as a failure instead of passing by
    // chance.
    double width = -7;
    DestinationSizeOutputs out;
    out.pixelWidth = &width;
    ComputeDestinationSize(
        MakeRequest(720, 360, 72,
                    {{kNot, kNot, kNot, kNot, 300, kNot}, {kNone, kNone, kNone, kNone, 8, kNone}},
                    kAspectInitial),
        out);
    EXPECT_DOUBLE_EQ(width, 3000);
}

// A source with a zero side cannot be scaled. Every one of the 3 sizes x 5 requests x 4 modes, 60
// runs in all, must give zero sizes and the default 72 dpi.
TEST(DestinationSizeTest, WithoutASourceSizeEveryModeGivesNoPixels) {
    // The rows are: nothing set; 1000 pixels wide; 50 percent both ways; 50 percent of the print
    // width with 10 cm of height; and zero in both pixel-percent and print-percent widths.
    const Values kRequests[] = {
        {{kNot, kNot, kNot, kNot, kNot, kNot}, {kNone, kNone, kNone, kNone, kNone, kNone}},
        {{1000, kNot, kNot, kNot, kNot, kNot}, {0, kNone, kNone, kNone, kNone, kNone}},
        {{50, 50, kNot, kNot, kNot, kNot}, {1, 1, kNone, kNone, kNone, kNone}},
        {{kNot, kNot, 50, 10, kNot, kNot}, {kNone, kNone, 7, 3, kNone, kNone}},
        {{0, kNot, 0, kNot, kNot, kNot}, {1, kNone, 7, kNone, kNone, kNone}},
    };
    // A single zero side is enough; the other side of 500 must not rescue the request.
    const unsigned kSizes[][2] = {{0, 0}, {500, 0}, {0, 500}};
    for (const auto& size : kSizes) {
        for (const Values& values : kRequests) {
            for (AspectMode mode :
                 {kAspectOff, kAspectWidthLeads, kAspectHeightLeads, kAspectInitial}) {
                const Computed got = Compute(MakeRequest(size[0], size[1], 72, values, mode),
                                             kUnitPixels, kUnitInches, kUnitDotsPerInch);
                // The message records the size, mode and first value, since otherwise the 60 runs
                // are indistinguishable in a failure.
                const std::string what = "size " + std::to_string(size[0]) + " x " +
                                         std::to_string(size[1]) + ", mode " +
                                         std::to_string(mode) + ", width value " +
                                         std::to_string(values.v[0]);
                EXPECT_EQ(got.pixelWidth, 0.0) << what;
                EXPECT_EQ(got.pixelHeight, 0.0) << what;
                EXPECT_EQ(got.printWidth, 0.0) << what;
                EXPECT_EQ(got.printHeight, 0.0) << what;
                EXPECT_EQ(got.resolution, 72.0) << what;
                // The integer the caller would use must also be 0, not a clamped minimum.
                EXPECT_EQ(DestinationPixelsToInt(got.pixelWidth), 0) << what;
            }
        }
    }
}

// With no source at all, a set 100 dots per cm still shows as 100 x 2.54 = 254 dpi, while the
// pixel width stays 0.
TEST(DestinationSizeTest, WithoutASourceTheSetResolutionStillShows) {
    const Computed got = Compute(
        MakeRequest(0, 0, 0,
                    {{kNot, kNot, kNot, kNot, 100, kNot}, {kNone, kNone, kNone, kNone, 9, kNone}},
                    kAspectInitial),
        kUnitPixels, kUnitInches, kUnitDotsPerInch);
    EXPECT_DOUBLE_EQ(got.resolution, 254);
    EXPECT_EQ(got.pixelWidth, 0.0);
}

// Converted to dots per inch, 1e308 dots per cm goes past the largest double and far past the
// 1e100 bound, so the default 72 shows instead.
TEST(DestinationSizeTest, WithoutASourceAResolutionOfNoUsableSizeShowsTheDefault) {
    const Computed got = Compute(
        MakeRequest(0, 0, 0,
                    {{kNot, kNot, kNot, kNot, 1e308, kNot}, {kNone, kNone, kNone, kNone, 9, kNone}},
                    kAspectInitial),
        kUnitPixels, kUnitInches, kUnitDotsPerInch);
    EXPECT_EQ(got.resolution, 72.0);
}

// A source resolution of 0 counts as 72. So 720 x 360 pixels is 10 x 5 inches, which at 300 dpi
// gives 3000 x 1500, and 300 dpi in percent of 72 is 416.67.
TEST(DestinationSizeTest, ASourceWithoutResolutionCountsSeventyTwoDpi) {
    const Computed got = Compute(
        MakeRequest(720, 360, 0,
                    {{kNot, kNot, kNot, kNot, 300, kNot}, {kNone, kNone, kNone, kNone, 8, kNone}},
                    kAspectInitial),
        kUnitPixels, kUnitInches, kUnitResolutionPercent);
    EXPECT_DOUBLE_EQ(got.pixelWidth, 3000);
    EXPECT_DOUBLE_EQ(got.pixelHeight, 1500);
    EXPECT_DOUBLE_EQ(got.resolution, 300.0 * 100 / 72);
}

TEST(DestinationSizeTest, ZeroWidthsGiveNoIntegerFromNaN) {
    // Pixel width 0 and print width 0 make the resolution 0 / 0: the source's counts instead,
    // the pixel width leads, and the height is the smallest there is.
    const Computed got =
        Compute(MakeRequest(1000, 500, 72,
                            {{0, kNot, 0, kNot, kNot, kNot}, {0, kNone, 4, kNone, kNone, kNone}},
                            kAspectWidthLeads),
                kUnitPixels, kUnitInches, kUnitDotsPerInch);
    // The stored pixel width of 0 comes back as it was set, and its integer is 0.
    EXPECT_EQ(DestinationPixelsToInt(got.pixelWidth), 0);
    // The height with the width leading is 0 x 500 / 1000 = 0, clamped to the smallest side, which
    // these cases expect to be 1.
    EXPECT_EQ(DestinationPixelsToInt(got.pixelHeight), 1);
    EXPECT_EQ(got.resolution, 72.0);
}

// unusable is the slot index FindUnusableSizeValue should name, or -1 when every value converts to
// a usable number.
struct UnusableCase {
    const char* name;
    unsigned width;
    Values values;
    SizeValue unusable;
};

// Sizes and resolutions are bounded to 1e-100 .. 1e100 inches, dots per inch or pixels, so that
// nothing derived from them overflows or vanishes. On a 1000 x 500 source at 72 dots per inch
// (13.9 x 6.9 inches).
TEST(DestinationSizeTest, FindsTheValueThatIsNoUsableNumberOnceConverted) {
    // Traced examples: 1e-320 percent of 13.9 inches is near 1e-322 inches, below 1e-100, so the
    // print width is named. 1e-99 inches lies inside the bound and passes. 1e99 points is about
    // 1.4e97 inches and passes. 100 pixels on 1e-99 inches names the print width, not the pixels.
    const UnusableCase kCases[] = {
        {"nothing set",
         1000,
         {{kNot, kNot, kNot, kNot, kNot, kNot}, {kNone, kNone, kNone, kNone, kNone, kNone}},
         -1},
        {"1e-320% of 13.9 inches",
         1000,
         {{100, kNot, 1e-320, kNot, kNot, kNot}, {0, kNone, 7, kNone, kNone, kNone}},
         kValuePrintWidth},
        {"1e-101 inches wide",
         1000,
         {{kNot, kNot, 1e-101, kNot, kNot, kNot}, {kNone, kNone, 4, kNone, kNone, kNone}},
         kValuePrintWidth},
        {"1e101 inches wide",
         1000,
         {{kNot, kNot, 1e101, kNot, kNot, kNot}, {kNone, kNone, 4, kNone, kNone, kNone}},
         kValuePrintWidth},
        {"1e-99 inches wide",
         1000,
         {{kNot, kNot, 1e-99, kNot, kNot, kNot}, {kNone, kNone, 4, kNone, kNone, kNone}},
         -1},
        {"1e-101 mm high",
         1000,
         {{kNot, kNot, kNot, 1e-101, kNot, kNot}, {kNone, kNone, kNone, 2, kNone, kNone}},
         kValuePrintHeight},
        {"1e99 points high",
         1000,
         {{kNot, kNot, kNot, 1e99, kNot, kNot}, {kNone, kNone, kNone, 6, kNone, kNone}},
         -1},
        {"1e101 dots per inch",
         1000,
         {{kNot, kNot, kNot, kNot, 1e101, kNot}, {kNone, kNone, kNone, kNone, 8, kNone}},
         kValueHorizontalResolution},
        {"1e-101 dots per cm, vertical only",
         1000,
         {{kNot, kNot, kNot, kNot, kNot, 1e-101}, {kNone, kNone, kNone, kNone, kNone, 9}},
         kValueVerticalResolution},
        {"1e-320% of 72 dots per inch",
         1000,
         {{kNot, kNot, kNot, kNot, 1e-320, kNot}, {kNone, kNone, kNone, kNone, 10, kNone}},
         kValueHorizontalResolution},
        {"100 pixels on 1e-99 inches: 1e101 dots per inch",
         1000,
         {{100, kNot, 1e-99, kNot, kNot, kNot}, {0, kNone, 4, kNone, kNone, kNone}},
         kValuePrintWidth},
        {"1e-320% of 1000 pixels on an inch",
         1000,
         {{1e-320, kNot, 1, kNot, kNot, kNot}, {1, kNone, 4, kNone, kNone, kNone}},
         kValuePixelWidth},
        {"1e-320% of 500 pixels on an inch",
         1000,
         {{kNot, 1e-320, kNot, 1, kNot, kNot}, {kNone, 1, kNone, 4, kNone, kNone}},
         kValuePixelHeight},
        {"100 pixels on an inch",
         1000,
         {{100, kNot, 1, kNot, kNot, kNot}, {0, kNone, 4, kNone, kNone, kNone}},
         -1},
        {"no source to convert against",
         0,
         {{100, kNot, 1e-320, kNot, kNot, kNot}, {0, kNone, 7, kNone, kNone, kNone}},
         -1},
    };
    // Every request runs in the initial aspect mode on a source whose height is half its width, at
    // 72 dpi.
    for (const UnusableCase& c : kCases) {
        const DestinationSizeRequest request =
            MakeRequest(c.width, c.width / 2, 72, c.values, kAspectInitial);
        EXPECT_EQ(FindUnusableSizeValue(request), c.unusable) << c.name;
        // A zero-width source gives zero sizes by design, as tested above, so the finiteness
        // checks below would not hold for it.
        if (c.width == 0)
            continue;
        // Whatever the request, nothing the computation gives is infinite, NaN or 0.
        const Computed got = Compute(request, kUnitPixels, kUnitInches, kUnitDotsPerInch);
        // Even when a value is named unusable, the computation must fall back to something finite
        // and positive for every output.
        for (double output :
             {got.pixelWidth, got.pixelHeight, got.printWidth, got.printHeight, got.resolution}) {
            EXPECT_TRUE(std::isfinite(output)) << c.name;
            EXPECT_GT(output, 0.0) << c.name;
        }
    }
}

// The reliability run's item line "-w 100 -printw 1e-320%" on the 128 x 128 sample at 96 dots
// per inch: the print width is 0 inches as a number, and the resolution it gave with the pixel
// width infinite, which made the height 1,000,000. The pixel width leads instead.
TEST(DestinationSizeTest, APrintWidthOfNoUsableSizeGivesWayToThePixelWidth) {
    const Computed got = Compute(
        MakeRequest(128, 128, 96,
                    {{100, kNot, 1e-320, kNot, kNot, kNot}, {0, kNone, 7, kNone, kNone, kNone}},
                    kAspectWidthLeads),
        kUnitPixels, kUnitInches, kUnitDotsPerInch);
    // The pixel width of 100 leads, so the height is 100 x 128 / 128 = 100. The resolution keeps
    // the source's 96, and the print height is 100 / 96 inch.
    EXPECT_EQ(got.pixelWidth, 100.0);
    EXPECT_EQ(got.pixelHeight, 100.0);
    EXPECT_EQ(got.resolution, 96.0);
    EXPECT_DOUBLE_EQ(got.printHeight, 100.0 / 96.0);
}

// A NaN side is clamped to the smallest size instead of passing NaN on to the integer conversion.
TEST(DestinationSizeTest, ANaNSideIsClampedToTheSmallest) {
    EXPECT_EQ(ClampDestinationPixels(std::numeric_limits<double>::quiet_NaN()),
              kMinDestinationPixels);
}

struct PixelsCase {
    double pixels;
    int expected;
};

// Halves round up, so 0.5 gives 1 and 1499.5 gives 1500, while 1500.49 gives 1500. From
// 2147483647.0 up, including infinity, the result saturates to INT_MAX; negative overflow
// saturates to INT_MIN, and NaN gives 0.
TEST(DestinationSizeTest, PixelsRoundHalfUpAndSaturate) {
    const PixelsCase kCases[] = {
        {0.4, 0},
        {0.5, 1},
        {1499.5, 1500},
        {1500.49, 1500},
        {65500, 65500},
        {2147483646.0, 2147483646},
        {2147483647.0, INT_MAX},
        {5e9, INT_MAX},
        {1e300, INT_MAX},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        {-5e9, INT_MIN},
        {-std::numeric_limits<double>::infinity(), INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // Each case runs alone, and the failure message prints the input double.
    for (const PixelsCase& c : kCases)
        EXPECT_EQ(DestinationPixelsToInt(c.pixels), c.expected) << c.pixels;
}

// The limit is 65500 pixels on either side. A negative side fails because it is compared as
// unsigned, while 0 x 0 is not too large.
TEST(DestinationSizeTest, SidesAboveSixtyFiveThousandFiveHundredAreTooLarge) {
    EXPECT_FALSE(IsPixelSizeTooLarge(65500, 65500));
    EXPECT_TRUE(IsPixelSizeTooLarge(65501, 1));
    EXPECT_TRUE(IsPixelSizeTooLarge(1, 65501));
    EXPECT_TRUE(IsPixelSizeTooLarge(INT_MAX, 10));
    EXPECT_TRUE(IsPixelSizeTooLarge(-1, 10)); // compared as unsigned
    EXPECT_FALSE(IsPixelSizeTooLarge(0, 0));
}

// A stored pixel width comes back unchanged even beyond int. 5e9 saturates to INT_MAX, which the
// size check then refuses.
TEST(DestinationSizeTest, AStoredWidthBeyondIntIsRefused) {
    double width = 0;
    DestinationSizeOutputs out;
    out.pixelWidth = &width;
    out.pixelWidthUnit = kUnitPixels;
    ComputeDestinationSize(
        MakeRequest(1000, 500, 72,
                    {{5e9, kNot, kNot, kNot, kNot, kNot}, {0, kNone, kNone, kNone, kNone, kNone}},
                    kAspectWidthLeads),
        out);
    EXPECT_TRUE(IsPixelSizeTooLarge(DestinationPixelsToInt(width), 1));
}

// got is computed while the array is initialised, so every conversion runs before any comparison.
struct ConversionCase {
    const char* name;
    double got;
    double expected;
};

// The first argument of the three normalisers is the 100 percent base: source pixels, source
// inches or source dpi. ConvertSizeValue takes the value, its unit, the base and the target unit.
// Examples: 127 mm is 5 inches, which is 50 percent of 10 inches. Going from a percent unit, or
// across groups, gives 0, and non-print units give -1 inches.
TEST(DestinationSizeTest, NormalisesAndConvertsSingleValues) {
    const ConversionCase kCases[] = {
        {"percent of 1000 pixels", PixelValueToPixels(1000, 50, kUnitPixelPercent), 500},
        {"pixels stay", PixelValueToPixels(1000, 50, kUnitPixels), 50},
        {"no unit counts as pixels", PixelValueToPixels(1000, 50, kUnitNotSet), 50},
        {"a print unit leaves the number", PixelValueToPixels(1000, 50, kUnitInches), 50},
        {"254 mm", PrintValueToInches(10, 254, kUnitMillimetres), 10},
        {"12 picas", PrintValueToInches(10, 12, kUnitPicas), 2},
        {"144 points", PrintValueToInches(10, 144, kUnitPoints), 2},
        {"50 percent of 10 inch", PrintValueToInches(10, 50, kUnitPrintPercent), 5},
        {"no unit counts as inch", PrintValueToInches(10, 5, kUnitNotSet), 5},
        {"pixels are no print unit", PrintValueToInches(10, 5, kUnitPixels), -1},
        {"pixel percent is no print unit", PrintValueToInches(10, 5, kUnitPixelPercent), -1},
        {"dpi are no print unit", PrintValueToInches(10, 5, kUnitDotsPerInch), -1},
        {"100 dots per cm", ResolutionToDpi(72, 100, kUnitDotsPerCentimetre), 254},
        {"200 percent of 72 dpi", ResolutionToDpi(72, 200, kUnitResolutionPercent), 144},
        {"dpi stay", ResolutionToDpi(72, 300, kUnitDotsPerInch), 300},
        {"pixels count as dpi", ResolutionToDpi(72, 300, kUnitPixels), 300},
        {"no unit counts as dpi", ResolutionToDpi(72, 300, kUnitNotSet), 300},
        {"cm to mm", ConvertSizeValue(10, kUnitCentimetres, 0, kUnitMillimetres), 100},
        {"cm to inch", ConvertSizeValue(10, kUnitCentimetres, 0, kUnitInches), 10 / 2.54},
        {"inch to print percent", ConvertSizeValue(1, kUnitInches, 10, kUnitPrintPercent), 10},
        {"mm to print percent of 10 inch",
         ConvertSizeValue(127, kUnitMillimetres, 10, kUnitPrintPercent), 50},
        {"pixels to percent", ConvertSizeValue(100, kUnitPixels, 1000, kUnitPixelPercent), 10},
        {"same unit", ConvertSizeValue(7, kUnitPicas, 0, kUnitPicas), 7},
        {"from percent", ConvertSizeValue(50, kUnitPixelPercent, 1000, kUnitPixels), 0},
        {"across groups", ConvertSizeValue(100, kUnitPixels, 1000, kUnitMillimetres), 0},
        {"dpi to dots per cm", ConvertSizeValue(254, kUnitDotsPerInch, 72, kUnitDotsPerCentimetre),
         100},
        {"dpi to resolution percent",
         ConvertSizeValue(144, kUnitDotsPerInch, 72, kUnitResolutionPercent), 200},
    };
    // ExpectClose's relative tolerance covers the 2.54 factors, such as 10 / 2.54 for cm to inch.
    for (const ConversionCase& c : kCases)
        ExpectClose(c.got, c.expected, c.name);
}

// Only the values matter for validity; units play no part, so the cases carry none.
struct ValidityCase {
    const char* name;
    double v[kSizeValueCount];
    AspectMode mode;
    bool expected;
};

// As the cases show: with aspect off, a pixel width alone is refused, but it is accepted with any
// height value or with a resolution alone. A pixel width and print width together with a
// resolution are refused, as are all four sizes. Width leading accepts one width value, but not a
// second size or a resolution alone; height leading mirrors this. The initial mode accepts a width
// with or without a height, and a zero counts as set.
TEST(DestinationSizeTest, JudgesWhetherTheValuesFormARequest) {
    const ValidityCase kCases[] = {
        {"nothing set", {kNot, kNot, kNot, kNot, kNot, kNot}, kAspectOff, true},
        {"mode 0, pixel width only", {800, kNot, kNot, kNot, kNot, kNot}, kAspectOff, false},
        {"mode 0, resolution only", {kNot, kNot, kNot, kNot, 300, kNot}, kAspectOff, true},
        {"mode 0, vertical resolution only", {kNot, kNot, kNot, kNot, kNot, 300}, kAspectOff, true},
        {"mode 0, pixel width and height", {800, 600, kNot, kNot, kNot, kNot}, kAspectOff, true},
        {"mode 0, pixel width, print height", {800, kNot, kNot, 3, kNot, kNot}, kAspectOff, true},
        {"mode 0, print width and height", {kNot, kNot, 4, 3, kNot, kNot}, kAspectOff, true},
        {"a zero counts as set", {0, 0, kNot, kNot, kNot, kNot}, kAspectOff, true},
        {"pixel and print width with resolution",
         {800, kNot, 4, kNot, 300, kNot},
         kAspectInitial,
         false},
        {"pixel and print height with vertical resolution",
         {kNot, 600, kNot, 3, kNot, 300},
         kAspectInitial,
         false},
        {"all four sizes", {800, 600, 4, 3, kNot, kNot}, kAspectInitial, false},
        {"mode 1, a width", {800, kNot, kNot, kNot, kNot, kNot}, kAspectWidthLeads, true},
        {"mode 1, a print width", {kNot, kNot, 4, kNot, kNot, kNot}, kAspectWidthLeads, true},
        {"mode 1, width and height", {800, 600, kNot, kNot, kNot, kNot}, kAspectWidthLeads, false},
        {"mode 1, resolution only", {kNot, kNot, kNot, kNot, 300, kNot}, kAspectWidthLeads, false},
        {"mode 2, a height", {kNot, 600, kNot, kNot, kNot, kNot}, kAspectHeightLeads, true},
        {"mode 2, a print height", {kNot, kNot, kNot, 3, kNot, kNot}, kAspectHeightLeads, true},
        {"mode 2, a width", {800, kNot, kNot, kNot, kNot, kNot}, kAspectHeightLeads, false},
        {"mode 2, height and print width",
         {kNot, 600, 4, kNot, kNot, kNot},
         kAspectHeightLeads,
         false},
        {"mode 3, a width", {800, kNot, kNot, kNot, kNot, kNot}, kAspectInitial, true},
        {"mode 3, width and height", {800, 600, kNot, kNot, kNot, kNot}, kAspectInitial, true},
    };
    // Each case names itself in the message, since the values alone hardly tell the rows apart.
    for (const ValidityCase& c : kCases)
        EXPECT_EQ(IsSizeRequestValid(c.v, c.mode), c.expected) << c.name;
}

} // namespace
