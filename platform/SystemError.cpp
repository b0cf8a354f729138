#include "platform/SystemError.h"

#include <cstring>
#include <locale.h>

namespace {

constexpr size_t kMessageBytes = 256;
constexpr const char* kUtf8Suffix = ".UTF-8";

// strerror_r comes in two forms: the GNU one answers with the text, which may not be in the
// buffer; the POSIX one fills the buffer and answers 0.
[[maybe_unused]] const char* MessageOf(const char* answer, const char*) {
    return answer;
}
[[maybe_unused]] const char* MessageOf(int answer, const char* buffer) {
    return answer == 0 ? buffer : "";
}

} // namespace

std::string SystemErrorText(int errorNumber, const std::string& localeName) {
    if (errorNumber == 0)
        return std::string();
    // A locale of its own for the one call: the process's locale, shared by every thread,
    // stays as it is.
    if (!localeName.empty()) {
        const locale_t locale =
            ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, (localeName + kUtf8Suffix).c_str(),
                        static_cast<locale_t>(nullptr));
        if (locale != static_cast<locale_t>(nullptr)) {
            std::string text = ::strerror_l(errorNumber, locale);
            ::freelocale(locale);
            return text;
        }
    }
    // strerror itself may share its buffer between threads; saves run on workers.
    char buffer[kMessageBytes] = {};
    return MessageOf(strerror_r(errorNumber, buffer, sizeof buffer), buffer);
}
