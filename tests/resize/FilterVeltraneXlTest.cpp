/*
 * Exercises the resize filter end to end: presets become core settings and a noise amplitude, the
 * sharpness control maps onto the core's range, and flat sources come out as the plain core rows
 * plus optional unsharp masking and noise. Each test builds settings with SettingsOf or
 * CreateResizeMethodSettings, runs them from a MemoryAccessor source into a MemoryAccessor
 * destination under a TestJob, and then checks the rows written, their values, the reported
 * progress or the preview cache. Jobs built with a cache flag and key share the global preview
 * cache, which later runs with the same key read back through GetPreviewCache.
 */
#include "resize/FilterVeltraneXl.h"

#include "OwnMethodsTestSupport.h"
#include "imagelib/IxaRect.h"
#include "imagelib/PreviewCache.h"
#include "resize/UnsharpMaskPostProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using FilterVeltraneXlTest = OwnMethodsTest;

// The reference dynamic_cast throws std::bad_cast if the settings are not a FilterVeltraneXl, so a
// wrong method index fails loudly instead of reading the wrong type.
FilterVeltraneXl& AsVeltraneXl(Filter& filter) {
    return dynamic_cast<FilterVeltraneXl&>(filter);
}

// A source with structure, so that cached and computed rows can be told apart.
void FillPattern(MemoryAccessor& image, int width, int height) {
    // Each 8-bit value is multiplied by 257 to fill the full 16-bit range, so 255 becomes 65535;
    // for example, (1, 1) gives (41 + 67 + 1) % 256 = 109, stored as 28013.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = static_cast<uint16_t>(((x * 41 + y * 67 + x * y) % 256) * 257);
}

} // namespace

// The two presets with unsharp masking expect a zero noise amplitude in the core even though their
// detail amount is 0.2. The flat-field test shows that their noise is added after sharpening
// instead.
TEST_F(FilterVeltraneXlTest, PresetsMapOntoTheCoreAndTheNoise) {
    struct Row {
        const char* preset;
        float sharpness, detailAmount, edgeBoost, detailBoost;
        bool unsharpMasking;
        float intensity, radius;
        int32_t noiseAmplitude;
    };
    // sharpness = sqrt(sh) x 0.15; amplitude = trunc(de / 100 x 256.9) without unsharp masking.
    const Row rows[] = {
        {"Generic", 9.486833f * 0.15f, 0.2f, 0.4f, 0.3f, false, 0.75f, 1.875f, 51},
        {"Photo - Soft", 8.660254f * 0.15f, 0.2f, 0.1f, 0.1f, true, 0.75f, 1.875f, 0},
        {"Photo - Detailed", 9.746794f * 0.15f, 0.2f, 0.35f, 0.45f, true, 0.75f, 1.875f, 0},
        {"Graphics", 1.5f, 0.0f, 0.8f, 0.1f, false, 0.75f, 1.875f, 0},
        {"Reduce noise/artifacts", 0.0f, 0.15f, 0.0f, 0.6f, false, 0.75f, 1.875f, 38},
        {"Text", 1.5f, 0.0f, 1.0f, 0.0f, false, 0.75f, 1.875f, 0},
        {"Downsize", 3.1622777f * 0.15f, 0.0f, 0.0f, 0.0f, false, 0.75f, 1.875f, 0},
    };
    // ASSERT_NE stops the whole test at the first unknown preset name, because dereferencing a
    // null preset on the next line would crash.
    for (const Row& row : rows) {
        const amMethodPreset* preset = Preset(kVeltraneXlIndex, row.preset);
        ASSERT_NE(preset, nullptr) << row.preset;
        std::unique_ptr<Filter> settings = SettingsOf(kVeltraneXlIndex, *preset);
        const FilterVeltraneXl::CoreSettings core = AsVeltraneXl(*settings).GetCoreSettings();
        // Sharpness gets twice the tolerance of the other fields, since it comes from a square
        // root scaled by 0.15.
        EXPECT_NEAR(core.sharpness, row.sharpness, 2e-7f) << row.preset;
        EXPECT_NEAR(core.detailAmount, row.detailAmount, 1e-7f) << row.preset;
        EXPECT_NEAR(core.edgeBoost, row.edgeBoost, 1e-7f) << row.preset;
        EXPECT_NEAR(core.detailBoost, row.detailBoost, 1e-7f) << row.preset;
        EXPECT_EQ(core.unsharpMasking, row.unsharpMasking) << row.preset;
        EXPECT_FLOAT_EQ(core.unsharpIntensity, row.intensity) << row.preset;
        EXPECT_FLOAT_EQ(core.unsharpRadius, row.radius) << row.preset;
        EXPECT_EQ(core.noiseAmplitude, row.noiseAmplitude) << row.preset;
    }
}

