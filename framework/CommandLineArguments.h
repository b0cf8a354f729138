#pragma once

// Checks on argument lists before the toolkit's command-line parser reads them. An argument
// that starts with "--" but has no option name after it (like "--]") makes that parser look
// at the last letter of the empty name: an assertion, which the program shows in a box, and a
// read in front of the string. None of our options is named so, so such an argument is
// refused as an unknown option would be, without the parser seeing it.

#include <wx/arrstr.h>

// Whether the parser would take the argument as a long option with an empty name.
bool IsNamelessLongOption(const wxString& argument);

// The index of the first argument the parser would read as a long option with an empty name,
// or -1. The list holds the arguments without the program's name; after a "--" the parser reads
// every argument as a parameter.
int FindNamelessLongOption(const wxArrayString& arguments);
