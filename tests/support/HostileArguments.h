#pragma once

// Argument lists that set off, or could set off, an assertion of the toolkit's command-line
// parser, for the readers that hand it their arguments: "--" as the value of an option followed
// by a long option without a name (the parser takes the "--" as the value and reads on), the
// same through the long name and through switches run together, and every other shape the
// parser treats apart: empty and lone-dash arguments, "--" alone, options whose value is
// missing, "=" and ":" without a name or value, and very long names.

#include <string>
#include <vector>
#include <wx/arrstr.h>

using ArgumentTexts = std::vector<std::string>;

inline wxArrayString ToArguments(const ArgumentTexts& texts) {
    wxArrayString arguments;
    for (const std::string& text : texts)
        arguments.push_back(wxString::FromUTF8(text));
    return arguments;
}

// `option` is the short name of an option of the reader that takes a value, `longOption` its
// long name, `switchName` the short name of a switch of the reader.
inline std::vector<ArgumentTexts> HostileArgumentLists(const std::string& option,
                                                       const std::string& longOption,
                                                       const std::string& switchName) {
    const std::string dashed = "-" + option;
    const std::string longDashed = "--" + longOption;
    // "-" and the switch's name and then the option's: the switch, and then the option,
    // which takes the next argument.
    const std::string runTogether = "-" + switchName + option;
    return {
        {dashed, "--", "--."},
        {dashed, "--", "--="},
        {dashed, "--", "--]", "--."},
        {dashed, "--", "--\xE2\x80\xA6"},
        {longDashed, "--", "--."},
        {runTogether, "--", "--."},
        {"-" + switchName, dashed, "--", "--]"},
        {dashed, "--", dashed, "--", "--=1"},
        {dashed, "--", "--", "--."},
        {"--", "--."},
        {"--."},
        {"--="},
        {"--=1"},
        {"--:"},
        {""},
        {"-"},
        {"-="},
        {"-:"},
        {"--"},
        {"--", "--"},
        {"-", "--"},
        {dashed},
        {longDashed},
        {longDashed + "="},
        {longDashed + ":"},
        {dashed + "="},
        {dashed + ":"},
        {dashed, ""},
        {dashed, "-"},
        {dashed, "--"},
        {"-" + std::string(4096, 'z')},
        {"--" + std::string(4096, 'z')},
        {"--" + std::string(4096, '-')},
        {dashed + std::string(4096, '7')},
    };
}
