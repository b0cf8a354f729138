#pragma once

// Which way the windows run for the language the user reads. Arabic and Farsi read from right
// to left: the toolkit then mirrors every window it lays out, and a line that mixes numbers or
// Latin words with translated words keeps each such run in its own order.

#include <wx/string.h>

// Arabic and Farsi.
bool IsRightToLeftLanguage(int language);
// Lays out the windows made from now on in the direction of the current language; called once
// the language is chosen, before the first window.
void ApplyLanguageLayoutDirection();
// A run of numbers or Latin words inside a line of the current language: set apart so that it
// reads left to right and does not decide the line's direction, when the language reads right
// to left; as it is otherwise.
wxString IsolateLeftToRight(const wxString& run);
// A line that may begin with such a run: made to read in the current language's direction
// whatever comes first, when that is right to left; as it is otherwise.
wxString InReadingDirection(const wxString& line);
// A message that may quote absolute paths not set apart where it was made: each path quoted
// with ' ", « » or “ ” set apart as above, when the language reads right to left; as it is
// otherwise.
wxString IsolateQuotedPaths(const wxString& message);
