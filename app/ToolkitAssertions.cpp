/*
 * Routes failed toolkit assertions to the standard error, one line each, in place of the toolkit's
 * box.
 */
#include "app/ToolkitAssertions.h"

#include "framework/OutsideText.h"

#include <cstdio>
#include <wx/debug.h>

namespace {

void WriteAssertion(const wxString& file, int line, const wxString& function,
                    const wxString& condition, const wxString& message) {
    const wxString text = FormatToolkitAssertion(file, line, function, condition, message);
    // An assertion may quote a text that has no UTF-8 form; converting it would assert again.
    std::fprintf(stderr, "%s\n", ConvertibleUtf8(text).c_str());
    // Flushed at once, so the line is there even if the program ends right after.
    std::fflush(stderr);
}

} // namespace

void ReportToolkitAssertionsOnStandardError() {
    wxSetAssertHandler(&WriteAssertion);
}

wxString FormatToolkitAssertion(const wxString& file, int line, const wxString& function,
                                const wxString& condition, const wxString& message) {
    wxString text = wxString::Format("%s(%d): assertion \"%s\" failed in %s()", file, line,
                                     condition, function);
    if (!message.empty())
        text += ": " + message;
    return text;
}
