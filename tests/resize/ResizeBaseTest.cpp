/*
 * Tests the resize job base class by running it with a registered stepping method that writes
 * eight rows and asks the job whether it is cancelled before each row. The method and the test
 * share one StepControl through a global pointer set in SetUp. Through it, a threaded run can be
 * held after its first row while the test polls, pauses, aborts or stops the job, and then
 * released. RecordingJob counts the hooks it receives and lets each test choose what CanRun,
 * Prepare and the progress poll answer. Each test that holds a job releases the latch before
 * stopping it, because until then the worker blocks inside the method's wait.
 */
#include "resize/ResizeBase.h"

#include "framework/Config.h"
#include "imagelib/IxaRect.h"
#include "resize/FilterBilinear.h"
#include "resize/FilterTimer.h"
#include "resize/ResizeMethodRegistry.h"
#include "support/ScopedEnvironment.h"

#include "ResizeTestSupport.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>
#include <wx/init.h>

namespace {

// Number of rows the stepping method writes, and the height of the destination rect that Prepare
// sets; progress rises by 1/8 with each row.
constexpr int kRows = 8;

// What the stepping method and the test share: the rows written, and a latch the method waits
// on after its first row so that the test can pause or abort it in a known place.
struct StepControl {
    // Atomic because the worker thread writes it while the test thread reads it.
    std::atomic<int> rowsWritten{0};
    std::atomic<bool> holdAfterFirstRow{false};
    // Set by the worker once it has written row 0 while holding; a promise can be set only once,
    // so each fixture holds at most one job.
    std::promise<void> firstRowWritten;
    std::promise<void> release;
    // Made when the control is built, so the worker can wait on it before the test ever calls
    // set_value on release.
    std::shared_future<void> released = release.get_future().share();
};
// Points at the fixture's control from SetUp to TearDown; NewInstance makes methods with no
// arguments, so the prototype and every instance reach the test through this pointer.
StepControl* g_control = nullptr;

// A method that writes kRows rows, asking the job between rows whether to go on.
class SteppingMethod : public FilterBilinear {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('s', 't', 'e', 'p'); }
    wxString GetKey() const override { return "stepping"; }
    std::unique_ptr<Filter> NewInstance() const override {
        return std::make_unique<SteppingMethod>();
    }
    // Read by the job's progress poll: after the first row this gives 1 / 8 = 0.125.
    float GetProgress() const override {
        return static_cast<float>(g_control->rowsWritten.load()) / static_cast<float>(kRows);
    }
    void Apply(ImageAccessorBase&, const IxaRectF&, ImageAccessorBase&, const IxaRect&, FilterDoc*,
               ResizeBase& job, bool, uint32_t) override {
        // Cancellation is checked before each row, so a cancel seen while held ends the method
        // with exactly one row written; a paused worker also waits inside this check.
        for (int y = 0; y < kRows; ++y) {
            if (job.IsCancelled())
                return;
            g_control->rowsWritten.fetch_add(1);
            // Holds only after row 0 and only when the test asked, so unheld runs write all eight
            // rows without stopping.
            if (y == 0 && g_control->holdAfterFirstRow.load()) {
                g_control->firstRowWritten.set_value();
                g_control->released.wait();
            }
        }
    }
};

// Never read: the stepping method only needs objects to pass on.
class NoPixels : public ImageAccessorBase {
public:
    // A zero-size accessor, enough for Prepare to hand the job a source and a destination.
    NoPixels() : ImageAccessorBase(nullptr, 0, 0) {}
    int GetWidth() const override { return 0; }

protected:
    void ReadRowRaw(int, int, int, std::uint16_t*) override {}
};

// Records the hooks; each answer can be set.
class RecordingJob : public ResizeBase {
public:
    // The method is not owned; it points at the fixture's settings, which outlive every job.
    explicit RecordingJob(const Filter* method) : method_(method) {}

