#include "resize/JobPauseGate.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(JobPauseGateTest, AnUnpausedGateLetsTheWorkerThrough) {
    JobPauseGate gate;
    std::atomic<bool> cancel{false};
    gate.WaitWhilePaused(cancel);
    EXPECT_FALSE(gate.IsPaused());
}

// The worker reports that it reached the gate, then waits in it; the test ends the wait one
// way or the other and joins. A gate that never opens hangs the test.
void ExpectReleased(bool byCancel) {
    JobPauseGate gate;
    std::atomic<bool> cancel{false};
    gate.Pause();
    std::promise<void> reached;
    std::atomic<bool> passed{false};
    std::thread worker([&] {
        reached.set_value();
        gate.WaitWhilePaused(cancel);
        passed.store(true);
    });
    reached.get_future().wait();
    EXPECT_TRUE(gate.IsPaused());
    EXPECT_FALSE(passed.load());
    if (byCancel) {
        cancel.store(true);
        gate.Wake();
    } else {
        gate.Resume();
    }
    worker.join();
    EXPECT_TRUE(passed.load());
    EXPECT_EQ(gate.IsPaused(), byCancel);
}

TEST(JobPauseGateTest, ResumingReleasesAWaitingWorker) {
    ExpectReleased(false);
}

TEST(JobPauseGateTest, CancellingReleasesAWaitingWorkerThatStaysPaused) {
    ExpectReleased(true);
}

TEST(JobPauseGateTest, ACancelledJobIsNotHeldByAPause) {
    JobPauseGate gate;
    std::atomic<bool> cancel{true};
    gate.Pause();
    gate.WaitWhilePaused(cancel);
    EXPECT_TRUE(gate.IsPaused());
}

} // namespace
