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
    MemoryAccessor(PixelFormat format, int width, int height)
        : ImageAccessorBase(nullptr, format, height), m_width(width), m_channels(GetChannelCount()),
          m_samples(static_cast<size_t>(width) * static_cast<size_t>(height) *
                        static_cast<size_t>(m_channels),
                    0) {}

    int GetWidth() const override { return m_width; }

    void WriteRow(int x, int count, int y, const std::uint16_t* channels) override {
        writtenRows.push_back(y);
        writtenX.push_back(x);
        writtenCounts.push_back(count);
        if (y < 0 || y >= GetHeight())
            return;
        for (int i = 0; i < count; ++i) {
            const int column = x + i;
            if (column < 0 || column >= m_width)
                continue;
            for (int c = 0; c < m_channels; ++c)
                At(column, y, c) = channels[i * m_channels + c];
        }
    }

    std::uint16_t& At(int x, int y, int channel = 0) {
        return m_samples[(static_cast<size_t>(y) * static_cast<size_t>(m_width) +
                          static_cast<size_t>(x)) *
                             static_cast<size_t>(m_channels) +
                         static_cast<size_t>(channel)];
    }

    std::vector<std::uint16_t> Row(int y, int channel = 0) {
        std::vector<std::uint16_t> row;
        for (int x = 0; x < m_width; ++x)
            row.push_back(At(x, y, channel));
        return row;
    }

    void SetRow(int y, const std::vector<std::uint16_t>& values) {
        for (int x = 0; x < m_width && x < static_cast<int>(values.size()); ++x)
            At(x, y) = values[static_cast<size_t>(x)];
    }

    std::vector<int> writtenRows;
    std::vector<int> writtenX;
    std::vector<int> writtenCounts;

protected:
    void ReadRowRaw(int x, int count, int y, std::uint16_t* channels) override {
        for (int i = 0; i < count; ++i) {
            const int column = std::clamp(x + i, 0, m_width - 1);
            for (int c = 0; c < m_channels; ++c)
                channels[i * m_channels + c] = At(column, y, c);
        }
    }

private:
    int m_width;
    int m_channels;
    std::vector<std::uint16_t> m_samples;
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
        : m_useCache(useCache), m_key(key) {}

    void CancelAfterPolls(long polls) { m_pollsLeft = polls; }
    long GetPolls() const { return m_polls; }

    bool IsThreadStopRequested() override {
        ++m_polls;
        return m_pollsLeft >= 0 && m_polls > m_pollsLeft;
    }
    bool UseResultCache() override { return m_useCache; }
    std::uint32_t GetPreviewKey(const IxaRectF&, const IxaRect&) override { return m_key; }

private:
    bool m_useCache;
    std::uint32_t m_key;
    long m_pollsLeft = -1;
    long m_polls = 0;
};
