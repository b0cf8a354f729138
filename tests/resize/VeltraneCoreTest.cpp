/*
 * Tests VeltraneCore::Run against an in-memory parameter object that records window requests, row
 * reads, row writes, progress counts and abort checks. Each run goes through RunOnFreshThread,
 * which creates the core tables on a new thread, runs the core there and frees them. Afterwards
 * the params hold the destination and the logs that the tests inspect. The central test compares
 * every pixel with a VeltraneCoreModel built from the same finished params. The other tests check
 * window geometry, row order, abort and refusal handling, resuming through startRow, rejected
 * inputs, channel independence, and where detail and anti-aliasing may change pixels.
 */
#include "resize/VeltraneCore.h"

#include "InMemoryVeltraneParams.h"
#include "VeltraneCoreModel.h"
#include "resize/DirectionTable.h"
#include "resize/StaircaseTemplateBank.h"
#include "resize/VeltraneCoreTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace {

// A source with something in every channel: a horizontal ramp, a disc with a hard rim, blocks
// of 3 × 3, and a diagonal staircase.
TestImage TexturedImage(int32_t width, int32_t height) {
    // Pixels are stored row-major; the size is computed in size_t so that width × height cannot
    // overflow int32_t.
    TestImage image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // std::max(1, ...) keeps a one-column image from dividing by zero; for width 20,
            // column 19 gives 19 × 255 / 19 = 255.
            const uint32_t ramp = static_cast<uint32_t>(x * 255 / std::max(1, width - 1));
            const int32_t dx = x - width / 2;
            const int32_t dy = y - height / 2;
            // The threshold is a squared radius: for 20 × 15 it is 300 / 8 = 37, a disc about six
            // pixels across from the centre.
            const uint32_t disc = dx * dx + dy * dy < width * height / 8 ? 220u : 30u;
            // The value flips every 3 columns and every 3 rows, which makes a checkerboard of 3 ×
            // 3 blocks.
            const uint32_t blocks = ((x / 3 + y / 3) % 2) != 0 ? 180u : 60u;
            // Pixels on or below the line y = 2x/3 are bright, which draws a staircase with mixed
            // run lengths.
            const uint32_t stairs = y * 3 >= x * 2 ? 240u : 16u;
            // Each value is at most 255, so the four shifts fill separate bytes: the ramp goes in
            // channel 0, the disc in 1, the blocks in 2 and the stairs in 3.
            image.pixels[static_cast<size_t>(y) * width + x] =
                ramp | disc << 8 | blocks << 16 | stairs << 24;
        }
    }
    return image;
}

TestImage FlatImage(int32_t width, int32_t height, uint32_t colour) {
    return {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, colour)};
}

// Runs the core on a thread of its own, with the core tables built there as the method does.
VeltraneResult RunOnFreshThread(VeltraneParams& params) {
    // The result stays Failed when CreateCoreTables fails, so a table failure reads as a failed
    // run.
    VeltraneResult result = VeltraneResult::Failed;
    // Capturing by reference is sound because join() returns before result and params go out of
    // scope.
    std::thread worker([&] {
        // The tables are created and freed inside the worker, so the test thread never holds them
        // itself; MissingCoreTablesFailInsteadOfCrashing calls Run there to see the missing-table
        // path.
        if (CreateCoreTables()) {
            result = VeltraneCore::Run(params, VeltraneMode::EdgeAdaptive);
            FreeCoreTables();
        }
    });
    worker.join();
    return result;
}

// The source rectangle in source pixels; fractional and negative origins are allowed.
struct SourceRectangle {
    float x;
    float y;
    float width;
    float height;
};

