#include "framework/LayoutDirection.h"

#include "framework/ToolkitFunctions.h"
#include "framework/Translations.h"

namespace {

// The toolkit's values of GtkTextDirection.
constexpr int kToolkitLeftToRight = 1;
constexpr int kToolkitRightToLeft = 2;

// Unicode's LEFT-TO-RIGHT ISOLATE and POP DIRECTIONAL ISOLATE.
constexpr wchar_t kLeftToRightIsolate = 0x2066;
constexpr wchar_t kPopDirectionalIsolate = 0x2069;
// A line's direction is that of its first letter; this one counts as a right-to-left letter.
constexpr wchar_t kRightToLeftMark = 0x200F;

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
