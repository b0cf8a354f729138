/*
 * Tests the general interpolation engine through its entry points Apply, Resample and Run on small
 * images whose results are worked out by hand. The tests cover two-dimensional resampling of every
 * channel, where rows land in the destination rectangle, results for empty, mismatched and
 * non-finite input, positions far from the origin, cancellation with and without unsharp masking,
 * and the preview cache that Apply fills and reads when given a flag and key. Kernels are built
 * without the registry, so unsharp-masking settings are attached by hand from a local descriptor
 * table. The cache tests register a method first, since the preview cache exists only while
 * methods are registered.
 */
#include "resize/FilterGeneralInterpolation.h"

#include "ResizeTestSupport.h"
#include "imagelib/IxaRect.h"
#include "imagelib/PreviewCache.h"
#include "resize/FilterBilinear.h"
#include "resize/FilterCatmullRom.h"
#include "resize/FilterLanczos.h"
#include "resize/ResizeMethodRegistry.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>
#include <wx/fileconf.h>
#include <wx/sstream.h>

namespace {

using Row = std::vector<uint16_t>;

// The three settings every classic kernel has, for kernels made without the registry.
const std::vector<FilterSettingInfo>& ClassicDescriptors() {
    // Static, so the descriptor addresses handed to amMethodSettingValue stay valid for the whole
    // test program; the switch spans -1 to 1, intensity 0 to 5 and radius 0 to 10.
    static const std::vector<FilterSettingInfo> table = {
        {1, "Unsharp masking", SettingSwitch, -1.0f, 1.0f, "nousm", "disable-unsharpmasking"},
        {1, "Intensity", SettingFloat, 0.0f, 5.0f, "in", "intensity"},
        {1, "Radius", SettingFloat, 0.0f, 10.0f, "ra", "radius"},
    };
    return table;
}

// Adds the switch with intensity 1 and radius 2.5, the values the mask sizes in the tests below
// are worked out from.
void SetUnsharpMasking(amMethodSettings& settings, bool on) {
    const auto& table = ClassicDescriptors();
    settings.AddValue(new amMethodSettingValue(&table[0], on ? 1.0f : 0.0f, on));
    settings.AddValue(new amMethodSettingValue(&table[1], 1.0f, on));
    settings.AddValue(new amMethodSettingValue(&table[2], 2.5f, on));
}

// A gray source whose value at (x, y) is f(x, y).
template <class F> std::unique_ptr<MemoryAccessor> MakeSource(int width, int height, F f) {
    // Values from f are cast to 16 bits, so callers keep them below 65536 or mask them themselves.
    auto source = std::make_unique<MemoryAccessor>(PF_GRAY_16, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            source->At(x, y) = static_cast<uint16_t>(f(x, y));
    return source;
}

} // namespace

TEST(FilterGeneralInterpolationTest, ResamplesEveryChannelInTwoDimensions) {
    // A 3 x 3 image to 4 x 5 in three channels (the image, its inverse and its half); worked
    // out like the one-row cases with both weight arrays at their own fractions.
    const int image[3][3] = {{0, 30000, 65535}, {12000, 40000, 8000}, {65535, 100, 5000}};
    // One kernel with its expected output, indexed first by channel and then by destination row.
    struct Case {
        const char* name;
        std::unique_ptr<FilterGeneralInterpolation> filter;
        std::vector<std::vector<Row>> expected; // per channel, per row
    };
    std::vector<Case> cases;
    cases.push_back({"Bilinear",
                     std::make_unique<FilterBilinear>(),
                     {{{0, 18746, 43313, 65519},
                       {4798, 23043, 37188, 42510},
                       {11997, 29493, 27994, 7998},
                       {44110, 26580, 12361, 6198},
                       {65519, 24630, 1936, 4998}},
                      {{65519, 46772, 22205, 0},
                       {60720, 42475, 28330, 23008},
                       {53521, 36025, 37524, 57520},
                       {21408, 38938, 53157, 59320},
                       {0, 40888, 63582, 60520}},
                      {{0, 9373, 21656, 32759},
                       {2399, 11521, 18593, 21255},
                       {5998, 14746, 13997, 3999},
                       {22054, 13289, 6180, 3099},
                       {32759, 12314, 968, 2499}}}});
    cases.push_back({"CatmullRom",
                     std::make_unique<FilterCatmullRom>(),
                     {{{0, 16029, 45343, 65535},
                       {330, 23398, 41027, 44453},
                       {10663, 32660, 30984, 6472},
                       {47439, 26979, 9136, 2780},
                       {65535, 21703, 0, 5154}},
                      {{65535, 49505, 20191, 0},
                       {65204, 42128, 24499, 21081},
                       {54871, 32874, 34550, 59062},
                       {18103, 38547, 56390, 62762},
                       {0, 43831, 65535, 60380}},
                      {{0, 8014, 22671, 35558},
                       {165, 11699, 20513, 22226},
                       {5331, 16330, 15492, 3236},
                       {23719, 13489, 4568, 1390},
                       {36183, 10851, 0, 2577}}}});
    cases.push_back({"Lanczos",
                     std::make_unique<FilterLanczos>(),
                     {{{0, 13325, 46155, 65535},
                       {0, 23502, 44297, 43647},
                       {9538, 33971, 32103, 5361},
                       {48008, 28539, 7214, 261},
                       {65535, 20818, 0, 8460}},
                      {{65535, 52193, 19363, 0},
                       {65535, 42000, 21205, 21879},
                       {55988, 31555, 33423, 60165},
                       {17510, 36979, 58304, 65257},
                       {0, 44684, 65535, 57066}},
                      {{0, 6663, 23077, 36427},
                       {0, 11751, 22148, 21823},
                       {4769, 16985, 16051, 2680},
                       {24003, 14269, 3607, 130},
                       {37511, 10409, 0, 4230}}}});
    // Each kernel reads a fresh RGB source: channel 0 is the image, channel 1 its inverse and
    // channel 2 its half, so one run checks that the channels are filtered independently.
    for (Case& c : cases) {
        MemoryAccessor source(PF_RGB_48, 3, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                source.At(x, y, 0) = static_cast<uint16_t>(image[y][x]);
                source.At(x, y, 1) = static_cast<uint16_t>(65535 - image[y][x]);
                source.At(x, y, 2) = static_cast<uint16_t>(image[y][x] / 2);
            }
        }
        MemoryAccessor destination(PF_RGB_48, 4, 5);
        TestJob job;
        // The whole 3 x 3 source goes into a 4 x 5 destination, enlarging by 4/3 across and 5/3
        // down.
        c.filter->Apply(source, IxaRectF(0, 0, 3, 3), destination, IxaRect(0, 0, 4, 5), nullptr,
                        job, false, 0);
        EXPECT_EQ(destination.writtenRows, (std::vector<int>{0, 1, 2, 3, 4})) << c.name;
        for (int channel = 0; channel < 3; ++channel)
            for (int y = 0; y < 5; ++y)
                EXPECT_EQ(destination.Row(y, channel),
                          c.expected[static_cast<size_t>(channel)][static_cast<size_t>(y)])
                    << c.name << ", channel " << channel << ", row " << y;
    }
}