// Runs the core over every channel count 1 to 4, an enlargement, a reduction that keeps the width
// and one that narrows it, each with and without anti-aliasing and artificial detail, and hands
// each finished run to check.
void RunEveryConfiguration(const TestImage& image, const SourceRectangle& rectangle,
                           const std::function<void(const InMemoryVeltraneParams&)>& check) {
    struct Geometry {
        const char* what;
        int32_t destinationWidth;
        int32_t destinationHeight;
    };
    // The fractional width is truncated: 16 for {0.5, 0.25, 16, 12.5} and 17 for the flat 17 × 13
    // image.
    const auto sameWidth = static_cast<int32_t>(rectangle.width);
    const Geometry geometries[] = {
        {"enlarge", 45, 31}, {"fewer rows, same width", sameWidth, 6}, {"narrower", 8, 19}};
    // 4 channel counts × 3 geometries × 2 anti-aliasing settings × 2 detail strengths give 48 runs
    // per call.
    for (int channels = 1; channels <= 4; ++channels) {
        for (const Geometry& g : geometries) {
            for (bool antiAliasing : {false, true}) {
                for (int32_t detail : {0, 40}) {
                    SCOPED_TRACE(testing::Message() << g.what << ", " << channels << " channels"
                                                    << (antiAliasing ? ", anti-aliased" : "")
                                                    << ", detail " << detail);
                    InMemoryVeltraneParams params(image, channels, rectangle.x, rectangle.y,
                                                  rectangle.width, rectangle.height,
                                                  g.destinationWidth, g.destinationHeight);
                    params.antiAliasing = antiAliasing;
                    params.detail = detail;
                    // ASSERT_EQ in a void helper returns from RunEveryConfiguration, so the first
                    // failed run skips all remaining configurations.
                    ASSERT_EQ(RunOnFreshThread(params), VeltraneResult::Completed);
                    check(params);
                }
            }
        }
    }
}

// One model comparison: image size, channel count, source rectangle, destination size,
// anti-aliasing and detail strength.
struct ModelCase {
    const char* what;
    int32_t imageWidth;
    int32_t imageHeight;
    int channels;
    float x;
    float y;
    float width;
    float height;
    int32_t destinationWidth;
    int32_t destinationHeight;
    bool antiAliasing;
    int32_t detail;
};

} // namespace

