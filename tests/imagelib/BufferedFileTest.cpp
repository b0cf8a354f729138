/*
 * Tests a buffered file that wraps a CountingFile, which records every read, seek, map, unmap and
 * close it receives in a FileLog the test keeps. The Fixture builds pattern bytes, the counting
 * file over them and the BufferedFile that takes ownership of it; ExpectRead then seeks, reads and
 * checks the bytes, the end of the buffer and the position. The log shows which reads reach the
 * wrapped file: forward reading refills whole windows at the position, backward reading moves
 * later refills mostly before it, and large reads go straight through. The remaining tests check
 * random access, clamping at the ends, short reads, writes, mapping and closing.
 */
#include "imagelib/BufferedFile.h"

#include "TestFiles.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// 128 KiB; the forward test asserts that every refill of the wrapped file reads exactly this many
// bytes.
constexpr int64_t kWindow = 131072;
// The request size of the sequential tests, so one window serves 32 of them.
constexpr int64_t kStep = 4096;

// The log is a shared_ptr held here as well as by the counting file, so tests can still read it
// after the file has been reset and closed.
struct Fixture {
    explicit Fixture(size_t size, FileOpenMode mode = kFileReadOnly)
        : bytes(PatternBytes(size)), log(std::make_shared<FileLog>()) {
        // The raw pointer is kept so tests can set readableBytes or read Contents() on the wrapped
        // file; ownership passes to the BufferedFile on the next line.
        wrapped = new CountingFile(bytes, log);
        file = IxaFilePtr(new BufferedFile(IxaFilePtr(wrapped), mode));
    }

    // Reads count bytes at position and checks them against the pattern.
    void ExpectRead(int64_t position, int64_t count) {
        // The buffer is one byte longer than the request and filled with 0xEE, so the last byte
        // shows whether Read wrote past count.
        std::vector<uint8_t> out(static_cast<size_t>(count) + 1, 0xEE);
        ASSERT_EQ(file->Seek(position, kSeekFromStart), position);
        ASSERT_EQ(file->Read(out.data(), count), count) << "at " << position << " n " << count;
        ASSERT_EQ(std::memcmp(out.data(), bytes.data() + position, static_cast<size_t>(count)), 0)
            << "at " << position << " n " << count;
        EXPECT_EQ(out[static_cast<size_t>(count)], 0xEE) << "nothing written past the request";
        EXPECT_EQ(file->Tell(), position + count);
    }

    std::string bytes;
    std::shared_ptr<FileLog> log;
    // Valid only while file holds the wrapped file; it must not be used after file.reset().
    CountingFile* wrapped; // owned by file
    IxaFilePtr file;
};

// Reads 256 requests of 4 KiB in a row; they must cost exactly 8 wrapped reads, the i-th of
// kWindow bytes at i × kWindow.
TEST(BufferedFileTest, ReadsForwardRefillWholeWindowsAtThePosition) {
    Fixture f(8 * kWindow);
    for (int64_t position = 0; position < 8 * kWindow; position += kStep)
        f.ExpectRead(position, kStep);
    ASSERT_EQ(f.log->reads.size(), 8u);
    for (size_t i = 0; i < f.log->reads.size(); ++i) {
        EXPECT_EQ(f.log->reads[i].position, static_cast<int64_t>(i) * kWindow);
        EXPECT_EQ(f.log->reads[i].count, kWindow);
    }
}

// Reads from the end towards the start in 4 KiB steps and, for each request that caused a refill,
// records how far the request lies past the start of that refill.
TEST(BufferedFileTest, ReadsBackwardSoonPlaceMostOfTheWindowBeforeThePosition) {
    const int64_t size = 16 * kWindow;
    Fixture f(static_cast<size_t>(size));
    std::vector<int64_t> backOffsets; // position of the request minus start of the refill
    for (int64_t position = size - kStep; position >= 0; position -= kStep) {
        size_t before = f.log->reads.size();
        f.ExpectRead(position, kStep);
        if (f.log->reads.size() != before)
            backOffsets.push_back(position - f.log->reads.back().position);
    }
    // The first window is placed forwards (at the end of the file); each backward refill moves
    // the direction average 70 % of the way towards backwards, and the back offset is that
    // share of 80 % of the window: about 39 %, 68 %, 76 %, 79 % of the window...
    ASSERT_GE(backOffsets.size(), 6u);
    // 104857 bytes, which is 80 % of the 131072-byte window rounded down.
    const int64_t maxBack = kWindow * 4 / 5;
    // The first window is pulled back to end at the end of the file, so the request at size − 4096
    // sits 131072 − 4096 = 126976 bytes past its start.
    EXPECT_EQ(backOffsets[0], kWindow - kStep);
    // The gap to fully backward shrinks by 70 % per refill: 0.51, 0.153, 0.046, 0.014. That gives
    // 0.49 × 104857 ≈ 51380 here and 0.847 × 104857 ≈ 88814 next.
    EXPECT_NEAR(static_cast<double>(backOffsets[1]), 0.49 * maxBack, 2.0);
    EXPECT_NEAR(static_cast<double>(backOffsets[2]), 0.847 * maxBack, 2.0);
    // From the fifth refill on, the offset lies between 102759 bytes (98 % of maxBack) and
    // maxBack.
    for (size_t i = 4; i + 1 < backOffsets.size(); ++i) {
        EXPECT_GE(backOffsets[i], maxBack * 98 / 100) << "refill " << i;
        EXPECT_LE(backOffsets[i], maxBack) << "refill " << i;
    }
    // So refills come about every 100 KiB instead of every 4 KiB read.
    EXPECT_LE(static_cast<int64_t>(backOffsets.size()), size / (maxBack * 9 / 10) + 4);
}

