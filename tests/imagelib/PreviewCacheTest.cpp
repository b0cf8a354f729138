/*
 * Tests PreviewCache. Put reads a rectangle of rows from an accessor and keeps it under a key. Get
 * writes those rows into another accessor at a point and returns the number of rows written, or 0
 * on a miss. RecordingAccessor computes the values it reads from a generation number and records
 * every row written to it. Because the generation is changed between Put and Get, the tests can
 * tell stored values from freshly read ones. LruModel is a plain list model of eviction order that
 * the cache's hits and entry count are compared against after each operation, including a long
 * pseudo-random sequence.
 */
#include "imagelib/PreviewCache.h"

#include "imagelib/ImageAccessorBase.h"
#include "imagelib/ImageAccessorIxaImage.h"
#include "imagelib/IxaImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace {

using Channels = std::vector<std::uint16_t>;

// Channel c of pixel (x, y) as the fake accessor reads it in a given generation of content.
std::uint16_t Sample(int generation, int x, int y, int c) {
    // Worked example: generation 1, x 2, y 5, channel 1 gives 10000 + 500 + 8 + 1 = 10509, so
    // different generations and positions give different values.
    return static_cast<std::uint16_t>(generation * 10000 + y * 100 + x * 4 + c);
}

// One recorded WriteRow call, compared field by field. Channels holds count times the channel
// count values.
struct WriteCall {
    int x;
    int count;
    int y;
    Channels channels;
    bool operator==(const WriteCall& o) const {
        return x == o.x && count == o.count && y == o.y && channels == o.channels;
    }
};

// Gives gtest a short readable form for a WriteCall when a comparison fails.
void PrintTo(const WriteCall& call, std::ostream* os) {
    *os << "write (" << call.x << ", " << call.count << ", " << call.y << ") of "
        << call.channels.size() << " values";
}

// A destination that reads computed samples and records every row written to it.
class RecordingAccessor : public ImageAccessorBase {
public:
    // The width is kept here and returned by GetWidth, because only the format and height are
    // passed to the base.
    RecordingAccessor(PixelFormat format, int width, int height)
        : ImageAccessorBase(nullptr, format, height), width_(width) {}

    // Changing this between Put and Get makes a fresh read give different values from the stored
    // ones.
    int generation = 1;
    std::vector<WriteCall> writes;
    // Counts ReadRowRaw calls, so a test can prove that Get took its values from the cache rather
    // than from the destination.
    int reads = 0;

    void WriteRow(int x, int count, int y, const std::uint16_t* channels) override {
        writes.push_back(
            {x, count, y,
             Channels(channels, channels + static_cast<std::size_t>(count) * GetChannelCount())});
    }
    int GetWidth() const override { return width_; }

protected:
    // Fills count pixels starting at (x, y) with Sample values for the current generation. It
    // works for negative x too, since Sample is plain arithmetic.
    void ReadRowRaw(int x, int count, int y, std::uint16_t* channels) override {
        ++reads;
        const int n = GetChannelCount();
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < n; ++c) {
                channels[i * n + c] = Sample(generation, x + i, y, c);
            }
        }
    }

private:
    int width_;
};

// The writes a hit on an entry stored from rect in a generation makes at a position.
std::vector<WriteCall> ExpectedWrites(int generation, const IxaRect& rect, const IxaPoint& at,
                                      int channels) {
    // Builds one call per rectangle row. Row i lands at (at.x, at.y + i) with rect.width pixels,
    // whose values come from source position (rect.x + k, rect.y + i) in the given generation.
    std::vector<WriteCall> calls;
    for (int i = 0; i < rect.height; ++i) {
        WriteCall call{at.x, rect.width, at.y + i, {}};
        for (int k = 0; k < rect.width; ++k) {
            for (int c = 0; c < channels; ++c) {
                call.channels.push_back(Sample(generation, rect.x + k, rect.y + i, c));
            }
        }
        calls.push_back(call);
    }
    return calls;
}