TEST(VeltraneCoreTest, RunsMatchTheModel) {
    // The cases cover 1 to 4 channels, scale factors above, at and below 1, fractional crops,
    // sources whose rows exceed one window, a source lying wholly above the image, and positive
    // and negative detail strengths.
    const ModelCase cases[] = {
        {"enlarge 2x, gray", 20, 15, 1, 0, 0, 20, 15, 40, 30, false, 0},
        {"enlarge 3x by 1.47x, three channels", 20, 15, 3, 0, 0, 20, 15, 60, 22, false, 0},
        {"same width, fewer rows, four channels", 20, 15, 4, 0, 0, 20, 15, 20, 8, false, 0},
        {"narrower: Lagrange, two channels", 20, 15, 2, 0, 0, 20, 15, 13, 9, false, 0},
        {"one pixel narrower: Lagrange", 20, 15, 3, 0, 0, 20, 15, 19, 15, false, 0},
        {"same size: edge-adaptive", 20, 15, 4, 0, 0, 20, 15, 20, 15, false, 0},
        {"fractional rectangle", 20, 15, 4, 2.5f, 1.25f, 10.5f, 7.75f, 37, 23, false, 0},
        {"anti-aliased enlargement", 24, 18, 4, 0, 0, 24, 18, 60, 45, true, 0},
        {"anti-aliased reduction", 24, 18, 3, 0, 0, 24, 18, 10, 7, true, 0},
        {"anti-aliased crop", 30, 30, 2, 4.5f, 3.0f, 17.0f, 20.5f, 50, 41, true, 0},
        {"tall source slides the window", 16, 400, 2, 0, 0, 16, 400, 20, 640, false, 0},
        {"wide source, short window", 700, 60, 1, 0, 0, 700, 60, 700, 150, false, 0},
        {"wide anti-aliased window slides", 300, 90, 2, 0, 0, 300, 90, 320, 200, true, 0},
        {"source far above the image", 20, 15, 2, 0, -300.0f, 20, 15, 30, 20, false, 0},
        {"detail on an enlargement", 24, 18, 1, 0, 0, 24, 18, 70, 50, false, 40},
        {"detail, four channels, fractional", 30, 24, 4, 1.5f, 2.25f, 25.5f, 20.0f, 64, 47, false,
         17},
        {"detail with anti-aliasing", 24, 18, 3, 0, 0, 24, 18, 55, 41, true, 9},
        {"detail while narrowing", 30, 20, 2, 0, 0, 30, 20, 21, 48, false, 40},
        {"detail as the window slides", 16, 300, 1, 0, 0, 16, 300, 40, 900, false, 25},
        {"detail, negative strength", 24, 18, 2, 0, 0, 24, 18, 49, 37, false, -30},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new TexturedImage of the case's size is made for each case, so no case sees another's
        // pixels.
        InMemoryVeltraneParams params(TexturedImage(c.imageWidth, c.imageHeight), c.channels, c.x,
                                      c.y, c.width, c.height, c.destinationWidth,
                                      c.destinationHeight);
        params.antiAliasing = c.antiAliasing;
        params.detail = c.detail;
        // These edge weights and this sensitivity replace the params' defaults for both the run
        // and the model, because the model reads them from the same params object.
        params.gradientWeight = 0.4936862f;
        params.laplacianWeight = 0.375f;
        params.sensitivity = 0.2304f;
        ASSERT_EQ(RunOnFreshThread(params), VeltraneResult::Completed);
        // A completed run leaves startRow at the destination height, the first row still
        // unwritten.
        EXPECT_EQ(params.startRow, c.destinationHeight);
        ASSERT_EQ(params.writtenRows.size(), static_cast<size_t>(c.destinationHeight));

        // The DirectionTable is created on a fresh thread, as the core's tables are in
        // RunOnFreshThread, so the model samples the same directions as the run it is compared
        // with.
        std::unique_ptr<StaircaseTemplateBank> bank = StaircaseTemplateBank::Create();
        std::unique_ptr<DirectionTable> directions;
        std::thread fresh([&] { directions = DirectionTable::Create(); });
        fresh.join();
        // The model reads the source, geometry and settings from the finished params, then
        // rebuilds the destination on its own.
        const std::vector<uint32_t> expected =
            VeltraneCoreModel(params, bank.get(), directions.get()).Destination();
        ASSERT_EQ(expected.size(), params.destination.size());
        // At most five mismatches are reported per case, so one systematic error does not flood
        // the log.
        int mismatches = 0;
        for (size_t i = 0; i < expected.size() && mismatches < 5; ++i) {
            if (params.destination[i] != expected[i]) {
                ++mismatches;
                // Flat index i is turned back into x,y with i % width and i / width, and the
                // values are printed in hex so that channel bytes can be read off.
                ADD_FAILURE() << "pixel " << i % c.destinationWidth << "," << i / c.destinationWidth
                              << ": core " << std::hex << params.destination[i] << ", model "
                              << expected[i];
            }
        }
    }
}

TEST(VeltraneCoreTest, FlatFieldsStayFlat) {
    // Every byte differs, so a swapped or shifted channel cannot go unnoticed.
    const uint32_t colour = 0xc8643219u;
    RunEveryConfiguration(
        FlatImage(17, 13, colour), {0, 0, 17, 13}, [&](const InMemoryVeltraneParams& params) {
            // 4 channels are a special case because 1u << 32 is undefined; for 2 channels the mask
            // is 0xffff and the expected pixel is 0x3219.
            const uint32_t mask =
                params.channels == 4 ? 0xffffffffu : (1u << (8 * params.channels)) - 1u;
            // A flat input must come out exactly flat: no rounding drift, no ringing, and no
            // detail noise even at strength 40.
            for (uint32_t pixel : params.destination) {
                ASSERT_EQ(pixel, colour & mask);
            }
        });
}

