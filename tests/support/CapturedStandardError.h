#pragma once

#include "support/TempFolder.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// What the process writes to its standard error while the object lives, kept in a file.
class CapturedStandardError {
public:
    CapturedStandardError()
        : saved_(::dup(STDERR_FILENO)),
          file_(::open((folder_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
        std::fflush(stderr);
        ::dup2(file_, STDERR_FILENO);
    }
    ~CapturedStandardError() { Restore(); }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    // Gives standard error back and returns what was written meanwhile.
    std::string Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            ::close(file_);
            saved_ = -1;
        }
        return ReadWholeFile(folder_ / "stderr.txt");
    }

private:
    TempFolder folder_;
    int saved_;
    int file_;
};
