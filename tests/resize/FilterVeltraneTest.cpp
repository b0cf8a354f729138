/*
 * Tests the Veltrane method at three levels: how user settings map onto the core's parameters, how
 * MyParams reads source rows into packed words and writes result words back through an
 * unsharp-mask stage, and whole runs through Filter::Run. The whole-run tests use flat fields,
 * where the result is known without the core: the flat colour itself, or the value unsharp masking
 * makes of it. The remaining tests cover zero-sized destinations, cancellation, progress
 * reporting, and the preview cache, which keeps a cancelled run's rows only when unsharp masking
 * is off.
 */
#include "resize/FilterVeltrane.h"

#include "OwnMethodsTestSupport.h"
#include "imagelib/IxaRect.h"
#include "imagelib/PreviewCache.h"
#include "resize/UnsharpMaskPostProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using FilterVeltraneTest = OwnMethodsTest;

// Settings of the method with the given values of "de", "st", "se" and "aa" on top of "Generic".
std::unique_ptr<Filter> VeltraneWith(float detail, float strength, float sensitivity,
                                     bool antiAliasing) {
    // Values 4 to 7 take detail, strength, sensitivity and anti-aliasing in the order the comment
    // above gives; anti-aliasing is stored as 1 or 0.
    std::unique_ptr<Filter> settings = CreateResizeMethodSettings(kVeltraneIndex);
    settings->GetValueAt(4)->Set(true, detail);
    settings->GetValueAt(5)->Set(true, strength);
    settings->GetValueAt(6)->Set(true, sensitivity);
    settings->GetValueAt(7)->Set(true, antiAliasing ? 1.0f : 0.0f);
    return settings;
}

// A reference dynamic_cast throws std::bad_cast when the settings are not a FilterVeltrane, so a
// wrong type fails the test at once.
FilterVeltrane& AsVeltrane(Filter& filter) {
    return dynamic_cast<FilterVeltrane&>(filter);
}

} // namespace

TEST_F(FilterVeltraneTest, SettingsMapOntoTheCoreParameters) {
    struct Row {
        float detail, strength, sensitivity;
        bool antiAliasing;
        int32_t expectedDetail;
        float laplacian, gradient, expectedSensitivity;
    };
    // s' = s + (s^2 - s)/2, gradient = (sqrt(s') + s')/2, q' = q + (q^2 - q)/2 with
    // q = 1 - se/100, sensitivity = q'^2, detail = trunc(de x 0.4).
    const Row rows[] = {
        {5, 50, 40, false, 2, 0.375f, (0.6123724f + 0.375f) / 2, 0.2304f},
        {0, 0, 100, false, 0, 0.0f, 0.0f, 0.0f},
        {100, 100, 0, true, 40, 1.0f, 1.0f, 1.0f},
        {2, 30, 35, false, 0, 0.195f, (0.4415880f + 0.195f) / 2, 0.53625f * 0.53625f},
        {3, 90, 85, false, 1, 0.855f, (0.9246621f + 0.855f) / 2, 0.08625f * 0.08625f},
    };
    for (const Row& row : rows) {
        std::unique_ptr<Filter> settings =
            VeltraneWith(row.detail, row.strength, row.sensitivity, row.antiAliasing);
        const FilterVeltrane::CoreSettings core = AsVeltrane(*settings).GetCoreSettings();
        const std::string context = "st " + std::to_string(row.strength) + " se " +
                                    std::to_string(row.sensitivity) + " de " +
                                    std::to_string(row.detail);
        EXPECT_EQ(core.detail, row.expectedDetail) << context;
        // The tolerance allows for single-precision rounding in the core's arithmetic.
        EXPECT_NEAR(core.laplacianWeight, row.laplacian, 2e-7f) << context;
        EXPECT_NEAR(core.gradientWeight, row.gradient, 2e-7f) << context;
        EXPECT_NEAR(core.sensitivity, row.expectedSensitivity, 2e-7f) << context;
        EXPECT_EQ(core.antiAliasing, row.antiAliasing) << context;
    }
}