TEST(VeltraneCoreTest, WindowCoversTheSourceWithMarginsOfThirtyTwo) {
    struct WindowCase {
        const char* what;
        float x;
        float y;
        float width;
        float height;
        int32_t regionX;
        int32_t regionY;
        int32_t windowWidth;
        int32_t regionHeight;
        size_t windowRows;
    };
    const WindowCase cases[] = {
        // W = 10 + 64 -> 80; R = min(65536 / 80, 5 + 64) = 69 -> at least 76 -> 80.
        {"fewer than 12 rows", 0, 0, 10, 5, -32, -32, 80, 69, 80},
        // W = 168; R = min(390, 1064) -> at most 240.
        {"tall", 0, 0, 100, 1000, -32, -32, 168, 1064, 240},
        // W = 364 -> 368; R = 65536 / 368 = 178 -> 184.
        {"fractional and offset", 3.5f, 7.25f, 300.7f, 500, -29, -25, 368, 564, 184},
        // floor(-2.0) is -3 for the core.
        {"negative whole origin", -2.0f, -1.0f, 20, 20, -35, -34, 88, 84, 88},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A single destination row of 2 pixels means the window is filled once, so the logged
        // reads are that one fill.
        InMemoryVeltraneParams params(FlatImage(400, 1000, 0x80), 1, c.x, c.y, c.width, c.height, 2,
                                      1);
        ASSERT_EQ(RunOnFreshThread(params), VeltraneResult::Completed);
        // Exactly one region request, holding the full window origin and size.
        EXPECT_EQ(params.regionCalls, 1);
        EXPECT_EQ(params.regionX, c.regionX);
        EXPECT_EQ(params.regionY, c.regionY);
        EXPECT_EQ(params.regionWidth, c.windowWidth);
        EXPECT_EQ(params.regionHeight, c.regionHeight);
        // One destination row needs one window fill: rows first - y0 .. first - y0 + R - 1.
        ASSERT_EQ(params.readRows.size(), c.windowRows);
        // The reads must be consecutive rows, with no gaps or repeats within the fill.
        for (size_t r = 1; r < params.readRows.size(); ++r) {
            ASSERT_EQ(params.readRows[r], params.readRows[0] + static_cast<int32_t>(r));
        }
    }
}

// 400 source rows exceed one window, which the window test caps at 240 rows, so the window has to
// slide.
TEST(VeltraneCoreTest, EveryRowIsReadOncePerPass) {
    InMemoryVeltraneParams params(TexturedImage(16, 400), 2, 0, 0, 16, 400, 20, 640);
    ASSERT_EQ(RunOnFreshThread(params), VeltraneResult::Completed);
    // More than 240 reads prove that the window moved past its first fill.
    ASSERT_GT(params.readRows.size(), 240u);
    // Each source row is read exactly once and in order, so sliding reuses rows already in the
    // window rather than rereading them.
    for (size_t r = 1; r < params.readRows.size(); ++r) {
        ASSERT_EQ(params.readRows[r], params.readRows[r - 1] + 1) << r;
    }
    // Both progress counters end at the 20 × 640 destination pixels.
    EXPECT_EQ(params.pixelsDone.load(), 20 * 640);
    EXPECT_EQ(params.pixelsTotal.load(), 20 * 640);
}

TEST(VeltraneCoreTest, AbortInsideARowLeavesItUnwritten) {
    // Without anti-aliasing IsAborted is asked once per destination pixel: check 3 × 11 + 5
    // falls on pixel 4 of row 3.
    InMemoryVeltraneParams params(TexturedImage(9, 9), 3, 0, 0, 9, 9, 11, 10);
    // Counting checks from 1, rows 0 to 2 use checks 1 to 33, and check 38 is the fifth pixel of
    // row 3.
    params.abortAtCheck = 3 * 11 + 5;
    EXPECT_EQ(RunOnFreshThread(params), VeltraneResult::Aborted);
    // startRow stops at the first row that was not written, so a later run can resume from it.
    EXPECT_EQ(params.startRow, 3);
    EXPECT_EQ(params.writtenRows, (std::vector<int32_t>{0, 1, 2}));
    // The row left early counts as done.
    EXPECT_EQ(params.pixelsDone.load(), 4 * 11);
}

TEST(VeltraneCoreTest, AbortWhileAntiAliasingWritesNothing) {
    InMemoryVeltraneParams params(TexturedImage(9, 9), 3, 0, 0, 9, 9, 11, 10);
    params.antiAliasing = true;
    // Check 100 falls while anti-aliasing is still running, before any destination row is written.
    params.abortAtCheck = 100;
    EXPECT_EQ(RunOnFreshThread(params), VeltraneResult::Aborted);
    EXPECT_EQ(params.startRow, 0);
    EXPECT_TRUE(params.writtenRows.empty());
}