// The destination is in generation 2, while the expected values come from generation 1. Together
// with zero reads, this shows Get writes the stored rows and never reads the destination. One case
// starts the rectangle at x = -1, left of the source.
TEST(PreviewCache, GetWritesTheStoredRowsAtThePosition) {
    struct Case {
        const char* what;
        PixelFormat format;
        IxaRect rect;
        IxaPoint at;
    };
    const Case cases[] = {
        {"RGB rows at the origin", PF_RGB_24, {0, 0, 4, 3}, {0, 0}},
        {"gray rows moved", PF_GRAY_16, {2, 5, 3, 2}, {7, 1}},
        {"ARGB rows from left of the source", PF_ARGB_32, {-1, 5, 2, 4}, {0, 6}},
        {"one row", PF_RGB_48, {3, 3, 5, 1}, {5, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewCache cache;
        RecordingAccessor source(c.format, 10, 10);
        cache.Put(source, c.rect, 0xC0FFEE);
        RecordingAccessor destination(c.format, 10, 10);
        destination.generation = 2;
        EXPECT_EQ(cache.Get(destination, c.at, 0xC0FFEE), c.rect.height);
        EXPECT_EQ(destination.writes,
                  ExpectedWrites(1, c.rect, c.at, destination.GetChannelCount()));
        EXPECT_EQ(destination.reads, 0);
    }
}

// A miss happens both on an empty cache and on a key that was never stored, and a miss writes
// nothing.
TEST(PreviewCache, AbsentKeyIsAMiss) {
    PreviewCache cache;
    RecordingAccessor accessor(PF_RGB_24, 10, 10);
    EXPECT_EQ(cache.Get(accessor, {0, 0}, 1), 0);
    cache.Put(accessor, {0, 0, 2, 2}, 1);
    EXPECT_EQ(cache.Get(accessor, {0, 0}, 2), 0);
    EXPECT_TRUE(accessor.writes.empty());
}

// Key 7 is stored again in generation 2 with a 2 x 4 rectangle, replacing the first entry rather
// than adding one. The count stays 2 (keys 7 and 8), and Get returns the new entry's 4 rows.
TEST(PreviewCache, PuttingAPresentKeyReplacesItsEntry) {
    PreviewCache cache;
    RecordingAccessor accessor(PF_RGB_24, 10, 10);
    cache.Put(accessor, {0, 0, 3, 2}, 7);
    cache.Put(accessor, {0, 0, 3, 2}, 8);
    accessor.generation = 2;
    cache.Put(accessor, {1, 1, 2, 4}, 7);
    EXPECT_EQ(cache.GetCount(), 2);
    accessor.generation = 3;
    EXPECT_EQ(cache.Get(accessor, {0, 0}, 7), 4);
    EXPECT_EQ(accessor.writes, ExpectedWrites(2, {1, 1, 2, 4}, {0, 0}, 3));
}

// Zero or negative width or height is ignored: the earlier 2 x 2 entry under the same key stays
// and still returns 2 rows.
TEST(PreviewCache, EmptyRectanglesAreNotStored) {
    const IxaRect rects[] = {{0, 0, 4, 0}, {0, 0, 0, 4}, {0, 0, -1, -1}, {0, 0, 4, -2}};
    for (const IxaRect& rect : rects) {
        SCOPED_TRACE(std::to_string(rect.width) + " x " + std::to_string(rect.height));
        PreviewCache cache;
        RecordingAccessor accessor(PF_RGB_24, 10, 10);
        cache.Put(accessor, {0, 0, 2, 2}, 5);
        cache.Put(accessor, rect, 5);
        EXPECT_EQ(cache.GetCount(), 1);
        EXPECT_EQ(cache.Get(accessor, {0, 0}, 5), 2) << "the earlier entry stays";
    }
}

// Operations on the cache: Put(key) stores a 1 x 1 result, Get(key) asks for it.
struct Op {
    bool put;
    std::uint32_t key;
};

Op Put(std::uint32_t key) {
    return {true, key};
}
Op Get(std::uint32_t key) {
    return {false, key};
}

// Least recently used first out, with the list order the text gives: front = most recent.
class LruModel {
public:
    // A hit moves the key to the front. A miss leaves the order unchanged.
    bool Get(std::uint32_t key) {
        auto it = std::find(keys_.begin(), keys_.end(), key);
        if (it == keys_.end()) {
            return false;
        }
        keys_.erase(it);
        keys_.push_front(key);
        return true;
    }
    // An existing key is removed first, so re-putting never evicts. Otherwise, with 11 keys
    // present, the back (least recently used) one is dropped, so the model never holds more than
    // 11.
    void Put(std::uint32_t key) {
        keys_.remove(key);
        if (keys_.size() >= 11) {
            keys_.pop_back();
        }
        keys_.push_front(key);
    }
    int Count() const { return static_cast<int>(keys_.size()); }

private:
    std::list<std::uint32_t> keys_;
};

// Both ends of the key range are included: Puts(1, 12) gives twelve puts.
std::vector<Op> Puts(std::uint32_t first, std::uint32_t last) {
    std::vector<Op> ops;
    for (std::uint32_t key = first; key <= last; ++key) {
        ops.push_back(Put(key));
    }
    return ops;
}

std::vector<Op> Join(std::vector<std::vector<Op>> parts) {
    std::vector<Op> ops;
    for (const auto& part : parts) {
        ops.insert(ops.end(), part.begin(), part.end());
    }
    return ops;
}

// Trace for "a replaced key": after Puts(1, 11) the order is 11 down to 1. Put(1) removes 1 and
// re-adds it at the front without eviction. Put(12) then drops 2 and Put(13) drops 3, leaving 1, 4
// and 13 among the kept keys.
TEST(PreviewCache, TwelfthKeyDropsTheLeastRecentlyUsed) {
    struct Case {
        const char* what;
        std::vector<Op> ops;
        // Hand-worked: keys that must be found and missed after the operations.
        std::vector<std::uint32_t> kept;
        std::vector<std::uint32_t> dropped;
    };
    const Case cases[] = {
        {"twelve puts drop the first", Puts(1, 12), {2, 3, 11, 12}, {1}},
        {"a get saves the first", Join({Puts(1, 11), {Get(1)}, {Put(12)}}), {1, 3, 12}, {2}},
        {"a replaced key is the most recent",
         Join({Puts(1, 11), {Put(1)}, {Put(12), Put(13)}}),
         {1, 4, 13},
         {2, 3}},
        {"a miss changes nothing", Join({Puts(1, 11), {Get(40)}, {Put(12)}}), {2, 12}, {1}},
        {"the same key over and over holds one entry",
         {Put(5), Put(5), Put(5), Put(6)},
         {5, 6},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewCache cache;
        RecordingAccessor accessor(PF_GRAY_8, 4, 4);
        LruModel model;
        for (const Op& op : c.ops) {
            if (op.put) {
                cache.Put(accessor, {0, 0, 1, 1}, op.key);
                model.Put(op.key);
            } else {
                EXPECT_EQ(cache.Get(accessor, {0, 0}, op.key), model.Get(op.key) ? 1 : 0)
                    << "get " << op.key;
            }
        }
        // The entry count must match the model and never exceed the cache's kMaxEntries.
        EXPECT_EQ(cache.GetCount(), model.Count());
        EXPECT_LE(cache.GetCount(), PreviewCache::kMaxEntries);
        // Asking for the dropped keys first keeps the kept ones from being pushed out by them.
        for (std::uint32_t key : c.dropped) {
            EXPECT_EQ(cache.Get(accessor, {0, 0}, key), 0) << "key " << key;
        }
        for (std::uint32_t key : c.kept) {
            EXPECT_EQ(cache.Get(accessor, {0, 0}, key), 1) << "key " << key;
        }
    }
}

TEST(PreviewCache, LongMixedSequenceFollowsLeastRecentlyUsedOrder) {
    PreviewCache cache;
    RecordingAccessor accessor(PF_GRAY_8, 4, 4);
    LruModel model;
    // A fixed walk over 16 keys mixing puts and gets, so entries move about and fall out.
    std::uint32_t state = 12345;
    // A linear congruential step drives the walk. Bits 16 and up choose one of 16 keys, more than
    // the model's 11 slots, so evictions happen. Bit 8 chooses put or get. ASSERT stops at the
    // first step where the cache and the model disagree.
    for (int step = 0; step < 400; ++step) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t key = (state >> 16) % 16;
        if ((state >> 8) & 1) {
            cache.Put(accessor, {0, 0, 1, 1}, key);
            model.Put(key);
        } else {
            ASSERT_EQ(cache.Get(accessor, {0, 0}, key), model.Get(key) ? 1 : 0)
                << "step " << step << ", key " << key;
        }
        ASSERT_EQ(cache.GetCount(), model.Count()) << "step " << step;
    }
}

// The stored 4 x 3 rows hit only if the point is not negative, at.x + 4 fits the width, at.y + 3
// fits the height and the channel count matches. For "too far right", 3 + 4 = 7 exceeds a width of
// 6. The BGR_24 case expects a hit, so a different format with the same channel count is accepted.
TEST(PreviewCache, EntryThatDoesNotFitTheDestinationIsAMiss) {
    struct Case {
        const char* what;
        PixelFormat format;
        int width;
        int height;
        IxaPoint at;
        int expected;
    };
    // Stored: 4 x 3 RGB rows.
    const Case cases[] = {
        {"exact fit", PF_RGB_24, 4, 3, {0, 0}, 3},
        {"fits at an offset", PF_BGR_24, 6, 5, {2, 2}, 3},
        {"narrower destination", PF_RGB_24, 3, 10, {0, 0}, 0},
        {"too far right", PF_RGB_24, 6, 10, {3, 0}, 0},
        {"shorter destination", PF_RGB_24, 10, 2, {0, 0}, 0},
        {"too far down", PF_RGB_24, 10, 5, {0, 3}, 0},
        {"left of the destination", PF_RGB_24, 10, 10, {-1, 0}, 0},
        {"above the destination", PF_RGB_24, 10, 10, {0, -1}, 0},
        {"fewer channels", PF_GRAY_8, 10, 10, {0, 0}, 0},
        {"more channels", PF_ARGB_32, 10, 10, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewCache cache;
        RecordingAccessor source(PF_RGB_24, 8, 8);
        cache.Put(source, {0, 0, 4, 3}, 99);
        RecordingAccessor destination(c.format, c.width, c.height);
        EXPECT_EQ(cache.Get(destination, c.at, 99), c.expected);
        EXPECT_EQ(destination.writes.size(), static_cast<std::size_t>(c.expected));
        // A miss leaves the entry for a destination it fits.
        RecordingAccessor fitting(PF_RGB_24, 4, 3);
        EXPECT_EQ(cache.Get(fitting, {0, 0}, 99), 3);
    }
}

// The source is a real 8 x 6 RGB image whose bytes are y * 24 + b, at most 143. Each undersized
// destination is pre-filled with 0x77 and must still hold only 0x77 after the miss. A full-size
// copy must receive every byte.
TEST(PreviewCache, NeverWritesPastADestinationImage) {
    IxaImage large(8, 6, PF_RGB_24);
    ASSERT_FALSE(large.IsEmpty());
    for (int y = 0; y < 6; ++y) {
        for (int b = 0; b < 24; ++b) {
            large.GetRow(y)[b] = static_cast<std::uint8_t>(y * 24 + b);
        }
    }
    ImageAccessorIxaImage largeAccessor(nullptr, large);
    PreviewCache cache;
    cache.Put(largeAccessor, {0, 0, 8, 6}, 42);

    // Each destination is a block of its own, so a write past it shows in the sanitizer build.
    struct Case {
        const char* what;
        int width;
        int height;
        PixelFormat format;
    };
    const Case cases[] = {
        {"narrower", 5, 6, PF_RGB_24},
        {"shorter", 8, 4, PF_RGB_24},
        {"fewer bytes per pixel", 8, 6, PF_GRAY_8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto small = IxaImage::Create(c.width, c.height, c.format);
        ASSERT_NE(small, nullptr);
        // Bytes per row are worked out only for the two formats the cases use: 3 per pixel for
        // RGB_24 and 1 for GRAY_8.
        const int rowBytes = c.width * (c.format == PF_RGB_24 ? 3 : 1);
        for (int y = 0; y < c.height; ++y) {
            std::fill(small->GetRow(y), small->GetRow(y) + rowBytes, 0x77);
        }
        ImageAccessorIxaImage smallAccessor(nullptr, *small);
        EXPECT_EQ(cache.Get(smallAccessor, {0, 0}, 42), 0);
        for (int y = 0; y < c.height; ++y) {
            for (int b = 0; b < rowBytes; ++b) {
                ASSERT_EQ(small->GetRow(y)[b], 0x77) << "byte " << b << " of row " << y;
            }
        }
    }

    IxaImage copy(8, 6, PF_RGB_24);
    ImageAccessorIxaImage copyAccessor(nullptr, copy);
    EXPECT_EQ(cache.Get(copyAccessor, {0, 0}, 42), 6);
    for (int y = 0; y < 6; ++y) {
        for (int b = 0; b < 24; ++b) {
            EXPECT_EQ(copy.GetRow(y)[b], y * 24 + b) << "byte " << b << " of row " << y;
        }
    }
}

// The rectangle is 2^30 x 2^30 in RGB_48, so its rows cannot be allocated. Put must not read from
// the source yet still keep an entry, and Get on that key returns 0 rows and writes nothing.
TEST(PreviewCache, EntryWhoseRowsCouldNotBeAllocatedDeliversNone) {
    PreviewCache cache;
    RecordingAccessor huge(PF_RGB_48, 1 << 30, 1 << 30);
    cache.Put(huge, {0, 0, 1 << 30, 1 << 30}, 3);
    EXPECT_EQ(huge.reads, 0);
    EXPECT_EQ(cache.GetCount(), 1) << "the entry is kept, without rows";
    EXPECT_EQ(cache.Get(huge, {0, 0}, 3), 0);
    EXPECT_TRUE(huge.writes.empty());
}

} // namespace
