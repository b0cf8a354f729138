// The wait for an flock: two open files of one lock file in this process conflict as those of
// two processes do.

#include "platform/BoundedFlock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Far beyond the moment a wait ends, even on a loaded machine.
constexpr std::chrono::seconds kLateEnd{10};
constexpr std::chrono::milliseconds kShortWait{300};

// The POSIX timers the process has.
int TimerCount() {
    std::ifstream timers("/proc/self/timers");
    int count = 0;
    for (std::string line; std::getline(timers, line);)
        count += line.rfind("ID:", 0) == 0;
    return count;
}

// The signals the calling thread blocks.
std::vector<int> BlockedSignals() {
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    std::vector<int> blocked;
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (sigismember(&mask, signal) == 1)
            blocked.push_back(signal);
    }
    return blocked;
}

class BoundedFlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = folder_ / "file.lock";
        holder_ = Open();
        waiter_ = Open();
        ASSERT_GE(holder_, 0);
        ASSERT_GE(waiter_, 0);
    }
    void TearDown() override {
        ::close(holder_);
        ::close(waiter_);
    }
    int Open() const { return ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); }

    TempFolder folder_;
    std::string path_;
    int holder_ = -1;
    int waiter_ = -1;
};

} // namespace

TEST_F(BoundedFlockTest, AFreeLockIsTakenAndAHeldOneIsNot) {
    EXPECT_EQ(TryFlock(holder_), FlockOutcome::Taken);
    EXPECT_EQ(TryFlock(waiter_), FlockOutcome::Held);
    EXPECT_EQ(AwaitFlock(waiter_, Clock::now()), FlockOutcome::Held) << "a deadline passed";
    ::flock(holder_, LOCK_UN);
    EXPECT_EQ(AwaitFlock(waiter_, Clock::now()), FlockOutcome::Taken);
}

TEST_F(BoundedFlockTest, TheWaitTakesTheLockWhenItIsLetGo) {
    ASSERT_EQ(TryFlock(holder_), FlockOutcome::Taken);
    std::thread letGo([this] {
        std::this_thread::sleep_for(kShortWait);
        ::close(holder_);
        holder_ = -1;
    });
    EXPECT_EQ(AwaitFlock(waiter_, Clock::now() + kLateEnd), FlockOutcome::Taken);
    letGo.join();
    const int later = Open();
    EXPECT_EQ(TryFlock(later), FlockOutcome::Held) << "the waiter holds it";
    ::close(later);
}

// The wait ends at the deadline, also on a thread that blocks every signal, as toolkits' threads
// do, and leaves neither a timer nor a changed signal mask behind: no later call of the thread
// is cut short.
TEST_F(BoundedFlockTest, AWaitThatIsNotMetEndsAtTheDeadlineAndLeavesNothingBehind) {
    ASSERT_EQ(TryFlock(holder_), FlockOutcome::Taken);
    const int timers = TimerCount();
    for (const bool blockAll : {false, true}) {
        SCOPED_TRACE(blockAll ? "every signal blocked" : "signals let through");
        std::thread waiting([this, blockAll, timers] {
            sigset_t all;
            sigfillset(&all);
            if (blockAll)
                ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
            const std::vector<int> blocked = BlockedSignals();
            const Clock::time_point start = Clock::now();
            EXPECT_EQ(AwaitFlock(waiter_, start + kShortWait), FlockOutcome::Held);
            const Clock::duration waited = Clock::now() - start;
            EXPECT_GE(waited, kShortWait);
            EXPECT_LT(waited, kShortWait + kLateEnd);
            EXPECT_EQ(TimerCount(), timers);
            EXPECT_EQ(BlockedSignals(), blocked);
            // A sleep that a later signal of the wait would cut short.
            timespec rest = {0, 200 * 1000 * 1000};
            EXPECT_EQ(::nanosleep(&rest, &rest), 0);
        });
        waiting.join();
    }
}

// Another signal that ends the blocking call before the deadline, such as a child's end, does
// not end the wait.
TEST_F(BoundedFlockTest, AnotherSignalDoesNotEndTheWait) {
    ASSERT_EQ(TryFlock(holder_), FlockOutcome::Taken);
    struct sigaction quiet {};
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGUSR1, &quiet, &before), 0);
    const pthread_t waiterThread = ::pthread_self();
    std::thread interrupt([waiterThread] {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(kShortWait / 10);
            ::pthread_kill(waiterThread, SIGUSR1);
        }
    });
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(AwaitFlock(waiter_, start + kShortWait * 2), FlockOutcome::Held);
    EXPECT_GE(Clock::now() - start, kShortWait * 2);
    interrupt.join();
    ::sigaction(SIGUSR1, &before, nullptr);
}