TEST(VeltraneCoreTest, RefusedReadOrWriteStopsTheRun) {
    InMemoryVeltraneParams reading(TexturedImage(9, 9), 1, 0, 0, 9, 9, 18, 18);
    // The fifth read is refused; it is still logged, which is why readRows holds 5 entries.
    reading.refuseReadNumber = 5;
    EXPECT_EQ(RunOnFreshThread(reading), VeltraneResult::Aborted);
    EXPECT_EQ(reading.readRows.size(), 5u);
    // No row is written, because the first destination row still needed rows that were never read.
    EXPECT_TRUE(reading.writtenRows.empty());
    EXPECT_EQ(reading.startRow, 0);

    InMemoryVeltraneParams writing(TexturedImage(9, 9), 1, 0, 0, 9, 9, 18, 18);
    // The write of row 6 is attempted and logged (rows 0 to 6, 7 entries) but refused, so startRow
    // stays at 6.
    writing.refuseWriteRow = 6;
    EXPECT_EQ(RunOnFreshThread(writing), VeltraneResult::Aborted);
    EXPECT_EQ(writing.writtenRows.size(), 7u);
    EXPECT_EQ(writing.startRow, 6);
}

TEST(VeltraneCoreTest, StartRowContinuesAnEarlierRun) {
    InMemoryVeltraneParams full(TexturedImage(12, 10), 4, 0, 0, 12, 10, 30, 25);
    ASSERT_EQ(RunOnFreshThread(full), VeltraneResult::Completed);

    InMemoryVeltraneParams rest(TexturedImage(12, 10), 4, 0, 0, 12, 10, 30, 25);
    // Rows 17 to 24 are left: 25 − 17 = 8 rows to write.
    rest.startRow = 17;
    ASSERT_EQ(RunOnFreshThread(rest), VeltraneResult::Completed);
    EXPECT_EQ(rest.startRow, 25);
    ASSERT_EQ(rest.writtenRows.size(), 8u);
    EXPECT_EQ(rest.writtenRows.front(), 17);
    for (int32_t y = 17; y < 25; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            // Every resumed pixel must match the full run, so output depends on the row and not on
            // where the run began.
            ASSERT_EQ(rest.Written(x, y), full.Written(x, y)) << x << "," << y;
        }
    }
}

TEST(VeltraneCoreTest, FullyCachedRunWritesNothingAndCountsIn64Bits) {
    // A million pixels per side: the counts exceed 32 bits.
    InMemoryVeltraneParams params(FlatImage(4, 4, 0), 1, 0, 0, 4, 4, 1000000, 1000000);
    // startRow already equals the destination height, so no rows remain.
    params.startRow = 1000000;
    EXPECT_EQ(RunOnFreshThread(params), VeltraneResult::Completed);
    // No window is requested when nothing is left to write.
    EXPECT_EQ(params.regionCalls, 0);
    EXPECT_TRUE(params.writtenRows.empty());
    EXPECT_EQ(params.startRow, 1000000);
    // 10^12 is far above 2^32 (about 4.29 × 10^9), so 32-bit counters would wrap.
    EXPECT_EQ(params.pixelsTotal.load(), int64_t{1000000} * 1000000);
    EXPECT_EQ(params.pixelsDone.load(), int64_t{1000000} * 1000000);
}

