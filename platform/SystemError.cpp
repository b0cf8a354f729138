#include "platform/SystemError.h"

#include <cstring>

namespace {

constexpr size_t kMessageBytes = 256;

// strerror_r comes in two forms: the GNU one answers with the text, which may not be in the
// buffer; the POSIX one fills the buffer and answers 0.
[[maybe_unused]] const char* MessageOf(const char* answer, const char*) {
    return answer;
}
[[maybe_unused]] const char* MessageOf(int answer, const char* buffer) {
    return answer == 0 ? buffer : "";
}

} // namespace

std::string SystemErrorText(int errorNumber) {
    if (errorNumber == 0)
        return std::string();
    // strerror itself may share its buffer between threads; saves run on workers.
    char buffer[kMessageBytes] = {};
    return MessageOf(strerror_r(errorNumber, buffer, sizeof buffer), buffer);
}
