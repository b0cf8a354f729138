#include "framework/LayoutDirection.h"

#include "framework/ToolkitFunctions.h"
#include "framework/Translations.h"

#include <wx/wxcrt.h>

namespace {

// The toolkit's values of GtkTextDirection.
constexpr int kToolkitLeftToRight = 1;
constexpr int kToolkitRightToLeft = 2;

// Unicode's LEFT-TO-RIGHT ISOLATE and POP DIRECTIONAL ISOLATE.
constexpr wchar_t kLeftToRightIsolate = 0x2066;
constexpr wchar_t kPopDirectionalIsolate = 0x2069;
// A line's direction is that of its first letter; this one counts as a right-to-left letter.
constexpr wchar_t kRightToLeftMark = 0x200F;

struct QuotationMarks {
    wchar_t open;
    wchar_t close;
};
// The marks the interface texts quote names with: ASCII in English, guillemets in Arabic and
// Farsi, curly quotes where a translation prefers them.
constexpr QuotationMarks kQuotationMarks[] = {
    {L'\'', L'\''}, {L'"', L'"'}, {0x00AB, 0x00BB}, {0x201C, 0x201D}};

// Where the quotation that opens at `open` with the mark `close` ends, npos when the line ends
// first. A mark followed by a letter or digit is an apostrophe inside a name ("o'brien").
size_t FindQuotationEnd(const wxString& message, size_t open, wchar_t close) {
    for (size_t at = open + 1; at < message.length() && message[at] != '\n'; ++at) {
        if (message[at] == close && (at + 1 == message.length() || !wxIsalnum(message[at + 1])))
            return at;
    }
    return wxString::npos;
}

// The closing mark of the quotation of a path that opens at `at`, else zero.
wchar_t QuotedPathClose(const wxString& message, size_t at) {
    if (at + 1 >= message.length() || message[at + 1] != '/')
        return 0;
    for (const QuotationMarks& marks : kQuotationMarks) {
        if (message[at] == marks.open)
            return marks.close;
    }
    return 0;
}

} // namespace

bool IsRightToLeftLanguage(int language) {
    const wxString prefix = GetLanguageCode(language).Left(2).Lower();
    return prefix == "ar" || prefix == "fa";
}

void ApplyLanguageLayoutDirection() {
    using SetDefaultDirection = void (*)(int);
    static const auto setDefaultDirection =
        LookupToolkitFunction<SetDefaultDirection>("gtk_widget_set_default_direction");
    if (setDefaultDirection != nullptr)
        setDefaultDirection(IsRightToLeftLanguage(kCurrentLanguage) ? kToolkitRightToLeft
                                                                    : kToolkitLeftToRight);
}

wxString IsolateLeftToRight(const wxString& run) {
    if (run.empty() || !IsRightToLeftLanguage(kCurrentLanguage))
        return run;
    return wxString(kLeftToRightIsolate) + run + wxString(kPopDirectionalIsolate);
}

wxString InReadingDirection(const wxString& line) {
    if (line.empty() || !IsRightToLeftLanguage(kCurrentLanguage))
        return line;
    return wxString(kRightToLeftMark) + line;
}

wxString IsolateQuotedPaths(const wxString& message) {
    if (!IsRightToLeftLanguage(kCurrentLanguage))
        return message;
    wxString result;
    size_t copied = 0;
    for (size_t at = 0; at < message.length(); ++at) {
        const wchar_t close = QuotedPathClose(message, at);
        const size_t end = close == 0 ? wxString::npos : FindQuotationEnd(message, at, close);
        if (end == wxString::npos)
            continue;
        result += message.substr(copied, at + 1 - copied) +
                  IsolateLeftToRight(message.substr(at + 1, end - at - 1));
        copied = end;
        at = end;
    }
    return result + message.substr(copied);
}