TEST(VeltraneCoreTest, EmptyRectanglesReturnAtOnce) {
    struct EmptyCase {
        const char* what;
        float width;
        float height;
        int32_t destinationWidth;
        int32_t destinationHeight;
        VeltraneResult expected;
    };
    // Empty destinations complete with nothing to do; an empty, negative or NaN source size fails.
    const EmptyCase cases[] = {
        {"no destination columns", 8, 8, 0, 5, VeltraneResult::Completed},
        {"no destination rows", 8, 8, 5, 0, VeltraneResult::Completed},
        {"no source columns", 0, 8, 5, 5, VeltraneResult::Failed},
        {"no source rows", 8, 0, 5, 5, VeltraneResult::Failed},
        {"negative source width", -3, 8, 5, 5, VeltraneResult::Failed},
        {"source width not a number", NAN, 8, 5, 5, VeltraneResult::Failed},
    };
    for (const EmptyCase& c : cases) {
        InMemoryVeltraneParams params(FlatImage(8, 8, 0x40), 1, 0, 0, c.width, c.height,
                                      c.destinationWidth, c.destinationHeight);
        EXPECT_EQ(RunOnFreshThread(params), c.expected) << c.what;
        // None of these runs may request a window, read a row or write one.
        EXPECT_EQ(params.regionCalls, 0) << c.what;
        EXPECT_TRUE(params.readRows.empty()) << c.what;
        EXPECT_TRUE(params.writtenRows.empty()) << c.what;
    }
}

TEST(VeltraneCoreTest, UnusableParametersFail) {
    // Channel counts 0 and 5 lie outside 1 to 4 and are rejected before any window is requested.
    for (int channels : {0, 5}) {
        InMemoryVeltraneParams params(FlatImage(8, 8, 0x40), channels, 0, 0, 8, 8, 5, 5);
        EXPECT_EQ(RunOnFreshThread(params), VeltraneResult::Failed) << channels;
        EXPECT_EQ(params.regionCalls, 0);
    }
    InMemoryVeltraneParams negative(FlatImage(8, 8, 0x40), 1, 0, 0, 8, 8, 5, 5);
    // A negative sensitivity is rejected as well.
    negative.sensitivity = -0.5f;
    EXPECT_EQ(RunOnFreshThread(negative), VeltraneResult::Failed);
}

TEST(VeltraneCoreTest, MissingCoreTablesFailInsteadOfCrashing) {
    InMemoryVeltraneParams antiAliased(FlatImage(8, 8, 0x40), 1, 0, 0, 8, 8, 16, 16);
    antiAliased.antiAliasing = true;
    // Run is called on the test thread, where no core tables exist, so anti-aliasing cannot start.
    EXPECT_EQ(VeltraneCore::Run(antiAliased, VeltraneMode::EdgeAdaptive), VeltraneResult::Failed);
    InMemoryVeltraneParams detailed(FlatImage(8, 8, 0x40), 1, 0, 0, 8, 8, 16, 16);
    detailed.detail = 4;
    // Detail also needs the tables, so it fails the same way.
    EXPECT_EQ(VeltraneCore::Run(detailed, VeltraneMode::EdgeAdaptive), VeltraneResult::Failed);
    // Without either stage the tables are not needed.
    InMemoryVeltraneParams plain(FlatImage(8, 8, 0x40), 1, 0, 0, 8, 8, 16, 16);
    EXPECT_EQ(VeltraneCore::Run(plain, VeltraneMode::EdgeAdaptive), VeltraneResult::Completed);
}

TEST(VeltraneCoreTest, WindowTooLargeForMemoryFails) {
    // Linux overcommit mode 1 grants every allocation, which would keep the failure from ever
    // happening.
    std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
    int mode = 0;
    if (overcommit >> mode && mode == 1) {
        GTEST_SKIP() << "the kernel grants every allocation, so none can fail here";
    }
    // 2^30 source columns make window buffers of about 343 GB each.
    InMemoryVeltraneParams params(FlatImage(4, 4, 0x40), 1, 0, 0, 1073741824.0f, 4, 4, 4);
    // The failure must come before any region request or row write.
    EXPECT_EQ(RunOnFreshThread(params), VeltraneResult::Failed);
    EXPECT_EQ(params.regionCalls, 0);
    EXPECT_TRUE(params.writtenRows.empty());
}

