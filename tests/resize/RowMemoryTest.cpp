// What each method says a run holds for its rows bounds what a run really allocates, on every
// thread, and is not far above it: the save refuses destinations by that statement.

#include "framework/Config.h"
#include "imagelib/IxaRect.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"
#include "resize/UnsharpMaskPostProcess.h"
#include "resize/amMethodSettingValue.h"

#include "ResizeTestSupport.h"
#include "support/ScopedEnvironment.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator counts what it hands out; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the process's allocator has handed out and not taken back, on every thread.
int64_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

// A destination that keeps none of its rows and notes, at each row written, how much more the
// process holds than when it was made: every buffer of a run is in use while it writes rows.
class MeasuringDestination : public ImageAccessorBase {
public:
    MeasuringDestination(PixelFormat format, int width, int height)
        : ImageAccessorBase(nullptr, format, height), width_(width), baseline_(AllocatedBytes()) {}

    int GetWidth() const override { return width_; }
    void WriteRow(int, int, int, const std::uint16_t*) override {
        ++rows;
        peakGrowth = std::max(peakGrowth, AllocatedBytes() - baseline_);
    }

    int rows = 0;
    int64_t peakGrowth = 0;

protected:
    void ReadRowRaw(int, int count, int, std::uint16_t* channels) override {
        ClearChannels(count, channels);
    }

private:
    int width_;
    int64_t baseline_;
};

constexpr int kNearest = 0;
constexpr int kBilinear = 1;
constexpr int kLanczos = 8;
constexpr int kVeltrane = 9;
constexpr int kVeltraneXl = 10;

class RowMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethods(*config);
        // Made once for the process, before any measure.
        GetNoiseTable();
    }
    void TearDown() override { UnregisterResizeMethods(); }

    // The method's default settings with unsharp masking switched on (at its widest radius) or
    // off; every method's settings begin with its switch, intensity and radius.
    static std::unique_ptr<Filter> Method(int index, bool unsharpMasking) {
        std::unique_ptr<Filter> method = CreateResizeMethodSettings(index);
        method->GetValueAt(0)->Set(unsharpMasking, unsharpMasking ? 1.0f : 0.0f);
        method->GetValueAt(1)->Set(true, 2.0f);
        method->GetValueAt(2)->Set(true, 10.0f);
        return method;
    }

    TemporaryConfigFolders folders_;
};

// Enlargements and reductions, colour and gray, with unsharp masking and without: the most a
// run's allocations grow while it writes rows stays within the statement, and the statement
// stays within three times that plus 2 MB (fixed tables, and the bounds taken for lines and
// phases that only some ratios fill).
TEST_F(RowMemoryTest, EveryMethodsStatementBoundsWhatARunAllocates) {
    const struct {
        int method;
        bool unsharpMasking;
    } methods[] = {
        {kNearest, false},  {kBilinear, true}, {kLanczos, false},    {kLanczos, true},
        {kVeltrane, false}, {kVeltrane, true}, {kVeltraneXl, false}, {kVeltraneXl, true},
    };
    const struct {
        int sourceWidth;
        int sourceHeight;
        int destinationWidth;
        int destinationHeight;
        PixelFormat format;
    } sizes[] = {
        {300, 40, 4000, 100, PF_RGB_48},
        {3000, 300, 700, 60, PF_RGB_48},
        {500, 50, 6000, 60, PF_GRAY_16},
    };
    constexpr int64_t kSlackBytes = int64_t{2} << 20;
    for (const auto& method : methods) {
        for (const auto& size : sizes) {
            std::unique_ptr<Filter> filter = Method(method.method, method.unsharpMasking);
            const std::string context = std::string(filter->GetKey().utf8_str()) +
                                        (method.unsharpMasking ? " with" : " without") +
                                        " unsharp masking, " + std::to_string(size.sourceWidth) +
                                        " to " + std::to_string(size.destinationWidth) + " wide";
            SCOPED_TRACE(context);
            MemoryAccessor source(size.format, size.sourceWidth, size.sourceHeight);
            const int channels = source.GetChannelCount();
            const uint64_t stated =
                filter->GetRowMemoryBytes(size.sourceWidth, size.destinationWidth, channels);
            MeasuringDestination destination(size.format, size.destinationWidth,
                                             size.destinationHeight);
            TestJob job;
            filter->Apply(source,
                          IxaRectF(0.0f, 0.0f, static_cast<float>(size.sourceWidth),
                                   static_cast<float>(size.sourceHeight)),
                          destination, IxaRect(0, 0, size.destinationWidth, size.destinationHeight),
                          nullptr, job, false, 0);
            ASSERT_EQ(destination.rows, size.destinationHeight);
            EXPECT_LE(destination.peakGrowth, static_cast<int64_t>(stated));
            EXPECT_LE(static_cast<int64_t>(stated), 3 * destination.peakGrowth + kSlackBytes);
        }
    }
}

// The rows of a wide destination are the bulk of the statement: a million columns take more
// than fifty times what a thousand take, and more than two such rows, with any method.
TEST_F(RowMemoryTest, AWideDestinationsRowsAreTheBulkOfTheStatement) {
    for (const int index : {kNearest, kLanczos, kVeltrane, kVeltraneXl}) {
        const std::unique_ptr<Filter> filter = Method(index, true);
        SCOPED_TRACE(std::string(filter->GetKey().utf8_str()));
        const uint64_t narrow = filter->GetRowMemoryBytes(500, 1000, 3);
        const uint64_t wide = filter->GetRowMemoryBytes(500, 1000000, 3);
        // A destination row of a million pixels in 16-bit channels takes 6 MB, and every method
        // keeps more than one.
        EXPECT_GT(wide, uint64_t{12} << 20);
        EXPECT_GT(wide, 100 * narrow / 2);
        EXPECT_EQ(filter->GetRowMemoryBytes(500, 1000, 0), 0u);
    }
}

} // namespace
