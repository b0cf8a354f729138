#pragma once

// The settings' lock held by a process of its own, as a copy of the program stopped while it
// held it (Ctrl+Z, a debugger) keeps it, or any process of the user that takes it.

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

class OtherProcessLock {
public:
    // Takes the lock on the file (made when missing) in a new process, which keeps it until the
    // object goes or for longestHoldMs, whichever comes first: a program that waits for the lock
    // without limit thus ends some time, and its test fails rather than hangs.
    OtherProcessLock(const std::string& lockFile, int longestHoldMs) {
        int toHolder[2];
        int fromHolder[2];
        if (::pipe2(toHolder, O_CLOEXEC) != 0)
            return;
        if (::pipe2(fromHolder, O_CLOEXEC) != 0) {
            ::close(toHolder[0]);
            ::close(toHolder[1]);
            return;
        }
        const char* path = lockFile.c_str();
        pid_ = ::fork();
        if (pid_ == 0)
            Hold(path, longestHoldMs, toHolder[0], fromHolder[1]);
        ::close(toHolder[0]);
        ::close(fromHolder[1]);
        toHolder_ = toHolder[1];
        fromHolder_ = fromHolder[0];
        if (pid_ < 0)
            pid_ = 0;
    }
    ~OtherProcessLock() {
        ::close(toHolder_);
        ::close(fromHolder_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    OtherProcessLock(const OtherProcessLock&) = delete;
    OtherProcessLock& operator=(const OtherProcessLock&) = delete;

    // Until the other process holds the lock; false when it could not take it.
    bool AwaitHeld() const {
        char said = 0;
        ssize_t got = 0;
        while ((got = ::read(fromHolder_, &said, 1)) < 0 && errno == EINTR) {
        }
        return got == 1 && said == 'h';
    }
    // Whether the other process still holds it: it lets go only by ending.
    bool StillHeld() {
        if (pid_ <= 0)
            return false;
        if (::waitpid(pid_, nullptr, WNOHANG) == 0)
            return true;
        pid_ = 0;
        return false;
    }

private:
    // The new process: system calls only, as after a fork of a process with threads. It ends
    // when the time is up or the test lets go, closing its end of the pipe, or ends itself.
    [[noreturn]] static void Hold(const char* path, int longestHoldMs, int fromTest, int toTest) {
        const int fd = ::open(path, O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        if (::write(toTest, "h", 1) != 1)
            ::_exit(1);
        struct pollfd test = {fromTest, POLLIN, 0};
        while (::poll(&test, 1, longestHoldMs) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }

    pid_t pid_ = 0;
    int toHolder_ = -1;
    int fromHolder_ = -1;
};