// Value 4 at 100 gives sqrt(100) × 0.15 = 1.5, the same core maximum as the "Graphics" and "Text"
// presets; at 0 the core sharpness is exactly 0.
TEST_F(FilterVeltraneXlTest, SharpnessRunsFromZeroToTheCoresMaximum) {
    std::unique_ptr<Filter> settings = CreateResizeMethodSettings(kVeltraneXlIndex);
    for (float sharpness : {0.0f, 100.0f}) {
        settings->GetValueAt(4)->Set(true, sharpness);
        EXPECT_EQ(AsVeltraneXl(*settings).GetCoreSettings().sharpness,
                  sharpness == 0.0f ? 0.0f : 1.5f);
    }
}

// Three shapes are tried: upscaling, mixed scaling and same size. The output rectangle sits at (2,
// 1) inside a larger destination, so every pixel around it must remain zero.
TEST_F(FilterVeltraneXlTest, FlatFieldsGetTheNoiseAndUnsharpMaskingOfEveryPreset) {
    const std::vector<int> colour = {40, 128, 220};
    const int32_t* table = GetNoiseTable();
    struct Size {
        int sourceWidth, sourceHeight, destinationWidth, destinationHeight;
    };
    const Size sizes[] = {{6, 5, 15, 11}, {14, 12, 5, 9}, {7, 7, 7, 7}};
    for (const amMethodPreset* preset : GetResizeMethod(kVeltraneXlIndex)->GetBuiltInPresets()) {
        const bool unsharp = preset->IsOnByKey("nousm");
        // The detail percentage becomes a fraction, so a "de" of 20 gives 0.2.
        const float detail = preset->GetValueByKey("de") * 0.01f;
        for (const Size& size : sizes) {
            const std::string context = preset->GetName().ToStdString() + " to " +
                                        std::to_string(size.destinationWidth) + "x" +
                                        std::to_string(size.destinationHeight);
            const int w = size.destinationWidth;
            const int h = size.destinationHeight;
            MemoryAccessor source(PF_RGB_24, size.sourceWidth, size.sourceHeight);
            FillFlat(source, size.sourceWidth, size.sourceHeight, colour);
            const IxaRectF sourceRect(0, 0, static_cast<float>(size.sourceWidth),
                                      static_cast<float>(size.sourceHeight));
            const IxaRect rect(2, 1, w, h);

            // The core's own rows: the same settings without detail and unsharp masking.
            std::unique_ptr<Filter> plainMethod = SettingsOf(kVeltraneXlIndex, *preset);
            // The plain run gives the baseline rows that the expected values start from. This lets
            // the test check only what detail and unsharp masking add, without restating the
            // core's interpolation.
            plainMethod->GetValueAt(0)->Set(false, 0.0f);
            plainMethod->GetValueAt(5)->Set(true, 0.0f);
            MemoryAccessor plain(PF_RGB_24, w + 3, h + 2);
            TestJob plainJob;
            plainMethod->Run(source, sourceRect, plain, rect, nullptr, plainJob);

            std::unique_ptr<Filter> method = SettingsOf(kVeltraneXlIndex, *preset);
            MemoryAccessor destination(PF_RGB_24, w + 3, h + 2);
            TestJob job;
            method->Run(source, sourceRect, destination, rect, nullptr, job);
            // Rows 1 through h must each be written exactly once and in order, because the
            // rectangle starts at row 1.
            ExpectRowsWrittenOnceInOrder(destination.writtenRows, 1, h, context);

            for (int c = 0; c < 3; ++c) {
                std::vector<std::vector<int>> expected(static_cast<size_t>(h),
                                                       std::vector<int>(static_cast<size_t>(w)));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        expected[static_cast<size_t>(y)][static_cast<size_t>(x)] =
                            plain.At(2 + x, 1 + y, c);
                if (unsharp) {
                    // Sharpened at three quarters of the settings, then noise of the detail
                    // amount on 16-bit channels.
                    expected = SharpenedChannel(expected, preset->GetValueByKey("in") * 0.75,
                                                preset->GetValueByKey("ra") * 0.75);
                    // On the 16-bit path, a detail of 0.2 gives an amplitude of trunc(0.2 × 65536)
                    // = 13107, and the result is clamped to 0..65535.
                    const auto amplitude =
                        static_cast<int32_t>(static_cast<double>(detail) * 65536.0);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            int& value = expected[static_cast<size_t>(y)][static_cast<size_t>(x)];
                            value = std::clamp(
                                value + NoiseOffset(table, amplitude, 139 * (1 + y) + 2, x), 0,
                                65535);
                        }
                } else {
                    // Noise of trunc(amount x 256.9) on the 8-bit view.
                    const auto amplitude =
                        static_cast<int32_t>(static_cast<double>(detail) * 256.9);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            int& value = expected[static_cast<size_t>(y)][static_cast<size_t>(x)];
                            // The 16-bit value is first reduced to 8 bits, so 128 × 257 = 32896
                            // becomes 128. The noise is added, the sum is clamped to 0..255, and
                            // it is scaled back up by 257. The noise index is the same expression
                            // as in the unsharp branch, written in a different order.
                            value = std::clamp(value / 257 + NoiseOffset(table, amplitude,
                                                                         2 + 139 * (1 + y), x),
                                               0, 255) *
                                    257;
                        }
                }
                // The loop walks the whole destination, not just the rectangle, so a write outside
                // the output rectangle shows up as a non-zero border pixel.
                for (int y = 0; y < h + 2; ++y) {
                    for (int x = 0; x < w + 3; ++x) {
                        const bool inside = x >= 2 && x < 2 + w && y >= 1 && y < 1 + h;
                        const int value =
                            inside
                                ? expected[static_cast<size_t>(y - 1)][static_cast<size_t>(x - 2)]
                                : 0;
                        ASSERT_EQ(destination.At(x, y, c), value)
                            << context << " at " << x << "," << y << " channel " << c;
                    }
                }
            }
        }
    }
}

