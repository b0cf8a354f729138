/*
 * Tests LineCache, a set of slots that buffer lines fetched from a TransformedLineSource.
 * Configure sizes the slots from a width and pixel format, and GetLine serves a span of a line
 * from the slot picked by line number modulo the slot count, asking the source only for columns
 * the slot lacks. RecordingSource logs every fetch and fills pixels with a value computed from
 * their position, so both the requests made and the bytes returned can be checked. The last test
 * drives the shared cache of TheLineCache through ConfigureLineCacheFor and
 * IsLineCacheConfiguredFor.
 */
#include "document/LineCache.h"
#include "support/ScopedImageMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lines whose pixels say where they come from, recording every fetch.
class RecordingSource : public TransformedLineSource {
public:
    // One call to GetTransformedLine, as its arguments came; operator== lets whole lists of
    // fetches be compared with EXPECT_EQ.
    struct Fetch {
        int x;
        int y;
        int count;
        bool operator==(const Fetch& o) const { return x == o.x && y == o.y && count == o.count; }
    };
    // Mutable because GetTransformedLine is const, yet it must record each call.
    mutable std::vector<Fetch> fetches;

    // Truncated to a byte, so a returned byte shows the column and line it came from; Value(5, 3)
    // is 15 + 21 = 36.
    static uint8_t Value(int x, int y) { return static_cast<uint8_t>(x * 3 + y * 7); }
    // Writes one byte per pixel, which matches the default PF_GRAY_8 lines most tests use.
    void GetTransformedLine(int x, int y, int count, uint8_t* out) const override {
        fetches.push_back({x, y, count});
        for (int i = 0; i < count; ++i)
            out[i] = Value(x + i, y);
    }
    PixelFormat GetLinePixelFormat() const override { return format; }
    void GetOutputSize(int& outputWidth, int& outputHeight) const override {
        outputWidth = width;
        outputHeight = 20;
    }
    // Ties the cache to this object, its 20-line output at the current width and its orientation,
    // so changing width or orientation makes the owner differ.
    LineCacheOwner GetLineCacheOwner() const override {
        return LineCacheOwner{this, 0, 0, width, 20, orientation};
    }

    PixelFormat format = PF_GRAY_8;
    int width = 40;
    int orientation = 0;
};

std::ostream& operator<<(std::ostream& out, const RecordingSource::Fetch& f) {
    return out << "{" << f.x << "," << f.y << "," << f.count << "}";
}

// The cases fit ceil(4 MiB / bytes per line), capped at 4096. For example, 1000 RGB pixels take
// 3000 bytes, and 4194304 / 3000 = 1398.1 rounds up to 1399. 2000 ARGB_64 pixels take 16000 bytes
// and give 263, while 100 gray bytes would give 41944 and stop at 4096.
TEST(LineCache, LineCountFillsTheBudgetUpToFourThousandLines) {
    const struct {
        int width;
        PixelFormat format;
        int lines;
        int64_t bytesPerLine;
    } cases[] = {{1000, PF_RGB_24, 1399, 3000},
                 {100, PF_GRAY_8, 4096, 100},
                 {4194304, PF_GRAY_8, 1, 4194304},
                 {4194305, PF_GRAY_8, 1, 4194305},
                 {2000, PF_ARGB_64, 263, 16000}};
    for (const auto& c : cases) {
        LineCache cache;
        cache.Configure(c.width, c.format, 0);
        EXPECT_EQ(cache.GetBytesPerLine(), c.bytesPerLine) << c.width;
        EXPECT_EQ(cache.GetLineCount(), c.lines) << c.width;
    }
}

// A zero width or a zero format leaves no slots. GetLine then returns null and never asks the
// source.
TEST(LineCache, NoStorageWithoutFormatOrWidth) {
    RecordingSource source;
    LineCache cache;
    cache.Configure(0, PF_RGB_24, 0);
    EXPECT_EQ(cache.GetLineCount(), 0);
    EXPECT_EQ(cache.GetLine(source, {0, 0, 1}), nullptr);
    cache.Configure(100, 0, 0);
    EXPECT_EQ(cache.GetLineCount(), 0);
    EXPECT_EQ(cache.GetWidth(), 0);
    EXPECT_EQ(cache.GetLine(source, {0, 0, 1}), nullptr);
    EXPECT_TRUE(source.fetches.empty());
}