// A 200 KiB request at 1000 must reach the wrapped file as one read of exactly that range, with no
// window read around it.
TEST(BufferedFileTest, LargeReadsGoStraightToTheWrappedFile) {
    Fixture f(4 * kWindow);
    f.ExpectRead(1000, 200 * 1024);
    ASSERT_EQ(f.log->reads.size(), 1u);
    EXPECT_EQ(f.log->reads[0].position, 1000);
    EXPECT_EQ(f.log->reads[0].count, 200 * 1024);
    int seeksBefore = f.log->seeks;
    // The next request starts where the direct read ended. The wrapped file is already there, so
    // its window refill adds a read but no seek.
    f.ExpectRead(1000 + 200 * 1024, 100);
    ASSERT_EQ(f.log->reads.size(), 2u);
    EXPECT_EQ(f.log->seeks, seeksBefore) << "the sequential window refill needs no seek";
}

// Forty backward reads first move the window mostly before the position. Requests of 40000 and
// 98304 bytes are then made every 50000 bytes down over three windows, each of which must still
// return the file's bytes.
TEST(BufferedFileTest, RequestLongerThanTheWindowHoldsAfterBackwardReading) {
    const int64_t size = 16 * kWindow;
    Fixture f(static_cast<size_t>(size));
    int64_t position = size - kStep;
    for (int i = 0; i < 40; ++i, position -= kStep)
        f.ExpectRead(position, kStep);
    // The window now lies mostly before the position; a request below the direct-read limit
    // but longer than what the window holds past the position is served partly from the
    // window and partly from the file.
    for (int64_t count : {int64_t{40000}, int64_t{98304}})
        for (int64_t at = position; at > position - 3 * kWindow; at -= 50000)
            f.ExpectRead(at, count);
}

// The request covers 300 bytes before the loaded window and 700 inside it. It must cost exactly
// one more wrapped read, which starts at or before the request.
TEST(BufferedFileTest, RequestEndingInsideTheWindowReadsOnlyItsHead) {
    Fixture f(4 * kWindow);
    f.ExpectRead(2 * kWindow, 100); // window [2w, 3w)
    size_t before = f.log->reads.size();
    f.ExpectRead(2 * kWindow - 300, 1000);
    ASSERT_EQ(f.log->reads.size(), before + 1);
    EXPECT_LE(f.log->reads.back().position, 2 * kWindow - 300);
}

// A fixed linear congruential sequence makes the run repeatable. Every fifth request is up to
// 150000 bytes and the rest up to 5000, and positions are drawn below size − count so every
// request fits inside the 655483-byte file.
TEST(BufferedFileTest, MixedAccessesAlwaysDeliverTheFileBytes) {
    const int64_t size = 5 * kWindow + 123;
    Fixture f(static_cast<size_t>(size));
    uint32_t state = 12345;
    auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    for (int i = 0; i < 400; ++i) {
        int64_t count = 1 + static_cast<int64_t>(i % 5 == 0 ? next(150000) : next(5000));
        int64_t position = static_cast<int64_t>(next(static_cast<uint32_t>(size - count)));
        f.ExpectRead(position, count);
    }
}

