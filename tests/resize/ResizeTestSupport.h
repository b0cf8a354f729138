/*
 * Gives resize tests a settings check, an in-memory image and two jobs. ExpectValues compares a
 * settings object's count, switches and values with a list, exactly. MemoryAccessor keeps
 * interleaved 16-bit channel samples row by row and reads columns with edge replication. It also
 * logs the y, x and count of every WriteRow call before any bounds check, so tests can check
 * pixels and the order of writes alike. HookFreeJob answers each hook of ResizeBase with nothing,
 * false or null, and TestJob adds fixed answers for caching and the preview key, plus a poll
 * counter that can report a stop request.
 */
#pragma once

// Accessors and a job for running resize methods in tests.

#include "imagelib/ImageAccessorBase.h"
#include "resize/ResizeBase.h"
#include "resize/amMethodSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// One setting's value as a test expects it.
struct ExpectedValue {
    bool enabled;
    float value;
};

inline void ExpectValues(const amMethodSettings& settings,
                         const std::vector<ExpectedValue>& expected, const std::string& context) {
    // ASSERT_EQ returns from this function on a count mismatch, so the loop below never indexes
    // past the end of expected.
    ASSERT_EQ(settings.GetCount(), static_cast<int>(expected.size())) << context;
    for (int i = 0; i < settings.GetCount(); ++i) {
        EXPECT_EQ(settings.IsEnabled(i), expected[static_cast<size_t>(i)].enabled)
            << context << ", value " << i;
        EXPECT_EQ(settings.GetValue(i), expected[static_cast<size_t>(i)].value)
            << context << ", value " << i;
    }
}

// An image of 16-bit channel values in memory that reads with edge replication, like the
// program's accessors, and records the order of the rows written into it.
class MemoryAccessor : public ImageAccessorBase {
public:
    // samples_ can be sized from channels_ because channels_ is declared before samples_; the
    // product is formed in size_t, and every sample starts at zero.
    MemoryAccessor(PixelFormat format, int width, int height)
        : ImageAccessorBase(nullptr, format, height), width_(width), channels_(GetChannelCount()),
          samples_(static_cast<size_t>(width) * static_cast<size_t>(height) *
                       static_cast<size_t>(channels_),
                   0) {}

    int GetWidth() const override { return width_; }

    // Every call is logged, even one for a row outside the image. Inside the image, columns beyond
    // the width are skipped one by one, so three pixels written from x = -1 into a width of 5
    // store only the last two.
    void WriteRow(int x, int count, int y, const std::uint16_t* channels) override {
        writtenRows.push_back(y);
        writtenX.push_back(x);
        writtenCounts.push_back(count);
        if (y < 0 || y >= GetHeight())
            return;
        for (int i = 0; i < count; ++i) {
            const int column = x + i;
            if (column < 0 || column >= width_)
                continue;
            for (int c = 0; c < channels_; ++c)
                At(column, y, c) = channels[i * channels_ + c];
        }
    }

    // Samples are interleaved by channel within rows: with width 5 and 3 channels, (2, 1, 1) is
    // index (1 × 5 + 2) × 3 + 1 = 22. Nothing is bounds-checked.
    std::uint16_t& At(int x, int y, int channel = 0) {
        return samples_[(static_cast<size_t>(y) * static_cast<size_t>(width_) +
                         static_cast<size_t>(x)) *
                            static_cast<size_t>(channels_) +
                        static_cast<size_t>(channel)];
    }

    std::vector<std::uint16_t> Row(int y, int channel = 0) {
        std::vector<std::uint16_t> row;
        for (int x = 0; x < width_; ++x)
            row.push_back(At(x, y, channel));
        return row;
    }

    void SetRow(int y, const std::vector<std::uint16_t>& values) {
        for (int x = 0; x < width_ && x < static_cast<int>(values.size()); ++x)
            At(x, y) = values[static_cast<size_t>(x)];
    }

    std::vector<int> writtenRows;
    std::vector<int> writtenX;
    std::vector<int> writtenCounts;

protected:
    // Columns are clamped into the image, so x = -2 reads column 0 and reads past the right edge
    // repeat the last column; y is used as given.
    void ReadRowRaw(int x, int count, int y, std::uint16_t* channels) override {
        for (int i = 0; i < count; ++i) {
            const int column = std::clamp(x + i, 0, width_ - 1);
            for (int c = 0; c < channels_; ++c)
                channels[i * channels_ + c] = At(column, y, c);
        }
    }

private:
    int width_;
    int channels_;
    std::vector<std::uint16_t> samples_;
};

// A job whose own hooks do nothing: the tests run methods on it directly.
class HookFreeJob : public ResizeBase {
public:
    bool UseResultCache() override { return false; }

protected:
    bool Prepare() override { return false; }
    void Finish() override {}
    void OnActivate() override {}
    bool OnProgress(float, float) override { return false; }
    void OnStop() override {}
    void OnFinished() override {}
    const Filter* GetDocumentMethod() const override { return nullptr; }
};

// A job that answers the methods' questions; it can cancel itself after a number of polls.
class TestJob : public HookFreeJob {
public:
    explicit TestJob(bool useCache = false, std::uint32_t key = 0)
        : useCache_(useCache), key_(key) {}

    void CancelAfterPolls(long polls) { pollsLeft_ = polls; }
    long GetPolls() const { return polls_; }

    // Each call counts one poll. After CancelAfterPolls(3) the first three polls return false and
    // every later one returns true; the default of -1 never stops.
    bool IsThreadStopRequested() override {
        ++polls_;
        return pollsLeft_ >= 0 && polls_ > pollsLeft_;
    }
    bool UseResultCache() override { return useCache_; }
    std::uint32_t GetPreviewKey(const IxaRectF&, const IxaRect&) override { return key_; }

private:
    bool useCache_;
    std::uint32_t key_;
    long pollsLeft_ = -1;
    long polls_ = 0;
};
