#pragma once

// Text from outside the program as the toolkit's string: what is not the UTF-8 of a character
// is read as U+FFFD, so that no later conversion of the string back to UTF-8 can fail.

#include <string_view>
#include <wx/string.h>

wxString FromOutsideUtf8(std::string_view bytes);
