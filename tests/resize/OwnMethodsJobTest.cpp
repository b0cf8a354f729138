/*
 * Runs every built-in preset of the two own resize methods through a real ResizeBase job on a
 * worker thread, twice per case. It checks that each destination row is written once and in order,
 * and that both runs give identical rows. In Prepare, MemoryResizeJob hands the job
 * ForwardingAccessor objects that pass reads and writes to MemoryAccessor images held by the test,
 * so the images can be inspected after the run. The test waits on a promise set in OnFinished,
 * reads the result, then stops the job.
 */
#include "OwnMethodsTestSupport.h"
#include "imagelib/IxaRect.h"
#include "resize/ResizeBase.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>
#include <wx/init.h>

namespace {

// Hands reads and writes on to an image the test keeps after the job has deleted its accessors.
class ForwardingAccessor : public ImageAccessorBase {
public:
    explicit ForwardingAccessor(MemoryAccessor& target)
        : ImageAccessorBase(nullptr, target.GetFormat(), target.GetHeight()), target_(target) {}

    int GetWidth() const override { return target_.GetWidth(); }
    void WriteRow(int x, int count, int y, const std::uint16_t* channels) override {
        target_.WriteRow(x, count, y, channels);
    }

protected:
    void ReadRowRaw(int x, int count, int y, std::uint16_t* channels) override {
        target_.ReadRow(x, count, y, channels);
    }

private:
    MemoryAccessor& target_;
};

// A resize job over two images in memory, run on its own worker thread.
class MemoryResizeJob : public ResizeBase {
public:
    MemoryResizeJob(const Filter& method, MemoryAccessor& source, MemoryAccessor& destination,
                    const IxaRectF& sourceRect, const IxaRect& destRect)
        : method_(method), source_(source), destination_(destination), sourceRect_(sourceRect),
          destRect_(destRect) {}

    // Answering false keeps the job from using the result cache, so the second run of a case
    // computes its rows again.
    bool UseResultCache() override { return false; }
    std::promise<void> finished;

protected:
    // Each call makes fresh forwarding accessors and hands their ownership to the job through
    // unique_ptr. It then sets the whole source rectangle and the destination rectangle given to
    // the constructor.
    bool Prepare() override {
        SetSource(std::make_unique<ForwardingAccessor>(source_));
        SetDestination(std::make_unique<ForwardingAccessor>(destination_));
        SetSourceRect(sourceRect_.x, sourceRect_.y, sourceRect_.width, sourceRect_.height);
        SetDestRect(destRect_.x, destRect_.y, destRect_.width, destRect_.height);
        return true;
    }
    void Finish() override {}
    void OnActivate() override {}
    // Progress is accepted and ignored; the answer is false on every report.
    bool OnProgress(float, float) override { return false; }
    void OnStop() override {}
    // A std::promise can be set only once, so a second OnFinished on the same job would throw
    // std::future_error.
    void OnFinished() override { finished.set_value(); }
    const Filter* GetDocumentMethod() const override { return &method_; }

private:
    // All three are held by reference, so the method and both images must outlive the job;
    // RunOnWorker keeps them in its caller.
    const Filter& method_;
    MemoryAccessor& source_;
    MemoryAccessor& destination_;
    IxaRectF sourceRect_;
    IxaRect destRect_;
};

class OwnMethodsJobTest : public OwnMethodsTest {
protected:
    void SetUp() override {
        // Threads of the toolkit need it initialised once per process.
        static wxInitializer toolkit;
        // A failed initialisation stops the test before any method is registered.
        ASSERT_TRUE(toolkit.IsOk());
        OwnMethodsTest::SetUp();
    }

    // Runs the method as a save job does, on a fresh worker thread; false when the job failed.
    static bool RunOnWorker(const Filter& method, MemoryAccessor& source,
                            MemoryAccessor& destination, const IxaRect& destRect) {
        // The source rectangle spans the whole source in floats: 9 x 7 gives (0, 0, 9.0, 7.0).
        MemoryResizeJob job(method, source, destination,
                            IxaRectF(0, 0, static_cast<float>(source.GetWidth()),
                                     static_cast<float>(source.GetHeight())),
                            destRect);
        job.Activate();
        // A nonzero return means the job did not start, so no finished signal will come; returning
        // here avoids waiting on the promise forever.
        if (job.Start(nullptr, 0, true) != 0)
            return false;
        job.finished.get_future().wait();
        // Stopping marks the job as not succeeded, so the result is read first.
        const bool result = job.GetResult();
        job.Stop();
        return result;
    }
};

// Channel values mix x, y, c and x * y modulo 256, so a row, column or channel mix-up changes the
// output. Pixel (1, 1) channel 0 gives (29 + 71 + 0 + 3) % 256 = 103, stored as 26471.
void FillPattern(MemoryAccessor& image) {
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int c = 0; c < image.GetChannelCount(); ++c)
                image.At(x, y, c) =
                    static_cast<uint16_t>(((x * 29 + y * 71 + c * 50 + x * y * 3) % 256) * 257);
}

} // namespace

TEST_F(OwnMethodsJobTest, EveryPresetResizesThroughAJobAndEveryWorkerGivesTheSameRows) {
    struct Case {
        PixelFormat format;
        int sourceWidth, sourceHeight, destinationWidth, destinationHeight;
    };
    // An RGB enlargement of 9 x 7 to 20 x 15 and a gray reduction of 16 x 12 to 7 x 5 run each
    // preset in both directions.
    const Case cases[] = {{PF_RGB_24, 9, 7, 20, 15}, {PF_GRAY_8, 16, 12, 7, 5}};
    for (int methodIndex : {kVeltraneIndex, kVeltraneXlIndex}) {
        for (const amMethodPreset* preset : GetResizeMethod(methodIndex)->GetBuiltInPresets()) {
            for (const Case& c : cases) {
                const std::string context = GetResizeMethod(methodIndex)->GetKey().ToStdString() +
                                            " " + preset->GetName().ToStdString() + " to " +
                                            std::to_string(c.destinationWidth);
                // Each case gets fresh settings holding the preset's values, so no state carries
                // over between runs.
                std::unique_ptr<Filter> method = SettingsOf(methodIndex, *preset);
                MemoryAccessor source(c.format, c.sourceWidth, c.sourceHeight);
                FillPattern(source);
                const IxaRect rect(0, 0, c.destinationWidth, c.destinationHeight);
                MemoryAccessor first(c.format, c.destinationWidth, c.destinationHeight);
                MemoryAccessor second(c.format, c.destinationWidth, c.destinationHeight);
                ASSERT_TRUE(RunOnWorker(*method, source, first, rect)) << context;
                ASSERT_TRUE(RunOnWorker(*method, source, second, rect)) << context;
                // Only the first run's row order and count are checked; the second run is compared
                // against it row by row and channel by channel.
                ASSERT_EQ(first.writtenRows.size(), static_cast<size_t>(c.destinationHeight))
                    << context;
                for (int y = 0; y < c.destinationHeight; ++y) {
                    EXPECT_EQ(first.writtenRows[static_cast<size_t>(y)], y) << context;
                    for (int ch = 0; ch < first.GetChannelCount(); ++ch)
                        EXPECT_EQ(first.Row(y, ch), second.Row(y, ch)) << context << " row " << y;
                }
            }
        }
    }
}