    bool canRun = true;
    bool prepares = true;
    bool cancelOnProgress = false;
    bool destroyAgainOnStop = false;
    std::atomic<int> prepareCalls{0};
    std::atomic<int> finishCalls{0};
    std::atomic<int> progressCalls{0};
    std::atomic<int> stopCalls{0};
    // Starts at -1 so that a test can tell a poll that never happened from one that reported zero.
    float lastProgress = -1.0f;
    // Set by OnFinished with the finishing thread's id; a test that needs it takes the future
    // before the job starts.
    std::promise<std::thread::id> finishedOn;
    int* destructions = nullptr;

    // Counts through an outside int, because a job deleted by Destroy can no longer be inspected.
    ~RecordingJob() override {
        if (destructions != nullptr)
            ++*destructions;
    }
    // Turned off so that every run goes through the stepping method.
    bool UseResultCache() override { return false; }
    using ResizeBase::Run;

protected:
    bool CanRun() override { return canRun; }
    // Counts every call, including a failing one; on success it gives a destination one pixel wide
    // and kRows high.
    bool Prepare() override {
        ++prepareCalls;
        if (!prepares)
            return false;
        SetSource(std::make_unique<NoPixels>());
        SetDestination(std::make_unique<NoPixels>());
        SetSourceRect(0.0f, 0.0f, 1.0f, 1.0f);
        SetDestRect(0, 0, 1, kRows);
        return true;
    }
    void Finish() override { ++finishCalls; }
    void OnActivate() override {}
    // Answering true makes the base cancel the run, which AnAnswerOfTheProgressPollCancelsTheRun
    // relies on.
    bool OnProgress(float progress, float) override {
        ++progressCalls;
        lastProgress = progress;
        return cancelOnProgress;
    }
    // Can call Destroy again from inside Destroy's own stop, to check that the job is still
    // deleted only once.
    void OnStop() override {
        ++stopCalls;
        if (destroyAgainOnStop)
            Destroy();
    }
    void OnFinished() override { finishedOn.set_value(std::this_thread::get_id()); }
    const Filter* GetDocumentMethod() const override { return method_; }

private:
    const Filter* method_;
};

class ResizeBaseTest : public ::testing::Test {
protected:
    // Registers the stepping method as the only entry, index 0, then makes settings from it for
    // the jobs to use.
    void SetUp() override {
        // Threads and timers of the toolkit need it initialised once per process.
        static wxInitializer toolkit;
        ASSERT_TRUE(toolkit.IsOk());
        // Opened inside the temporary config folders, so registration reads and writes nothing
        // outside this test.
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethod(new SteppingMethod, *config);
        method_ = CreateResizeMethodSettings(0);
        ASSERT_TRUE(method_);
        g_control = &control_;
    }
    // Drops the settings before the registry is emptied, then clears the global so that no pointer
    // to control_ outlives the fixture.
    void TearDown() override {
        method_.reset();
        UnregisterResizeMethods();
        g_control = nullptr;
    }

    // Jobs are activated before use, as every test here needs.
    std::unique_ptr<RecordingJob> MakeJob() {
        auto job = std::make_unique<RecordingJob>(method_.get());
        job->Activate();
        return job;
    }

    // Starts a threaded job that holds after its first row until released.
    std::unique_ptr<RecordingJob> StartHeldJob() {
        // Set before Start so that the worker already sees the hold when it finishes row 0.
        control_.holdAfterFirstRow = true;
        auto job = MakeJob();
        // Starts threaded with tag 7; 0 means the job started.
        EXPECT_EQ(job->Start(nullptr, 7, true), 0);
        // Returns only once the worker has written row 0 and is blocked on the latch, so progress
        // is then exactly 1/8.
        control_.firstRowWritten.get_future().wait();
        return job;
    }

    // Keeps the configuration written in SetUp inside temporary folders.
    TemporaryConfigFolders folders_;
    StepControl control_;
    std::unique_ptr<Filter> method_;
};