TEST(VeltraneCoreTest, ChannelsAreIndependentWithoutDetail) {
    const TestImage image = TexturedImage(21, 17);
    for (bool antiAliasing : {false, true}) {
        InMemoryVeltraneParams all(image, 4, 0, 0, 21, 17, 47, 38);
        all.antiAliasing = antiAliasing;
        ASSERT_EQ(RunOnFreshThread(all), VeltraneResult::Completed);
        for (int c = 0; c < 4; ++c) {
            TestImage single = image;
            for (uint32_t& pixel : single.pixels) {
                // The pixel keeps only channel c, moved into the low byte, as a gray image.
                pixel = (pixel >> (8 * c)) & 0xff;
            }
            InMemoryVeltraneParams one(single, 1, 0, 0, 21, 17, 47, 38);
            one.antiAliasing = antiAliasing;
            ASSERT_EQ(RunOnFreshThread(one), VeltraneResult::Completed);
            for (size_t i = 0; i < all.destination.size(); ++i) {
                // Each byte of the 4-channel run must equal the 1-channel run over that byte
                // alone, both with and without anti-aliasing.
                ASSERT_EQ((all.destination[i] >> (8 * c)) & 0xff, one.destination[i])
                    << "channel " << c << " pixel " << i << (antiAliasing ? " anti-aliased" : "");
            }
        }
    }
}

namespace {

// Gray: fine texture (alternating 100/110 by column and row) in columns textureBegin to
// textureEnd - 1, flat 90 elsewhere.
TestImage TexturedColumns(int32_t width, int32_t height, int32_t textureBegin, int32_t textureEnd) {
    TestImage image = FlatImage(width, height, 90);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = textureBegin; x < textureEnd; ++x) {
            // A checkerboard of 100 and 110 inside the textured columns; every other pixel stays
            // at 90.
            image.pixels[static_cast<size_t>(y) * width + x] = (x + y) % 2 == 0 ? 100u : 110u;
        }
    }
    return image;
}

// The runs use a whole-image rectangle and set only the detail strength.
std::vector<uint32_t> RunWithDetail(const TestImage& image, int channels, float width, float height,
                                    int32_t destinationWidth, int32_t destinationHeight,
                                    int32_t detail) {
    InMemoryVeltraneParams params(image, channels, 0, 0, width, height, destinationWidth,
                                  destinationHeight);
    params.detail = detail;
    // EXPECT rather than ASSERT, because this helper returns a value; the destination is returned
    // even when the run fails.
    EXPECT_EQ(RunOnFreshThread(params), VeltraneResult::Completed);
    return params.destination;
}

} // namespace

TEST(VeltraneCoreTest, DetailAddsNoiseOnlyWhereTheSourceHasTexture) {
    // Texture fills source columns 0 to 39; at 3× these become destination columns 0 to 119.
    const TestImage image = TexturedColumns(100, 12, 0, 40);
    const std::vector<uint32_t> plain = RunWithDetail(image, 1, 100, 12, 300, 36, 0);
    const std::vector<uint32_t> detailed = RunWithDetail(image, 1, 100, 12, 300, 36, 40);
    int changedInTexture = 0;
    for (int32_t y = 0; y < 36; ++y) {
        for (int32_t x = 0; x < 300; ++x) {
            const size_t i = static_cast<size_t>(y) * 300 + x;
            // Destination x < 90 lies at source column < 30, deep inside the texture; x >= 180
            // lies at source column 60 or beyond.
            if (x < 90) {
                changedInTexture += detailed[i] != plain[i] ? 1 : 0;
            } else if (x >= 180) {
                // More than 20 source pixels from any texture: beyond the reach of the coarsest
                // map's spline.
                ASSERT_EQ(detailed[i], plain[i]) << x << "," << y;
            }
        }
    }
    // More than a quarter of the 90 × 36 = 3240 texture pixels, that is more than 810, must
    // change.
    EXPECT_GT(changedInTexture, 90 * 36 / 4);
}

TEST(VeltraneCoreTest, DetailIsTheSameOnEveryFreshThread) {
    const TestImage image = TexturedImage(23, 19);
    // Each call runs on its own fresh thread, so equal results show that detail noise does not
    // depend on the thread.
    EXPECT_EQ(RunWithDetail(image, 4, 23, 19, 61, 50, 17),
              RunWithDetail(image, 4, 23, 19, 61, 50, 17));
}

TEST(VeltraneCoreTest, ReducingBothWaysAddsNoDetail) {
    // Both zoom factors truncate to 0, so every noise coordinate is 0, where the noise is 0.
    const TestImage image = TexturedImage(40, 30);
    EXPECT_EQ(RunWithDetail(image, 3, 40, 30, 25, 20, 40),
              RunWithDetail(image, 3, 40, 30, 25, 20, 0));
}