TEST(FilterVeltraneParamsTest, ReadsClampedRowsAsHighBytesOfTheChannels) {
    constexpr int kWidth = 4;
    constexpr int kHeight = 5;
    MemoryAccessor source(PF_RGB_24, kWidth, kHeight);
    // High byte: column, row and channel; low byte: noise that must not reach the core.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            for (int c = 0; c < 3; ++c)
                source.At(x, y, c) = static_cast<uint16_t>(((x * 16 + y * 4 + c) << 8) | 0xA7);
        }
    }
    MemoryAccessor destination(PF_RGB_24, 3, 2);
    UnsharpMaskPostProcess stage(destination);
    TestJob job;
    // Source rows end at floor(0.5 + 2.25) = 2 even though the image has two more.
    FilterVeltrane::MyParams params(source, IxaRectF(0.5f, 0.5f, 2.0f, 2.25f), destination,
                                    IxaRect(0, 0, 3, 2), stage, job);
    EXPECT_EQ(params.channels, 3);
    // A region from column -2 and row -3, 7 columns by 9 rows, so it reaches past the source on
    // every side.
    params.SetRegion(-2, -3, 7, 9);

    struct Case {
        int row;
        int expectedSourceRow;
    };
    // Region row r reads source row r - 3 held to 0..2: row 4 reads 1, and rows 5 to 8 stop at the
    // last row 2.
    const Case cases[] = {{0, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 2}, {8, 2}};
    for (const Case& c : cases) {
        // The words are pre-filled so that a slot ReadRow leaves alone shows up as a mismatch.
        std::vector<uint32_t> words(7, 0xDEADBEEF);
        ASSERT_TRUE(params.ReadRow(c.row, words.data())) << c.row;
        for (int i = 0; i < 7; ++i) {
            // Columns outside the image repeat the edge column; each channel's high byte sits at
            // bits 8c, so region row 4, pixel 3 reads column 1, source row 1 and packs 20 | 21 <<
            // 8 | 22 << 16.
            const int column = std::clamp(-2 + i, 0, kWidth - 1);
            uint32_t expected = 0;
            for (uint32_t ch = 0; ch < 3; ++ch)
                expected |= static_cast<uint32_t>(column * 16 + c.expectedSourceRow * 4 + ch)
                            << (8 * ch);
            EXPECT_EQ(words[static_cast<size_t>(i)], expected) << "row " << c.row << " pixel " << i;
        }
    }
    // With no polls left the next poll cancels: ReadRow returns false and the params record the
    // abort.
    job.CancelAfterPolls(0);
    std::vector<uint32_t> words(7);
    EXPECT_FALSE(params.ReadRow(0, words.data())) << "a cancelled job stops the core";
    EXPECT_TRUE(params.IsAborted());
}

TEST(FilterVeltraneParamsTest, WritesWidenedRowsThroughTheStageAtTheDestinationRow) {
    MemoryAccessor source(PF_ARGB_32, 2, 2);
    MemoryAccessor destination(PF_ARGB_32, 6, 8);
    UnsharpMaskPostProcess stage(destination);
    const IxaRect rect(1, 2, 3, 4);
    stage.Prepare(rect, destination.GetFormat16()); // no intensity or radius: rows pass
    TestJob job;
    FilterVeltrane::MyParams params(source, IxaRectF(0, 0, 2, 2), destination, rect, stage, job);
    ASSERT_EQ(params.channels, 4);
    // Bytes are channels from bit 0 upward, and each is widened by 257, so 0x7F becomes 32639 and
    // 0xFF becomes 65535.
    const uint32_t words[3] = {0x04030201, 0xFF00807F, 0x00000000};
    ASSERT_TRUE(params.WriteRow(1, words));
    // Writing row 1 of a 4-row rectangle reports output progress of a quarter.
    EXPECT_FLOAT_EQ(params.outputProgress.load(), 0.25f);
    // Row 1 of the rectangle lands at destination row 2 + 1 = 3, starting at x 1 with 3 pixels.
    ASSERT_EQ(destination.writtenRows, std::vector<int>{3});
    EXPECT_EQ(destination.writtenX, std::vector<int>{1});
    EXPECT_EQ(destination.writtenCounts, std::vector<int>{3});
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 4; ++c) {
            const uint32_t byte = (words[i] >> (8 * c)) & 0xFF;
            EXPECT_EQ(destination.At(1 + i, 3, c), byte * 257) << i << " " << c;
        }
    }
}

