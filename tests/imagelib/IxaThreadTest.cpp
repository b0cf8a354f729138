/*
 * Tests drive IxaThread's Start, Wait, SetPriority and destructor through GatedThread, whose Run
 * records its thread id and starting nice value, opens the started gate, and then blocks until the
 * test opens the work gate. Each test owns a WorkState that lives outside the thread object. That
 * lets the test decide exactly when the work ends, and it can still read what the thread saw after
 * the object is destroyed. Nice values are read with getpriority on the recorded thread id. The
 * destruction test installs a wxLog target whose first message opens the gate.
 */
#include "imagelib/IxaThread.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A latch the test opens; the thread's work waits on it.
class Gate {
public:
    // The flag is set under the lock before notifying, so a waiter checking the predicate cannot
    // miss the opening. Once opened, a Gate stays open, and every later WaitOpen passes at once.
    void Open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void WaitOpen() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate form returns at once if the gate is already open and also absorbs spurious
        // wakeups.
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// The started gate tells the test that threadId and niceAtStart are already set. niceAtStart
// begins at -100, outside the range of nice values, so a value never written cannot pass as a real
// one.
struct WorkState {
    Gate gate;
    Gate started;
    std::atomic<pid_t> threadId{0};
    std::atomic<int> niceAtStart{-100};
    std::atomic<bool> finished{false};
};

// Keeps only a pointer to state outside the object, so Run may go on after the subclass part is
// destroyed.
class GatedThread : public IxaThread {
public:
    explicit GatedThread(WorkState* state) : state_(state) {}

protected:
    void Run() override {
        // Run reads the member once into a local, so the steps after the gate opens touch only the
        // WorkState and not this object.
        WorkState* state = state_;
        state->threadId = gettid();
        // On Linux, nice is per thread, and getpriority with PRIO_PROCESS and a thread id returns
        // that thread's nice value.
        state->niceAtStart = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        state->started.Open();
        state->gate.WaitOpen();
        state->finished = true;
    }

private:
    WorkState* state_;
};

int NiceOf(pid_t threadId) {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
}

TEST(IxaThreadTest, WaitWithoutAThreadIsTrueAtOnce) {
    WorkState state;
    GatedThread thread(&state);
    // The test expects that with no thread started, Wait succeeds for any timeout.
    EXPECT_TRUE(thread.Wait(0));
    EXPECT_TRUE(thread.Wait(50));
}

TEST(IxaThreadTest, RunsTheWorkAndWaitsForIt) {
    WorkState state;
    GatedThread thread(&state);
    ASSERT_TRUE(thread.Start(ThreadPriorityNormal));
    state.gate.Open();
    // The test relies on this call returning only after Run has finished, since finished is
    // checked right after it.
    EXPECT_TRUE(thread.Wait(0));
    EXPECT_TRUE(state.finished);
    EXPECT_NE(state.threadId.load(), gettid());
}

// Run blocks on the closed gate, so Wait(50) must fail and must not return before 50 ms have
// passed on the steady clock.
TEST(IxaThreadTest, WaitTimesOutNoEarlierThanAsked) {
    WorkState state;
    GatedThread thread(&state);
    ASSERT_TRUE(thread.Start(ThreadPriorityNormal));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread.Wait(50));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
    EXPECT_FALSE(thread.Start(ThreadPriorityNormal)) << "a second start while running";
    state.gate.Open();
    EXPECT_TRUE(thread.Wait(0));
}

// The assertions fix the mapping: Lowest gives nice 10, Idle gives 19 and BelowNormal gives 5. The
// values 6 and -1 must leave the nice value untouched.
TEST(IxaThreadTest, PrioritiesMapToNiceValues) {
    WorkState state;
    GatedThread thread(&state);
    ASSERT_TRUE(thread.Start(ThreadPriorityLowest));
    // Waiting on started guarantees that niceAtStart and threadId are written before the test
    // reads them.
    state.started.WaitOpen();
    EXPECT_EQ(state.niceAtStart.load(), 10);
    const pid_t threadId = state.threadId;

    thread.SetPriority(ThreadPriorityIdle);
    EXPECT_EQ(NiceOf(threadId), 19);
    // Not a priority: nothing changes.
    thread.SetPriority(6);
    EXPECT_EQ(NiceOf(threadId), 19);
    thread.SetPriority(-1);
    EXPECT_EQ(NiceOf(threadId), 19);
    // Raising needs privileges, which tests may or may not have; lowering always works.
    thread.SetPriority(ThreadPriorityBelowNormal);
    const int belowNormal = NiceOf(threadId);
    // Nice 19 is also accepted here, because the call may be refused for lack of privileges.
    EXPECT_TRUE(belowNormal == 5 || belowNormal == 19) << belowNormal;

    state.gate.Open();
    EXPECT_TRUE(thread.Wait(0));
}

// Records log messages and opens a gate on the first one.
class GateOpeningLog : public wxLog {
public:
    explicit GateOpeningLog(Gate* gate) : gate_(gate) {}
    wxString messages;

protected:
    // Every message opens the gate. Opening it again after the first message changes nothing.
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override {
        messages += text + "\n";
        gate_->Open();
    }

private:
    Gate* gate_;
};

// The thread object leaves scope while Run is still blocked. The test expects the destructor to
// wait for at least 100 ms and to log "still running". That log message is what opens the gate, so
// Run can set finished.
TEST(IxaThreadTest, DestructionWaitsForARunningThreadInsteadOfEndingIt) {
    WorkState state;
    GateOpeningLog log(&state.gate);
    wxLog* previous = wxLog::SetActiveTarget(&log);
    const auto before = std::chrono::steady_clock::now();
    {
        GatedThread thread(&state);
        ASSERT_TRUE(thread.Start(ThreadPriorityNormal));
        state.started.WaitOpen();
        // The work ends only when the destructor logs that it is still waiting.
    }
    // The log target is restored while log is still alive. Otherwise the local would be destroyed
    // while wx still points at it.
    wxLog::SetActiveTarget(previous);
    EXPECT_TRUE(state.finished) << "the thread was cut off";
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
    EXPECT_TRUE(log.messages.Contains("still running")) << log.messages;
}

// The gate opens before Start, so Run ends without blocking. The same object must then accept a
// second Start, which runs Run again with the already open state.
TEST(IxaThreadTest, CanStartAgainAfterTheWorkEnded) {
    WorkState first;
    GatedThread thread(&first);
    first.gate.Open();
    ASSERT_TRUE(thread.Start(ThreadPriorityNormal));
    ASSERT_TRUE(thread.Wait(0));
    EXPECT_TRUE(thread.Start(ThreadPriorityNormal));
    EXPECT_TRUE(thread.Wait(0));
}

} // namespace