TEST(VeltraneCoreTest, DetailPositionsHoldOnWideSources) {
    // 6000 source columns at 1.5x with detail 2: (map width × window position) passes 2^31
    // beyond source column 5500. Texture sits only in the last 200 columns, so it must show
    // there and nowhere far from it.
    const TestImage image = TexturedColumns(6000, 4, 5800, 6000);
    // At 1.5×, the texture in source columns 5800 to 5999 lands on destination columns 8700 to
    // 8999.
    const std::vector<uint32_t> plain = RunWithDetail(image, 1, 6000, 4, 9000, 6, 0);
    const std::vector<uint32_t> detailed = RunWithDetail(image, 1, 6000, 4, 9000, 6, 2);
    ASSERT_EQ(detailed.size(), plain.size());
    int changedInTexture = 0;
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 9000; ++x) {
            const size_t i = static_cast<size_t>(y) * 9000 + x;
            // Destination x >= 8730 is source column 5820 or beyond, inside the texture; x < 8600
            // is before source column 5734, more than 66 columns from it.
            if (x >= 8730) {
                changedInTexture += detailed[i] != plain[i] ? 1 : 0;
            } else if (x < 8600) {
                ASSERT_EQ(detailed[i], plain[i]) << x << "," << y;
            }
        }
    }
    // More than a quarter of the 270 × 6 pixels, that is more than 405, must differ.
    EXPECT_GT(changedInTexture, 270 * 6 / 4);
}

TEST(VeltraneCoreTest, EveryConfigurationRunsToTheEndWithinItsChannels) {
    RunEveryConfiguration(
        TexturedImage(17, 13), {0.5f, 0.25f, 16, 12.5f}, [](const InMemoryVeltraneParams& params) {
            // Every destination row is written and every pixel is counted as done.
            EXPECT_EQ(params.writtenRows.size(), static_cast<size_t>(params.destinationHeight));
            EXPECT_EQ(params.pixelsDone.load(),
                      int64_t{params.destinationWidth} * params.destinationHeight);
            // The bytes above the used channels must stay zero; with 4 channels there are none to
            // check.
            const uint32_t unused =
                params.channels == 4 ? 0u : ~((1u << (8 * params.channels)) - 1u);
            for (uint32_t pixel : params.destination) {
                ASSERT_EQ(pixel & unused, 0u);
            }
        });
}

TEST(VeltraneCoreTest, AntiAliasingTouchesOnlyStrongStaircases) {
    // A staircase of run 4. With a step of 4 levels the edge measure stays at most 16 (gradient
    // at most (8089 + 5662) × 8 = 110008 -> 6, laplacian at most 4 × 10444 × 4 = 167104 -> 10),
    // so anti-aliasing copies it although the templates match; with a step of 160 it smooths.
    const auto staircase = [](uint32_t low, uint32_t high) {
        TestImage image = FlatImage(40, 30, low);
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                // The bright region begins at row 5 and drops one row every 4 columns, giving
                // steps of run 4.
                if (y >= 5 + x / 4) {
                    image.pixels[static_cast<size_t>(y) * 40 + x] = high;
                }
            }
        }
        return image;
    };
    const auto run = [](const TestImage& image, bool antiAliasing) {
        InMemoryVeltraneParams params(image, 1, 0, 0, 40, 30, 100, 75);
        params.antiAliasing = antiAliasing;
        params.gradientWeight = 0.4936862f;
        params.laplacianWeight = 0.375f;
        params.sensitivity = 0.2304f;
        EXPECT_EQ(RunOnFreshThread(params), VeltraneResult::Completed);
        return params.destination;
    };
    const TestImage faint = staircase(100, 104);
    // With a faint step, anti-aliasing must leave the output exactly unchanged.
    EXPECT_EQ(run(faint, true), run(faint, false));
    const TestImage strong = staircase(40, 200);
    // With a strong step it must change at least one pixel.
    EXPECT_NE(run(strong, true), run(strong, false));
}