// Zero and negative widths or heights must return before any row is written and before the job is
// polled even once.
TEST_F(FilterVeltraneXlTest, AZeroSizeDestinationReturnsAtOnce) {
    std::unique_ptr<Filter> method = CreateResizeMethodSettings(kVeltraneXlIndex);
    MemoryAccessor source(PF_GRAY_8, 4, 4);
    MemoryAccessor destination(PF_GRAY_8, 4, 4);
    for (const IxaRect& rect : {IxaRect(0, 0, 0, 4), IxaRect(0, 0, 4, 0), IxaRect(0, 0, -1, -1)}) {
        TestJob job;
        method->Run(source, IxaRectF(0, 0, 4, 4), destination, rect, nullptr, job);
        EXPECT_TRUE(destination.writtenRows.empty()) << rect.width << "x" << rect.height;
        EXPECT_EQ(job.GetPolls(), 0);
    }
}

// For a 9×7 output, that is 63 pixels in all, the progress read before row i is i × 9 / 63. Row 3,
// for example, sees 27 / 63 ≈ 0.43. The filter reports 0 before any run and 1 after a complete
// one.
TEST_F(FilterVeltraneXlTest, ProgressCountsTheRowsDoneBeforeEachRow) {
    std::unique_ptr<Filter> method = CreateResizeMethodSettings(kVeltraneXlIndex);
    EXPECT_EQ(method->GetProgress(), 0.0f) << "idle: nothing of one pixel done";
    MemoryAccessor source(PF_GRAY_8, 5, 4);
    FillPattern(source, 5, 4);
    MemoryAccessor destination(PF_GRAY_8, 9, 7);
    ProgressProbeJob job(*method);
    method->Run(source, IxaRectF(0, 0, 5, 4), destination, IxaRect(0, 0, 9, 7), nullptr, job);
    ASSERT_EQ(job.progress.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(job.progress[i], static_cast<float>(i * 9) / 63.0f) << i;
        EXPECT_EQ(job.outputProgress[i], job.progress[i]) << i;
    }
    EXPECT_EQ(method->GetProgress(), 1.0f);
}