TEST_F(FilterVeltraneTest, FlatFieldsComeOutAsUnsharpMaskingMakesThemWithEveryPreset) {
    const std::vector<int> colour = {40, 128, 220};
    struct Size {
        int sourceWidth, sourceHeight, destinationWidth, destinationHeight;
    };
    // One case enlarges both ways; the other shrinks across and reduces from 12 to 9 rows.
    const Size sizes[] = {{6, 5, 15, 11}, {14, 12, 5, 9}};
    for (const amMethodPreset* preset : GetResizeMethod(kVeltraneIndex)->GetBuiltInPresets()) {
        for (const Size& size : sizes) {
            const std::string context = preset->GetName().ToStdString() + " to " +
                                        std::to_string(size.destinationWidth) + "x" +
                                        std::to_string(size.destinationHeight);
            MemoryAccessor source(PF_RGB_24, size.sourceWidth, size.sourceHeight);
            FillFlat(source, size.sourceWidth, size.sourceHeight, colour);
            // The destination is 3 wider and 2 taller than the rectangle at (2, 1), so the border
            // around it must stay 0.
            MemoryAccessor destination(PF_RGB_24, size.destinationWidth + 3,
                                       size.destinationHeight + 2);
            const IxaRect rect(2, 1, size.destinationWidth, size.destinationHeight);
            std::unique_ptr<Filter> method = SettingsOf(kVeltraneIndex, *preset);
            TestJob job;
            method->Run(source,
                        IxaRectF(0, 0, static_cast<float>(size.sourceWidth),
                                 static_cast<float>(size.sourceHeight)),
                        destination, rect, nullptr, job);
            // Rows 1 up to the rectangle's height must each be written once, in order.
            ExpectRowsWrittenOnceInOrder(destination.writtenRows, 1, size.destinationHeight,
                                         context);
            const double intensity = preset->GetValueByKey("in");
            const double radius = preset->GetValueByKey("ra");
            for (int y = 0; y < size.destinationHeight + 2; ++y) {
                for (int x = 0; x < size.destinationWidth + 3; ++x) {
                    const bool inside = x >= 2 && x < 2 + size.destinationWidth && y >= 1 &&
                                        y < 1 + size.destinationHeight;
                    for (int c = 0; c < 3; ++c) {
                        // Inside, the flat colour widened to 16 bits goes through
                        // SharpenedFlatValue with the preset's intensity and radius; outside,
                        // nothing may be written.
                        const uint16_t expected =
                            inside ? SharpenedFlatValue(static_cast<uint16_t>(
                                                            colour[static_cast<size_t>(c)] * 257),
                                                        intensity, radius, size.destinationHeight)
                                   : 0;
                        ASSERT_EQ(destination.At(x, y, c), expected)
                            << context << " at " << x << "," << y << " channel " << c;
                    }
                }
            }
        }
    }
}

TEST_F(FilterVeltraneTest, WithoutUnsharpMaskingAFlatFieldPassesUnchanged) {
    std::unique_ptr<Filter> method = CreateResizeMethodSettings(kVeltraneIndex);
    // After this string the "nousm" switch reads off, which is the unsharpened case here; the
    // strong intensity and radius would show if masking still ran.
    method->FromOptionString("-nousm -in 5 -ra 10");
    ASSERT_FALSE(method->IsOnByKey("nousm"));
    MemoryAccessor source(PF_GRAY_8, 5, 5);
    FillFlat(source, 5, 5, {77});
    MemoryAccessor destination(PF_GRAY_8, 12, 7);
    TestJob job;
    method->Run(source, IxaRectF(0, 0, 5, 5), destination, IxaRect(0, 0, 12, 7), nullptr, job);
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(destination.Row(y), std::vector<uint16_t>(12, 77 * 257)) << y;
}

