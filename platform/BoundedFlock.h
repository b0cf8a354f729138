#pragma once

// Waiting for the exclusive flock of a file that another process holds, no longer than a
// deadline. The wait sleeps in the kernel, which hands the lock over the moment it is let go,
// rather than looking now and then and missing the short moments it is free; a timer of the
// waiting thread ends the wait at the deadline.

#include <chrono>

enum class FlockOutcome {
    Taken,
    Held,   // another open file of it holds the lock
    Failed, // the lock cannot be taken here; errno says why
};

// Takes the lock when it is free, without waiting.
FlockOutcome TryFlock(int fd);
// Takes the lock as soon as it is free, waiting no later than the deadline; Held when it was not
// let go by then.
FlockOutcome AwaitFlock(int fd, std::chrono::steady_clock::time_point deadline);