TEST_F(ResizeBaseTest, RunFollowsTheAnswersOfTheHooks) {
    struct Case {
        const char* message;
        bool canRun;
        bool prepares;
        bool expectedRun;
        bool expectedResult;
        int expectedPrepares;
        int expectedFinishes;
        int expectedRows;
    };
    // A job that cannot run makes Run return false yet leaves the result true. A failed
    // preparation still gets one Finish. Only a full run writes all eight rows.
    const Case cases[] = {
        // Skipped: nothing prepared or finished, and the result is still true.
        {"cannot run", false, true, false, true, 0, 0, 0},
        {"preparation fails", true, false, false, false, 1, 1, 0},
        {"runs", true, true, true, true, 1, 1, kRows},
    };
    for (const Case& c : cases) {
        // control_ is shared by all three cases, so its count is reset before each one.
        control_.rowsWritten = 0;
        auto job = MakeJob();
        job->canRun = c.canRun;
        job->prepares = c.prepares;
        EXPECT_EQ(job->Run(), c.expectedRun) << c.message;
        EXPECT_EQ(job->GetResult(), c.expectedResult) << c.message;
        EXPECT_EQ(job->prepareCalls.load(), c.expectedPrepares) << c.message;
        EXPECT_EQ(job->finishCalls.load(), c.expectedFinishes) << c.message;
        EXPECT_EQ(control_.rowsWritten.load(), c.expectedRows) << c.message;
    }
}

TEST_F(ResizeBaseTest, InlineStartStoresTheRunsResult) {
    auto job = MakeJob();
    job->canRun = false;
    // Run inline with CanRun false: unlike a direct Run, which left the result true, Start stores
    // Run's answer, false here, along with the tag.
    EXPECT_EQ(job->Start(nullptr, 3, false), 0);
    EXPECT_FALSE(job->GetResult());
    EXPECT_EQ(job->GetTag(), 3);
}

TEST_F(ResizeBaseTest, ThreadedRunFinishesOnTheWorker) {
    auto job = MakeJob();
    std::future<std::thread::id> finished = job->finishedOn.get_future();
    EXPECT_EQ(job->Start(nullptr, 7, true), 0);
    // get blocks until OnFinished has run, which here happens on the worker thread, not the test
    // thread.
    EXPECT_NE(finished.get(), std::this_thread::get_id());
    job->Stop();
    EXPECT_EQ(control_.rowsWritten.load(), kRows);
    EXPECT_EQ(job->finishCalls.load(), 1);
}

TEST_F(ResizeBaseTest, AnAnswerOfTheProgressPollCancelsTheRun) {
    auto job = StartHeldJob();
    job->cancelOnProgress = true;
    // The poll reads the method's progress, 1/8, passes it to OnProgress, and takes its true
    // answer as a cancel.
    job->Poll();
    EXPECT_EQ(job->progressCalls.load(), 1);
    EXPECT_FLOAT_EQ(job->lastProgress, 1.0f / kRows);
    // The released worker reaches its next cancellation check and returns there.
    control_.release.set_value();
    job->Stop();
    // The method stopped at its next question.
    EXPECT_EQ(control_.rowsWritten.load(), 1);
    EXPECT_FALSE(job->GetResult());
}

TEST_F(ResizeBaseTest, TimerTicksPollOnlyARunningJobThatIsNotPaused) {
    auto job = StartHeldJob();
    // A new timer starts inactive, so its first tick polls nothing.
    FilterTimer timer(job.get());
    timer.Notify();
    EXPECT_EQ(job->progressCalls.load(), 0) << "inactive timer";
    timer.SetActive(true);
    timer.Notify();
    EXPECT_EQ(job->progressCalls.load(), 1) << "active timer";
    job->Pause();
    timer.Notify();
    EXPECT_EQ(job->progressCalls.load(), 1) << "paused job";
    // Resumed before the timer is detached, so the worker released below can finish.
    job->Resume();
    timer.Detach();
    timer.Notify();
    EXPECT_EQ(job->progressCalls.load(), 1) << "detached timer";
    control_.release.set_value();
    job->Stop();
}