// The destination rectangle (3, 5, 6, 4) sits inside a 12 x 12 image, so rows 5 to 8 must each be
// written once, starting at x 3 with 6 samples.
TEST(FilterGeneralInterpolationTest, WritesEachRowOnceAtTheDestinationRectangle) {
    auto source = MakeSource(4, 4, [](int x, int y) { return 1000 * x + 100 * y; });
    MemoryAccessor destination(PF_GRAY_16, 12, 12);
    FilterBilinear filter;
    TestJob job;
    EXPECT_EQ(filter.Resample(*source, IxaRectF(0, 0, 4, 4), destination, IxaRect(3, 5, 6, 4), job,
                              false, 0),
              FilterGeneralInterpolation::Result::Completed);
    EXPECT_EQ(destination.writtenRows, (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(destination.writtenX, std::vector<int>(4, 3));
    EXPECT_EQ(destination.writtenCounts, std::vector<int>(4, 6));
    // A completed run leaves progress at exactly 1.
    EXPECT_FLOAT_EQ(filter.GetProgress(), 1.0f);
}

// Zero and negative sizes must return NothingToResize before the job is polled even once, leaving
// progress at 0.
TEST(FilterGeneralInterpolationTest, ZeroSizedDestinationReturnsAtOnce) {
    auto source = MakeSource(4, 4, [](int x, int) { return x; });
    for (IxaRect rect : {IxaRect(0, 0, 0, 4), IxaRect(0, 0, 4, 0), IxaRect(0, 0, -1, -1)}) {
        MemoryAccessor destination(PF_GRAY_16, 4, 4);
        FilterBilinear filter;
        TestJob job;
        EXPECT_EQ(filter.Resample(*source, IxaRectF(0, 0, 4, 4), destination, rect, job, false, 0),
                  FilterGeneralInterpolation::Result::NothingToResize);
        EXPECT_TRUE(destination.writtenRows.empty());
        EXPECT_EQ(job.GetPolls(), 0);
        EXPECT_EQ(filter.GetProgress(), 0.0f);
    }
}

// A gray source with an RGB destination has mismatched channel counts; Resample fails and writes
// no row.
TEST(FilterGeneralInterpolationTest, DestinationWithOtherChannelsIsLeftAlone) {
    auto source = MakeSource(4, 4, [](int x, int) { return x; });
    MemoryAccessor destination(PF_RGB_48, 4, 4);
    FilterBilinear filter;
    TestJob job;
    EXPECT_EQ(filter.Resample(*source, IxaRectF(0, 0, 4, 4), destination, IxaRect(0, 0, 4, 4), job,
                              false, 0),
              FilterGeneralInterpolation::Result::Failed);
    EXPECT_TRUE(destination.writtenRows.empty());
}

// NaN, infinity and a negative width in the source rectangle must each fail before any row is
// written.
TEST(FilterGeneralInterpolationTest, AnUnusableSourceRectangleFailsWithoutWriting) {
    auto source = MakeSource(4, 4, [](int x, int) { return x; });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (const IxaRectF& rect : {IxaRectF(nan, 0, 4, 4), IxaRectF(0, infinity, 4, 4),
                                 IxaRectF(0, 0, -1, 4), IxaRectF(0, 0, 4, nan)}) {
        MemoryAccessor destination(PF_GRAY_16, 4, 4);
        FilterBilinear filter;
        TestJob job;
        EXPECT_EQ(filter.Resample(*source, rect, destination, IxaRect(0, 0, 4, 4), job, false, 0),
                  FilterGeneralInterpolation::Result::Failed);
        EXPECT_TRUE(destination.writtenRows.empty());
    }
}

TEST(FilterGeneralInterpolationTest, PositionsBeyond32767PixelsStayExact) {
    // Equal size at an integral origin copies the source; 65536 x 39990 does not fit 32 bits.
    const int far = 39990;
    auto wide = MakeSource(40000, 1, [](int x, int) { return (x * 7) & 0xFFFF; });
    auto tall = MakeSource(1, 40000, [](int, int y) { return (y * 5) & 0xFFFF; });
    FilterBilinear filter;
    TestJob job;

    MemoryAccessor row(PF_GRAY_16, 10, 1);
    // A 10-pixel strip taken from x 39990 of the wide source; the column below does the same in y
    // on the tall source.
    filter.Apply(*wide, IxaRectF(far, 0, 10, 1), row, IxaRect(0, 0, 10, 1), nullptr, job, false, 0);
    MemoryAccessor column(PF_GRAY_16, 1, 10);
    filter.Apply(*tall, IxaRectF(0, far, 1, 10), column, IxaRect(0, 0, 1, 10), nullptr, job, false,
                 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(row.At(i, 0), ((far + i) * 7) & 0xFFFF) << i;
        EXPECT_EQ(column.At(0, i), ((far + i) * 5) & 0xFFFF) << i;
    }
}

TEST(FilterGeneralInterpolationTest, CancelledRunKeepsTheRowsBeforeIt) {
    // The job is polled before every pixel; the eighth poll of a 3-wide run falls in row 2.
    auto source = MakeSource(3, 4, [](int x, int y) { return 100 * x + 10 * y; });
    MemoryAccessor destination(PF_GRAY_16, 3, 4);
    FilterBilinear filter;
    TestJob job;
    // Seven polls pass: three in row 0, three in row 1, and the first pixel of row 2; the eighth
    // cancels, so row 2 is dropped and progress is 7 / 12.
    job.CancelAfterPolls(7);
    EXPECT_EQ(filter.Resample(*source, IxaRectF(0, 0, 3, 4), destination, IxaRect(0, 0, 3, 4), job,
                              false, 0),
              FilterGeneralInterpolation::Result::Cancelled);
    EXPECT_EQ(destination.writtenRows, (std::vector<int>{0, 1}));
    // At equal size bilinear copies the source, so the kept rows equal 100 x + 10 y.
    EXPECT_EQ(destination.Row(0), (Row{0, 100, 200}));
    EXPECT_EQ(destination.Row(1), (Row{10, 110, 210}));
    EXPECT_FLOAT_EQ(filter.GetProgress(), 7.0f / 12.0f);
    EXPECT_TRUE(job.IsCancelled());
}

TEST(FilterGeneralInterpolationTest, CancelledRunWithUnsharpMaskingLosesTheRowsItHeld) {
    // Radius 2.5 x 0.75 gives a 5 x 5 mask that holds back two rows: cancelled in row 5, rows
    // 0 to 4 reached it and rows 0 to 2 came out.
    auto source = MakeSource(3, 8, [](int x, int y) { return 1000 * x + 500 * y; });
    MemoryAccessor destination(PF_GRAY_16, 3, 8);
    FilterBilinear filter;
    SetUnsharpMasking(filter, true);
    TestJob job;
    // Sixteen polls cover rows 0 to 4 and the first pixel of row 5; the seventeenth cancels.
    job.CancelAfterPolls(5 * 3 + 1);
    filter.Apply(*source, IxaRectF(0, 0, 3, 8), destination, IxaRect(0, 0, 3, 8), nullptr, job,
                 false, 0);
    EXPECT_EQ(destination.writtenRows, (std::vector<int>{0, 1, 2}));
}

TEST(FilterGeneralInterpolationTest, UnsharpMaskingActsWhenItsSwitchIsOn) {
    // A flat field of 8-bit 200 comes out 51600 (201 in 8 bits) through the classic mask.
    for (bool on : {true, false}) {
        // A new source, destination and filter for each setting, so the two runs share no state.
        auto source = MakeSource(5, 6, [](int, int) { return 51400; });
        MemoryAccessor destination(PF_GRAY_16, 5, 6);
        FilterBilinear filter;
        SetUnsharpMasking(filter, on);
        TestJob job;
        filter.Apply(*source, IxaRectF(0, 0, 5, 6), destination, IxaRect(0, 0, 5, 6), nullptr, job,
                     false, 0);
        EXPECT_EQ(destination.writtenRows, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(destination.Row(y), Row(5, on ? 51600 : 51400)) << on << ", row " << y;
    }
}

namespace {

// The preview cache exists while methods are registered.
class PreviewRunTest : public ::testing::Test {
protected:
    // Registers a bilinear method from an empty configuration; the assertion stops the test if no
    // preview cache came into being.
    void SetUp() override {
        wxStringInputStream empty("");
        wxFileConfig config(empty);
        RegisterResizeMethod(new FilterBilinear, config);
        ASSERT_NE(GetPreviewCache(), nullptr);
        source_ = MakeSource(6, 6, [](int x, int y) { return 5000 * x + 700 * y; });
    }
    // Unregistering takes the cache away again, so each test starts without one.
    void TearDown() override { UnregisterResizeMethods(); }

    // Runs a preview of the whole source into a 5 x 7 destination.
    void Run(FilterGeneralInterpolation& filter, MemoryAccessor& destination, TestJob& job) {
        // A fractional rectangle of the source goes to a 5 x 7 rectangle at (1, 2), so rows 2 to 8
        // are written; the cache flag comes from the job and the key is fixed at 77.
        filter.Apply(*source_, IxaRectF(0.5f, 0.25f, 5, 5.5f), destination, IxaRect(1, 2, 5, 7),
                     nullptr, job, job.UseResultCache(), 77);
    }

    std::unique_ptr<MemoryAccessor> source_;
};

} // namespace

TEST_F(PreviewRunTest, AFullyCachedPreviewComputesNothing) {
    FilterBilinear filter;
    MemoryAccessor first(PF_GRAY_16, 8, 10);
    // The job is built with the cache flag on and key 77, the key Run passes to Apply.
    TestJob firstJob(true, 77);
    Run(filter, first, firstJob);
    EXPECT_EQ(GetPreviewCache()->GetCount(), 1);

    MemoryAccessor second(PF_GRAY_16, 8, 10);
    TestJob secondJob(true, 77);
    Run(filter, second, secondJob);
    // The second run finds every row in the cache, so it polls the job not once yet writes rows 2
    // to 8 exactly as the first run did and ends with progress 1.
    EXPECT_EQ(secondJob.GetPolls(), 0);
    EXPECT_EQ(second.writtenRows, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    for (int y = 2; y < 9; ++y)
        EXPECT_EQ(second.Row(y), first.Row(y)) << y;
    EXPECT_FLOAT_EQ(filter.GetProgress(), 1.0f);
}

TEST_F(PreviewRunTest, ACancelledPreviewCachesItsRowsAndTheNextRunGoesOn) {
    FilterBilinear filter;
    MemoryAccessor full(PF_GRAY_16, 8, 10);
    TestJob plain;
    // The job's cache flag is off, so this reference run stores nothing.
    Run(filter, full, plain);
    EXPECT_EQ(GetPreviewCache()->GetCount(), 0);

    MemoryAccessor partial(PF_GRAY_16, 8, 10);
    TestJob cancelled(true, 77);
    // Seventeen polls pass: three full rows of five and two pixels of the fourth, so rows 2, 3 and
    // 4 are written and the cache keeps them.
    cancelled.CancelAfterPolls(3 * 5 + 2);
    Run(filter, partial, cancelled);
    EXPECT_EQ(partial.writtenRows, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(GetPreviewCache()->GetCount(), 1);

    MemoryAccessor resumed(PF_GRAY_16, 8, 10);
    TestJob next(true, 77);
    Run(filter, resumed, next);
    EXPECT_EQ(resumed.writtenRows, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    // Four rows of five pixels remain, so the resumed run polls twenty times.
    EXPECT_EQ(next.GetPolls(), 4 * 5) << "only the rows missing from the cache are computed";
    for (int y = 2; y < 9; ++y)
        EXPECT_EQ(resumed.Row(y), full.Row(y)) << y;
}

TEST_F(PreviewRunTest, ACancelledSharpenedPreviewIsNotCached) {
    FilterBilinear filter;
    SetUnsharpMasking(filter, true);
    MemoryAccessor partial(PF_GRAY_16, 8, 10);
    TestJob cancelled(true, 77);
    // Twenty-seven polls reach into the sixth row, but rows held back by the mask are lost on
    // cancellation, so nothing is cached; only the complete run stores its rows.
    cancelled.CancelAfterPolls(5 * 5 + 2);
    Run(filter, partial, cancelled);
    EXPECT_EQ(GetPreviewCache()->GetCount(), 0);

    MemoryAccessor complete(PF_GRAY_16, 8, 10);
    TestJob job(true, 77);
    Run(filter, complete, job);
    EXPECT_EQ(GetPreviewCache()->GetCount(), 1);
}

TEST_F(PreviewRunTest, RunAsksTheJobWhetherToUseTheCacheAndUnderWhichKey) {
    FilterBilinear filter;
    const IxaRectF sourceRect(0.5f, 0.25f, 5, 5.5f);
    const IxaRect destRect(1, 2, 5, 7);
    MemoryAccessor saved(PF_GRAY_16, 8, 10);
    TestJob saveJob(false, 123);
    // Run takes the cache flag and key from the job rather than from its caller.
    filter.Run(*source_, sourceRect, saved, destRect, nullptr, saveJob);
    EXPECT_EQ(GetPreviewCache()->GetCount(), 0) << "a job without the cache stores nothing";

    MemoryAccessor preview(PF_GRAY_16, 8, 10);
    TestJob previewJob(true, 123);
    filter.Run(*source_, sourceRect, preview, destRect, nullptr, previewJob);
    EXPECT_EQ(GetPreviewCache()->GetCount(), 1);

    // The stored rows are found under the job's key.
    MemoryAccessor again(PF_GRAY_16, 8, 10);
    TestJob lookup(true, 123);
    // Apply with flag true and key 123 finds the rows Run stored: no polls, and rows equal to the
    // uncached run's.
    filter.Apply(*source_, sourceRect, again, destRect, nullptr, lookup, true, 123);
    EXPECT_EQ(lookup.GetPolls(), 0);
    for (int y = 2; y < 9; ++y)
        EXPECT_EQ(again.Row(y), saved.Row(y)) << y;
}
