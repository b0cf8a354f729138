/*
 * Reports the program's path, derives a random seed from the monotonic clock, and hands addresses
 * or files to the desktop opener. OpenerTarget checks the text first. It refuses empty text and
 * control characters, passes on http, https and mailto addresses that have something after the
 * scheme, and turns other text into an absolute path that must exist. An empty target is never
 * launched.
 */
#include "imagelib/ProcessUtils.h"

#include "imagelib/CStrings.h"
#include "platform/PlatformTime.h"
#include "platform/PosixFileSystem.h"
#include "platform/ProcessInfo.h"
#include "platform/ProgramLauncher.h"

#include <string>

namespace {

constexpr uint32_t kTimeSeedMask = 0x1924C873;
constexpr const char* kDesktopOpener = "xdg-open";
constexpr const char* kOpenableSchemes[] = {"http://", "https://", "mailto:"};

bool HasControlCharacters(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        // Bytes below 0x20 and DEL are refused; bytes from 0x80 up pass, so UTF-8 paths are
        // accepted.
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) {
            return true;
        }
    }
    return false;
}

bool IsOpenableAddress(const char* text) {
    for (const char* scheme : kOpenableSchemes) {
        const int length = SafeStrLen(scheme);
        // A scheme with nothing after it, such as a bare "mailto:", is not an address.
        if (MatchChars(text, scheme, length, false) && text[length] != '\0') {
            return true;
        }
    }
    return false;
}

// The path made absolute, so that the opener never takes it for an option; empty when nothing
// exists there.
std::string ExistingAbsolutePath(const char* path) {
    std::string absolute(path);
    // Indexing the first character is valid because OpenerTarget passes only non-empty text.
    if (absolute[0] != '/') {
        const std::string current = CurrentFolderPath();
        if (current.empty()) {
            return std::string();
        }
        // The slash is added only when missing: "/home/x" and "a.png" give "/home/x/a.png".
        absolute = current + (current.back() == '/' ? "" : "/") + absolute;
    }
    PathStatus status;
    // A path that cannot be queried is refused rather than handed to the opener.
    if (!QueryPath(absolute.c_str(), status)) {
        return std::string();
    }
    return absolute;
}

// What the opener is given: an address or an existing file made absolute; empty for what is
// refused.
std::string OpenerTarget(const char* pathOrAddress) {
    if (SafeStrLen(pathOrAddress) == 0 || HasControlCharacters(pathOrAddress)) {
        return std::string();
    }
    if (IsOpenableAddress(pathOrAddress)) {
        return pathOrAddress;
    }
    return ExistingAbsolutePath(pathOrAddress);
}

} // namespace

IxaString GetModuleFilePath() {
    return IxaString(ExecutablePath().c_str());
}

uint32_t TimeSeed() {
    return MonotonicMilliseconds() ^ kTimeSeedMask;
}

bool ShellOpen(const char* pathOrAddress) {
    const std::string target = OpenerTarget(pathOrAddress);
    return !target.empty() && LaunchProgram({kDesktopOpener, target});
}

bool ShellOpenReportingFailure(const char* pathOrAddress, std::function<void()> failed) {
    const std::string target = OpenerTarget(pathOrAddress);
    return !target.empty() &&
           LaunchProgramReportingEnd({kDesktopOpener, target}, [failed](int status) {
               if (status != 0) {
                   failed();
               }
           });
}