// At 900 in a 1000-byte file, a 2000-byte read returns only the 100 bytes left, and the next read
// returns 0. Seeks clamp to [0, 1000]: −5 from the start gives 0, +5 from the end gives 1000, and
// −10 from 1000 gives 990.
TEST(BufferedFileTest, ReadsAreCutAtTheEndAndSeeksClamp) {
    Fixture f(1000);
    std::vector<uint8_t> out(2000);
    EXPECT_EQ(f.file->Seek(900, kSeekFromStart), 900);
    EXPECT_EQ(f.file->Read(out.data(), 2000), 100);
    EXPECT_EQ(f.file->Read(out.data(), 10), 0);
    EXPECT_EQ(f.file->Seek(-5, kSeekFromStart), 0);
    EXPECT_EQ(f.file->Seek(5, kSeekFromEnd), 1000);
    EXPECT_EQ(f.file->Seek(-10, kSeekFromCurrent), 990);
    EXPECT_FALSE(f.file->Truncate());
    // A buffered file hands back itself instead of wrapping itself again.
    EXPECT_EQ(f.file->GetBuffered(), f.file.get());
}

TEST(BufferedFileTest, ShortWrappedReadsDeliverWhatArrived) {
    Fixture f(3 * kWindow);
    // The wrapped file now delivers bytes only below kWindow / 2. A 1000-byte request starting 400
    // bytes before that limit must return the 400 bytes that arrived.
    f.wrapped->readableBytes = kWindow / 2;
    std::vector<uint8_t> out(1000);
    f.file->Seek(kWindow / 2 - 400, kSeekFromStart);
    EXPECT_EQ(f.file->Read(out.data(), 1000), 400);
    EXPECT_EQ(std::memcmp(out.data(), f.bytes.data() + kWindow / 2 - 400, 400), 0);
}

// After a read has loaded the window, a write at 500 must be visible in a later read spanning
// 499..503 and must also reach the wrapped file.
TEST(BufferedFileTest, WritesIntoTheWindowAreReadBack) {
    Fixture f(4 * kWindow, kFileOpenReadWrite);
    f.ExpectRead(0, 1000);
    ASSERT_EQ(f.file->Seek(500, kSeekFromStart), 500);
    EXPECT_EQ(f.file->Write("XYZ", 3), 3);
    EXPECT_EQ(f.file->Tell(), 503);
    char out[5];
    f.file->Seek(499, kSeekFromStart);
    ASSERT_EQ(f.file->Read(out, 5), 5);
    EXPECT_EQ(out[0], f.bytes[499]);
    EXPECT_EQ(std::string(out + 1, 3), "XYZ");
    EXPECT_EQ(out[4], f.bytes[503]);
    EXPECT_EQ(f.wrapped->Contents().substr(500, 3), "XYZ");
}

TEST(BufferedFileTest, WritesPastTheEndGrowTheLogicalSize) {
    // The file is opened with the create mode, so it reports size 0 despite the 100 pattern bytes;
    // a write of 10 bytes then sets the size to 10.
    Fixture f(100, kFileCreateReadWrite);
    EXPECT_EQ(f.file->GetSize(), 0) << "a file created empty";
    EXPECT_EQ(f.file->Write("0123456789", 10), 10);
    EXPECT_EQ(f.file->GetSize(), 10);
    f.file->Seek(0, kSeekFromStart);
    char out[10];
    EXPECT_EQ(f.file->Read(out, 10), 10);
    EXPECT_EQ(std::string(out, 10), "0123456789");
}

// MapView returns the wrapped file's view of the whole file, counted once, and leaves both
// positions at 0. After UnmapView, ordinary reads must work again.
TEST(BufferedFileTest, MappingDropsTheWindowAndReturnsTheWrappedView) {
    Fixture f(3 * kWindow);
    f.ExpectRead(kWindow, 100);
    const uint8_t* view = f.file->MapView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(f.log->mapViews, 1);
    EXPECT_EQ(std::memcmp(view, f.bytes.data(), f.bytes.size()), 0);
    EXPECT_EQ(f.file->Tell(), 0);
    EXPECT_EQ(f.wrapped->Tell(), 0);
    f.file->UnmapView();
    EXPECT_EQ(f.log->unmapViews, 1);
    f.ExpectRead(kWindow, 100);
}

TEST(BufferedFileTest, ClosingClosesTheWrappedFile) {
    Fixture f(10);
    f.file.reset();
    EXPECT_TRUE(f.log->closed);
}

// MakeBuffered returns a new read-write wrapper around the plain file; resetting the wrapper
// closes the plain file.
TEST(BufferedFileTest, BaseGetBufferedWrapsTheFile) {
    auto log = std::make_shared<FileLog>();
    auto* plain = new CountingFile("abcdef", log);
    IxaFilePtr buffered = MakeBuffered(IxaFilePtr(plain));
    ASSERT_NE(buffered.get(), plain);
    EXPECT_EQ(buffered->GetMode(), kFileOpenReadWrite);
    char out[3];
    buffered->Seek(2, kSeekFromStart);
    EXPECT_EQ(buffered->Read(out, 3), 3);
    EXPECT_EQ(std::string(out, 3), "cde");
    buffered.reset();
    EXPECT_TRUE(log->closed);
}

} // namespace