TEST_F(FilterVeltraneTest, AZeroSizeDestinationReturnsAtOnce) {
    std::unique_ptr<Filter> method = CreateResizeMethodSettings(kVeltraneIndex);
    MemoryAccessor source(PF_GRAY_8, 4, 4);
    MemoryAccessor destination(PF_GRAY_8, 4, 4);
    // Zero and negative sizes must write nothing and never poll the job.
    for (const IxaRect& rect : {IxaRect(0, 0, 0, 4), IxaRect(0, 0, 4, 0), IxaRect(0, 0, -1, -1)}) {
        TestJob job;
        method->Run(source, IxaRectF(0, 0, 4, 4), destination, rect, nullptr, job);
        EXPECT_TRUE(destination.writtenRows.empty()) << rect.width << "x" << rect.height;
        EXPECT_EQ(job.GetPolls(), 0);
    }
}

TEST_F(FilterVeltraneTest, ACancelledRunLeavesTheRemainingRowsUnwritten) {
    for (bool unsharp : {false, true}) {
        // Cancels at the first, fourth and tenth poll; whatever rows come out must be a prefix 0,
        // 1, 2 and so on, and fewer than all 16.
        for (long polls : {0L, 3L, 9L}) {
            std::unique_ptr<Filter> method = CreateResizeMethodSettings(kVeltraneIndex);
            if (!unsharp)
                method->FromOptionString("-nousm");
            MemoryAccessor source(PF_RGB_24, 6, 6);
            FillFlat(source, 6, 6, {10, 20, 30});
            MemoryAccessor destination(PF_RGB_24, 16, 16);
            TestJob job;
            job.CancelAfterPolls(polls);
            method->Run(source, IxaRectF(0, 0, 6, 6), destination, IxaRect(0, 0, 16, 16), nullptr,
                        job);
            const std::string context =
                std::string(unsharp ? "sharpened" : "plain") + " after " + std::to_string(polls);
            EXPECT_LT(destination.writtenRows.size(), 16u) << context;
            for (size_t i = 0; i < destination.writtenRows.size(); ++i)
                EXPECT_EQ(destination.writtenRows[i], static_cast<int>(i)) << context;
            // Progress reads 0 once Run has returned, even after a cancelled run.
            EXPECT_EQ(method->GetProgress(), 0.0f) << context << ": no run, no progress";
        }
    }
}

TEST_F(FilterVeltraneTest, ProgressStartsAtTheAntiAliasingShareAndNeverFalls) {
    for (bool antiAliasing : {false, true}) {
        std::unique_ptr<Filter> method = VeltraneWith(5, 50, 40, antiAliasing);
        MemoryAccessor source(PF_GRAY_8, 8, 8);
        FillFlat(source, 8, 8, {90});
        MemoryAccessor destination(PF_GRAY_8, 20, 20);
        // The probe records progress and output progress at every poll of the job.
        ProgressProbeJob job(*method);
        method->Run(source, IxaRectF(0, 0, 8, 8), destination, IxaRect(0, 0, 20, 20), nullptr, job);
        ASSERT_FALSE(job.progress.empty());
        const float base = antiAliasing ? 0.08f : 0.0f;
        // With anti-aliasing the first recorded progress is already 0.08; without it 0.
        EXPECT_FLOAT_EQ(job.progress.front(), base) << antiAliasing;
        for (size_t i = 1; i < job.progress.size(); ++i) {
            EXPECT_GE(job.progress[i], job.progress[i - 1]) << antiAliasing << " " << i;
            EXPECT_GE(job.outputProgress[i], job.outputProgress[i - 1]) << antiAliasing << " " << i;
        }
        EXPECT_LE(job.progress.back(), 1.0f);
        // The last poll follows the write of row 19: 19 rows of 20 reported as written.
        EXPECT_FLOAT_EQ(job.outputProgress.back(), 19.0f / 20.0f) << antiAliasing;
        // Both progress values read 0 again after Run returns.
        EXPECT_EQ(method->GetProgress(), 0.0f);
        EXPECT_EQ(method->GetOutputProgress(), 0.0f);
    }
}