// A width a few bytes of a file declared (2,147,483,647 pixels made a line of 6.44 GB) is
// checked against an image's share of the memory before the line is allocated.
TEST(LineCache, ALineBeyondAnImagesShareOfTheMemoryGetsNoStorage) {
    const ScopedImageMemory memory(4 * 1048576); // a share of 1 MiB
    RecordingSource source;
    const struct {
        int width;
        bool configured;
        int lines;
    } cases[] = {
        {349525, true, 5},  // 1,048,575 bytes: ceil(4 MiB / that) lines of it
        {349526, false, 0}, // 1,048,578 bytes
        {2147483647, false, 0},
    };
    // Configure's result says whether one line fits the share. A refused width leaves no slots, so
    // GetLine hands out no storage.
    for (const auto& c : cases) {
        LineCache cache;
        EXPECT_EQ(cache.Configure(c.width, PF_RGB_24, 0), c.configured) << c.width;
        EXPECT_EQ(cache.GetLineCount(), c.lines) << c.width;
        if (!c.configured) {
            EXPECT_EQ(cache.GetLine(source, {0, 0, 1}), nullptr) << c.width;
        }
    }
    // The shared cache keeps the same limit: 349526 RGB pixels need 1,048,578 bytes, over the 1
    // MiB share.
    source.width = 349526;
    source.format = PF_RGB_24;
    EXPECT_FALSE(ConfigureLineCacheFor(source));
    EXPECT_FALSE(IsLineCacheConfiguredFor(source));
    EXPECT_EQ(TheLineCache().GetLineCount(), 0);
}

// One request in a scenario: the span asked for, the fetches it must cause and the span its slot
// holds afterwards.
struct SpanStep {
    int x;
    int count;
    std::vector<RecordingSource::Fetch> fetches; // expected for this request
    int heldX;
    int heldCount;
};

TEST(LineCache, RequestsFetchOnlyWhatTheSlotDoesNotHold) {
    const struct {
        const char* name;
        std::vector<SpanStep> steps;
    } scenarios[] = {
        {"disjoint right replaces the span",
         {{0, 50, {{0, 5, 50}}, 0, 50}, {100, 100, {{100, 5, 100}}, 100, 100}}},
        {"inside is served from the slot", {{10, 50, {{10, 5, 50}}, 10, 50}, {20, 10, {}, 10, 50}}},
        {"overlapping right end fetches the rest",
         {{10, 50, {{10, 5, 50}}, 10, 50}, {40, 40, {{60, 5, 20}}, 10, 70}}},
        {"overlapping left end fetches the missing start",
         {{40, 20, {{40, 5, 20}}, 40, 20}, {30, 20, {{30, 5, 10}}, 30, 30}}},
        {"wholly left fetches up to the held span, gap included",
         {{100, 10, {{100, 5, 10}}, 100, 10}, {10, 20, {{10, 5, 90}}, 10, 100}}},
        {"beyond both ends", {{40, 10, {{40, 5, 10}}, 40, 10}, {30, 40, {{30, 5, 40}}, 30, 40}}},
    };
    for (const auto& scenario : scenarios) {
        RecordingSource source;
        LineCache cache;
        cache.Configure(300, PF_GRAY_8, 0);
        for (const SpanStep& step : scenario.steps) {
            source.fetches.clear();
            const uint8_t* pixels = cache.GetLine(source, {step.x, 5, step.count});
            ASSERT_NE(pixels, nullptr) << scenario.name;
            EXPECT_EQ(source.fetches, step.fetches) << scenario.name;
            for (int i = 0; i < step.count; ++i)
                ASSERT_EQ(pixels[i], RecordingSource::Value(step.x + i, 5))
                    << scenario.name << " column " << step.x + i;
            // Finds the slot as the cache does, by line number modulo the line count.
            const LineCacheInfo& slot = cache.GetInfo(5 % cache.GetLineCount());
            EXPECT_EQ(slot.line, 5) << scenario.name;
            EXPECT_EQ(slot.x, step.heldX) << scenario.name;
            EXPECT_EQ(slot.count, step.heldCount) << scenario.name;
        }
    }
}

