#include "framework/CommandLineArguments.h"

#include <wx/wxcrt.h>

namespace {

// Besides letters and digits, the parser lets these characters begin a long option's name.
const wxChar kOtherLongOptionNameChars[] = wxT("_?-");

} // namespace

bool IsNamelessLongOption(const wxString& argument) {
    if (argument.length() < 3 || !argument.StartsWith("--"))
        return false;
    const wxUniChar first = argument[2];
    return !wxIsalnum(first) && wxStrchr(kOtherLongOptionNameChars, first) == nullptr;
}

int FindNamelessLongOption(const wxArrayString& arguments) {
    for (size_t index = 0; index < arguments.size(); ++index) {
        if (arguments[index] == "--")
            return -1;
        if (IsNamelessLongOption(arguments[index]))
            return static_cast<int>(index);
    }
    return -1;
}
