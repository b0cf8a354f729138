#pragma once

// An argument list as the command-line readers take it, from the texts of a test's table.

#include <vector>
#include <wx/arrstr.h>

inline wxArrayString ArgumentList(const std::vector<const char*>& texts) {
    wxArrayString arguments;
    for (const char* text : texts)
        arguments.push_back(text);
    return arguments;
}