TEST_F(FilterVeltraneTest, APreviewKeepsWhatItCachedAndResumesFromIt) {
    constexpr uint32_t kKey = 0x5EED;
    MemoryAccessor source(PF_GRAY_8, 7, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            source.At(x, y) = static_cast<uint16_t>(((x * 37 + y * 53) % 256) * 257);
    const IxaRect rect(1, 2, 15, 13);

    // The whole result computed in one go, to compare with.
    std::unique_ptr<Filter> reference = CreateResizeMethodSettings(kVeltraneIndex);
    // Masking is off, so a cancelled preview of this method is cached as far as it went.
    reference->FromOptionString("-nousm");
    MemoryAccessor expected(PF_GRAY_8, 17, 16);
    TestJob plain;
    reference->Run(source, IxaRectF(0, 0, 7, 6), expected, rect, nullptr, plain);

    // A clone carries the same settings as the reference.
    std::unique_ptr<Filter> method = reference->Clone();
    MemoryAccessor first(PF_GRAY_8, 17, 16);
    TestJob cancelled(true, kKey);
    // Stopped about halfway through the rows.
    cancelled.CancelAfterPolls(plain.GetPolls() / 2);
    method->Run(source, IxaRectF(0, 0, 7, 6), first, rect, nullptr, cancelled);
    const int partial = static_cast<int>(first.writtenRows.size());
    ASSERT_GT(partial, 0);
    ASSERT_LT(partial, 13);

    MemoryAccessor probe(PF_GRAY_8, 17, 16);
    // Get reports how many rows are cached under the key at the rectangle's origin, which must
    // equal the rows the cancelled run wrote.
    EXPECT_EQ(GetPreviewCache()->Get(probe, IxaPoint(1, 2), kKey), partial)
        << "without unsharp masking a cancelled preview is cached as far as it went";

    MemoryAccessor second(PF_GRAY_8, 17, 16);
    TestJob resumed(true, kKey);
    // The resumed run must write rows 2 to 14 once each, equal to the uninterrupted reference.
    method->Run(source, IxaRectF(0, 0, 7, 6), second, rect, nullptr, resumed);
    ExpectRowsWrittenOnceInOrder(second.writtenRows, 2, 13, "resumed");
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(second.Row(y), expected.Row(y)) << y;

    // Now complete in the cache: the next preview writes every row from it and computes none.
    MemoryAccessor third(PF_GRAY_8, 17, 16);
    TestJob cached(true, kKey);
    method->Run(source, IxaRectF(0, 0, 7, 6), third, rect, nullptr, cached);
    ExpectRowsWrittenOnceInOrder(third.writtenRows, 2, 13, "from the cache");
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(third.Row(y), expected.Row(y)) << y;
}

TEST_F(FilterVeltraneTest, WithUnsharpMaskingOnlyTheCompleteResultIsCached) {
    constexpr uint32_t kKey = 0xC0FFEE;
    MemoryAccessor source(PF_GRAY_8, 6, 6);
    FillFlat(source, 6, 6, {100});
    const IxaRect rect(0, 0, 14, 14);
    std::unique_ptr<Filter> method = CreateResizeMethodSettings(kVeltraneIndex);
    // The "nousm" switch is on by default, which is the masked case in these tests.
    ASSERT_TRUE(method->IsOnByKey("nousm"));

    TestJob counting;
    MemoryAccessor uncached(PF_GRAY_8, 14, 14);
    // An uncached reference run, used only to count polls.
    method->Run(source, IxaRectF(0, 0, 6, 6), uncached, rect, nullptr, counting);
    MemoryAccessor first(PF_GRAY_8, 14, 14);
    TestJob cancelled(true, kKey);
    cancelled.CancelAfterPolls(counting.GetPolls() / 2);
    method->Run(source, IxaRectF(0, 0, 6, 6), first, rect, nullptr, cancelled);
    ASSERT_LT(first.writtenRows.size(), 14u);
    ASSERT_GT(first.writtenRows.size(), 0u);
    MemoryAccessor probe(PF_GRAY_8, 14, 14);
    // The cancelled masked preview leaves nothing in the cache under the key.
    EXPECT_EQ(GetPreviewCache()->Get(probe, IxaPoint(0, 0), kKey), 0);

    MemoryAccessor second(PF_GRAY_8, 14, 14);
    TestJob complete(true, kKey);
    method->Run(source, IxaRectF(0, 0, 6, 6), second, rect, nullptr, complete);
    // Only the complete run stores all 14 rows, and the cached rows must equal the ones written.
    EXPECT_EQ(GetPreviewCache()->Get(probe, IxaPoint(0, 0), kKey), 14);
    for (int y = 0; y < 14; ++y)
        EXPECT_EQ(probe.Row(y), second.Row(y)) << y;
}