// One poll happens before each row, so "Downsize" cancelled after 5 polls writes 5 rows. "Photo -
// Soft" loses the two rows its sharpening stage still holds: after 10 polls only 8 rows appear,
// and after 2 polls none do.
TEST_F(FilterVeltraneXlTest, ACancelledRunStopsBeforeTheNextRowAndDropsHeldRows) {
    struct Case {
        const char* preset;
        long polls;
        int rowsWritten;
    };
    // With unsharp masking of radius 1.875 the stage holds the last two rows it received.
    const Case cases[] = {
        {"Downsize", 0, 0}, {"Downsize", 5, 5}, {"Photo - Soft", 10, 8}, {"Photo - Soft", 2, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<Filter> method =
            SettingsOf(kVeltraneXlIndex, *Preset(kVeltraneXlIndex, c.preset));
        MemoryAccessor source(PF_GRAY_8, 6, 6);
        FillPattern(source, 6, 6);
        MemoryAccessor destination(PF_GRAY_8, 16, 16);
        TestJob job;
        job.CancelAfterPolls(c.polls);
        method->Run(source, IxaRectF(0, 0, 6, 6), destination, IxaRect(0, 0, 16, 16), nullptr, job);
        ExpectRowsWrittenOnceInOrder(destination.writtenRows, 0, c.rowsWritten,
                                     std::string(c.preset) + " " + std::to_string(c.polls));
    }
}

TEST_F(FilterVeltraneXlTest, APreviewIsCachedAfterItsFirstRowAndThenEverySeventeenth) {
    constexpr uint32_t kKey = 0xABCD;
    constexpr int kHeight = 40;
    const IxaRect rect(1, 2, 12, kHeight);
    MemoryAccessor source(PF_GRAY_8, 5, 14);
    FillPattern(source, 5, 14);
    // "Downsize": no unsharp masking and no noise.
    std::unique_ptr<Filter> method =
        SettingsOf(kVeltraneXlIndex, *Preset(kVeltraneXlIndex, "Downsize"));

    // This run has no cache key, and it provides the reference rows that the resumed run must
    // reproduce.
    MemoryAccessor expected(PF_GRAY_8, 13, kHeight + 2);
    TestJob plain;
    method->Run(source, IxaRectF(0, 0, 5, 14), expected, rect, nullptr, plain);

    // Stores after rows 1 and 18 (each store moves the mark 16 past the rows stored); the
    // run is stopped before row 20.
    MemoryAccessor first(PF_GRAY_8, 13, kHeight + 2);
    // The job constructor flags enable the preview cache under kKey.
    TestJob cancelled(true, kKey);
    cancelled.CancelAfterPolls(20);
    method->Run(source, IxaRectF(0, 0, 5, 14), first, rect, nullptr, cancelled);
    ASSERT_EQ(first.writtenRows.size(), 20u);
    MemoryAccessor probe(PF_GRAY_8, 13, kHeight + 2);
    // Get returns the number of cached rows. Row 1 stores and sets the mark to 17, row 18 passes
    // the mark and stores again, and the cancel at row 20 comes before the next store.
    EXPECT_EQ(GetPreviewCache()->Get(probe, IxaPoint(1, 2), kKey), 18);

    // Resumed from 18 rows: stores after rows 19 and 36; row 40 lies within the mark.
    MemoryAccessor second(PF_GRAY_8, 13, kHeight + 2);
    ProgressProbeJob resumed(*method, true, kKey);
    method->Run(source, IxaRectF(0, 0, 5, 14), second, rect, nullptr, resumed);
    // All 40 rows from y = 2 are written once in order, including the 18 that come from the cache.
    ExpectRowsWrittenOnceInOrder(second.writtenRows, 2, kHeight, "resumed");
    ASSERT_FALSE(resumed.progress.empty());
    // The cached rows count as done, so the first progress reading is 18 / 40 = 0.45.
    EXPECT_FLOAT_EQ(resumed.progress.front(), 18.0f / 40.0f);
    for (int y = 0; y < kHeight + 2; ++y)
        EXPECT_EQ(second.Row(y), expected.Row(y)) << y;
    EXPECT_EQ(GetPreviewCache()->Get(probe, IxaPoint(1, 2), kKey), 36);
    // The rows in the cache must equal the rows of the uncached run, proving that the stored and
    // resumed rows are correct.
    for (int y = 2; y < 2 + 36; ++y)
        EXPECT_EQ(probe.Row(y), expected.Row(y)) << y;
}

// With sharpening, rows are held back before output, so a cancelled run caches nothing and only a
// run that reaches the last row stores all 30 rows.
TEST_F(FilterVeltraneXlTest, WithUnsharpMaskingOnlyTheCompleteResultIsCached) {
    constexpr uint32_t kKey = 0x1234;
    const IxaRect rect(0, 0, 10, 30);
    MemoryAccessor source(PF_GRAY_8, 4, 8);
    FillPattern(source, 4, 8);
    std::unique_ptr<Filter> method =
        SettingsOf(kVeltraneXlIndex, *Preset(kVeltraneXlIndex, "Photo - Soft"));

    MemoryAccessor first(PF_GRAY_8, 10, 30);
    TestJob cancelled(true, kKey);
    cancelled.CancelAfterPolls(20);
    method->Run(source, IxaRectF(0, 0, 4, 8), first, rect, nullptr, cancelled);
    MemoryAccessor probe(PF_GRAY_8, 10, 30);
    EXPECT_EQ(GetPreviewCache()->Get(probe, IxaPoint(0, 0), kKey), 0);

    MemoryAccessor second(PF_GRAY_8, 10, 30);
    TestJob complete(true, kKey);
    method->Run(source, IxaRectF(0, 0, 4, 8), second, rect, nullptr, complete);
    ExpectRowsWrittenOnceInOrder(second.writtenRows, 0, 30, "complete");
    EXPECT_EQ(GetPreviewCache()->Get(probe, IxaPoint(0, 0), kKey), 30);

    // Everything comes from the cache; the core starts at the end and writes nothing.
    MemoryAccessor third(PF_GRAY_8, 10, 30);
    ProgressProbeJob cached(*method, true, kKey);
    method->Run(source, IxaRectF(0, 0, 4, 8), third, rect, nullptr, cached);
    ExpectRowsWrittenOnceInOrder(third.writtenRows, 0, 30, "from the cache");
    // No progress readings are taken because the core has no rows left to compute; all 30 rows are
    // still written, from the cache.
    EXPECT_TRUE(cached.progress.empty());
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(third.Row(y), second.Row(y)) << y;
}
