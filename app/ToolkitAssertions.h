#pragma once

// The toolkit checks its own state with assertions and carries on after them, but its box for a
// failed one is meant for developers: its Stop button ends the program and loses the user's
// work. The program as shipped writes them to the standard error instead.

#include <wx/string.h>

// From now on, every failed toolkit assertion is one line on the standard error.
void ReportToolkitAssertionsOnStandardError();

// The line written for one failed assertion, without its line break.
wxString FormatToolkitAssertion(const wxString& file, int line, const wxString& function,
                                const wxString& condition, const wxString& message);