TEST_F(ResizeBaseTest, APausedWorkerWaitsAndResumes) {
    auto job = StartHeldJob();
    std::future<std::thread::id> finished = job->finishedOn.get_future();
    job->Pause();
    EXPECT_TRUE(job->IsPaused());
    // Elapsed time is taken while paused; it must not grow until Resume.
    const long pausedAt = job->GetElapsedTime();
    control_.release.set_value();
    // The worker now waits in its cancel check; time passing does not count.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(control_.rowsWritten.load(), 1);
    EXPECT_EQ(job->GetElapsedTime(), pausedAt);
    job->Resume();
    EXPECT_FALSE(job->IsPaused());
    // Waits for OnFinished, so the row count below is final.
    finished.wait();
    EXPECT_EQ(control_.rowsWritten.load(), kRows);
    EXPECT_TRUE(job->GetResult());
    job->Stop();
}

TEST_F(ResizeBaseTest, AbortWakesAPausedWorkerAndJoinsIt) {
    auto job = StartHeldJob();
    job->Pause();
    control_.release.set_value();
    // Abort must wake the worker waiting in its paused cancel check, or joining it would never
    // return.
    job->Abort();
    EXPECT_FALSE(job->GetResult());
    EXPECT_EQ(control_.rowsWritten.load(), 1);
    EXPECT_EQ(job->finishCalls.load(), 1);
    // Once cancelled, another abort does nothing.
    job->Abort();
    EXPECT_EQ(job->finishCalls.load(), 1);
}

TEST_F(ResizeBaseTest, DestroyCalledAgainFromItsOwnStopDeletesOnce) {
    int destructions = 0;
    // Released from the unique_ptr so that only Destroy deletes the job and the count is not
    // disturbed.
    RecordingJob* job = MakeJob().release();
    job->destructions = &destructions;
    job->destroyAgainOnStop = true;
    // Destroy leads to OnStop, which calls Destroy again; the count must still end at one.
    job->Destroy();
    EXPECT_EQ(destructions, 1);
}

TEST_F(ResizeBaseTest, RemainingTimeNeedsARun) {
    auto job = MakeJob();
    // A job that never started has no run to estimate from.
    EXPECT_EQ(job->GetRemainingTime(), 0);
    auto held = StartHeldJob();
    // The first two queries of a run give no estimate.
    EXPECT_EQ(held->GetRemainingTime(), 0);
    EXPECT_EQ(held->GetRemainingTime(), 0);
    control_.release.set_value();
    held->Stop();
    // Once stopped, the job gives no estimate.
    EXPECT_EQ(held->GetRemainingTime(), 0);
}

// A job whose worker thread is asked to stop while the flag is set.
class StoppableJob : public HookFreeJob {
public:
    // IsCancelled consults this hook, so the flag stands in for a stop request on the worker
    // thread.
    bool IsThreadStopRequested() override { return stopRequested; }
    bool stopRequested = false;
};

TEST(ResizeBaseStopRequestTest, AStopRequestCancelsForGood) {
    StoppableJob job;
    EXPECT_FALSE(job.IsCancelled());
    EXPECT_FALSE(job.IsCancelled());
    job.stopRequested = true;
    // Cancellation is latched: it stays true even after the stop request is withdrawn.
    EXPECT_TRUE(job.IsCancelled());
    job.stopRequested = false;
    EXPECT_TRUE(job.IsCancelled()) << "once cancelled, a job stays cancelled";
}

TEST(ResizeBaseStopRequestTest, TheBaseHasNoPreviewKey) {
    StoppableJob job;
    // The base class gives preview key 0 for any pair of rects.
    EXPECT_EQ(job.GetPreviewKey(IxaRectF(0, 0, 4, 4), IxaRect(0, 0, 2, 2)), 0u);
}

} // namespace