TEST(LineCache, LinesShareSlotsByLineNumberModuloTheCount) {
    RecordingSource source;
    LineCache cache;
    // 1 MiB lines leave four slots in the 4 MiB budget.
    cache.Configure(1048576, PF_GRAY_8, 0);
    ASSERT_EQ(cache.GetLineCount(), 4);
    ASSERT_NE(cache.GetLine(source, {0, 1, 8}), nullptr);
    ASSERT_NE(cache.GetLine(source, {0, 2, 8}), nullptr);
    source.fetches.clear();
    const uint8_t* again = cache.GetLine(source, {0, 1, 8});
    EXPECT_TRUE(source.fetches.empty());
    EXPECT_EQ(again[7], RecordingSource::Value(7, 1));
    // Line 5 takes the slot of line 1, which then must be fetched anew.
    ASSERT_NE(cache.GetLine(source, {0, 5, 8}), nullptr);
    source.fetches.clear();
    const uint8_t* refetched = cache.GetLine(source, {0, 1, 8});
    EXPECT_EQ(source.fetches, (std::vector<RecordingSource::Fetch>{{0, 1, 8}}));
    EXPECT_EQ(refetched[3], RecordingSource::Value(3, 1));
}

// A span needs x and y not negative, a count above zero and its end within the width, and refused
// requests cause no fetch. The span {4, 0, 6} ends exactly at width 10 and is accepted.
TEST(LineCache, RequestsOutsideTheLineAreRefused) {
    RecordingSource source;
    LineCache cache;
    cache.Configure(10, PF_RGB_24, 0);
    EXPECT_EQ(cache.GetLine(source, {5, 0, 6}), nullptr);
    EXPECT_EQ(cache.GetLine(source, {-1, 0, 2}), nullptr);
    EXPECT_EQ(cache.GetLine(source, {0, -1, 2}), nullptr);
    EXPECT_EQ(cache.GetLine(source, {0, 0, 0}), nullptr);
    EXPECT_TRUE(source.fetches.empty());
    const uint8_t* pixels = cache.GetLine(source, {4, 0, 6});
    ASSERT_NE(pixels, nullptr);
    // The pointer is offset into the slot's buffer by x times the bytes per pixel: 4 x 3 = 12.
    EXPECT_EQ(pixels - cache.GetInfo(0).buffer, 12);
}

} // namespace

// ConfigureLineCacheFor sizes the shared cache from the source's output width and line format.
// IsLineCacheConfiguredFor holds only for the same source object at the same orientation and
// width.
TEST(LineCache, TheSharedCacheKnowsWhichSourceAndTransformItHolds) {
    RecordingSource source;
    RecordingSource other;
    ConfigureLineCacheFor(source);
    EXPECT_EQ(TheLineCache().GetWidth(), 40);
    EXPECT_EQ(TheLineCache().GetPixelFormat(), PF_GRAY_8);
    EXPECT_TRUE(IsLineCacheConfiguredFor(source));
    EXPECT_FALSE(IsLineCacheConfiguredFor(other)) << "another source";

    const uint8_t* line = GetCachedSourceLine(source, 5, 3, 2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line[0], RecordingSource::Value(5, 3));
    EXPECT_EQ(line[1], RecordingSource::Value(6, 3));

    source.orientation = 1;
    EXPECT_FALSE(IsLineCacheConfiguredFor(source)) << "turned";
    source.orientation = 0;
    source.width = 41;
    EXPECT_FALSE(IsLineCacheConfiguredFor(source)) << "wider";
    // A zero format leaves no storage, as for a cache configured directly.
    source.format = 0;
    ConfigureLineCacheFor(source);
    EXPECT_EQ(TheLineCache().GetLineCount(), 0) << "a source without lines leaves no storage";
}
