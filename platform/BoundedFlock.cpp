#include "platform/BoundedFlock.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

// The C library of Debian 12 names the thread of SIGEV_THREAD_ID only through its union.
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace {

using Clock = std::chrono::steady_clock;

// After the deadline the timer signals again at this pace: a signal that came in the moment
// before the wait began is followed by one that ends it.
constexpr std::chrono::milliseconds kAlarmRepeat{1};

void IgnoreAlarm(int) {}

// The real-time signal that ends a wait: its handler does nothing, and since it is installed
// without SA_RESTART, a flock that it meets returns EINTR. The highest one that nothing in the
// process handles yet, as libraries take theirs from the lowest; 0 when every one is taken.
int AlarmSignal() {
    static const int signal = [] {
        for (int candidate = SIGRTMAX; candidate >= SIGRTMIN; --candidate) {
            struct sigaction current {};
            if (::sigaction(candidate, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction quiet {};
            quiet.sa_handler = IgnoreAlarm;
            sigemptyset(&quiet.sa_mask);
            if (::sigaction(candidate, &quiet, nullptr) == 0)
                return candidate;
        }
        return 0;
    }();
    return signal;
}

timespec Span(Clock::duration span) {
    const long long nanoseconds = std::chrono::nanoseconds(span).count();
    return {static_cast<time_t>(nanoseconds / 1000000000),
            static_cast<long>(nanoseconds % 1000000000)};
}

// Sends the signal to the calling thread at the deadline, and again and again after it, while
// the object lives; the thread lets the signal through meanwhile. Once it is gone no signal of
// it is left to come: the timer is deleted first, and a signal it sent was taken at once, on the
// way out of that call, before the thread's own mask came back.
class ThreadAlarm {
public:
    ThreadAlarm(int signal, Clock::time_point deadline) {
        sigset_t alarmOnly;
        sigemptyset(&alarmOnly);
        sigaddset(&alarmOnly, signal);
        unblocked_ = ::pthread_sigmask(SIG_UNBLOCK, &alarmOnly, &threadMask_) == 0;
        struct sigevent event {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = signal;
        event.sigev_notify_thread_id = ::gettid();
        made_ = unblocked_ && ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
        if (!made_)
            return;
        struct itimerspec times {};
        // A time of zero would leave the timer unarmed.
        times.it_value = Span(std::max(deadline - Clock::now(), Clock::duration(1)));
        times.it_interval = Span(kAlarmRepeat);
        armed_ = ::timer_settime(timer_, 0, &times, nullptr) == 0;
    }
    ~ThreadAlarm() {
        const int error = errno;
        if (made_)
            ::timer_delete(timer_);
        if (unblocked_)
            ::pthread_sigmask(SIG_SETMASK, &threadMask_, nullptr);
        errno = error;
    }
    ThreadAlarm(const ThreadAlarm&) = delete;
    ThreadAlarm& operator=(const ThreadAlarm&) = delete;

    bool Armed() const { return armed_; }

private:
    sigset_t threadMask_{};
    bool unblocked_ = false;
    timer_t timer_{};
    bool made_ = false;
    bool armed_ = false;
};

} // namespace

FlockOutcome TryFlock(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return FlockOutcome::Held;
        if (errno != EINTR)
            return FlockOutcome::Failed;
    }
    return FlockOutcome::Taken;
}

FlockOutcome AwaitFlock(int fd, Clock::time_point deadline) {
    if (Clock::now() >= deadline)
        return TryFlock(fd);
    const int signal = AlarmSignal();
    if (signal == 0) {
        errno = EAGAIN;
        return FlockOutcome::Failed;
    }
    const ThreadAlarm alarm(signal, deadline);
    if (!alarm.Armed())
        return FlockOutcome::Failed;
    for (;;) {
        if (::flock(fd, LOCK_EX) == 0)
            return FlockOutcome::Taken;
        if (errno != EINTR)
            return FlockOutcome::Failed;
        // Other signals end the wait too; only the deadline's ends it for good.
        if (Clock::now() >= deadline)
            return FlockOutcome::Held;
    }
}
