#include "framework/CommandLineArguments.h"

#include <string>
#include <vector>
#include <wx/wxcrt.h>

namespace {

// Besides letters and digits, the parser lets these characters begin a long option's name,
// and takes the first two of them into a short option's.
const wxChar kOtherLongOptionNameChars[] = wxT("_?-");
const wxChar kOtherShortOptionNameChars[] = wxT("_?");

// The longest run of letters our short options take: the longest name ("printw") with a
// value, or switches, run into it, with room to spare.
constexpr size_t kLongestShortOptionRun = 64;

bool IsOptionNameChar(wxUniChar character, const wxChar* otherNameChars) {
    return wxIsalnum(character) || wxStrchr(otherNameChars, character) != nullptr;
}

wxString OptionNameAt(const wxString& text, const wxChar* otherNameChars) {
    size_t length = 0;
    while (length < text.length() && IsOptionNameChar(text[length], otherNameChars))
        ++length;
    return text.Left(length);
}

} // namespace

bool IsLongOptionForm(const wxString& argument) {
    return argument.length() >= 3 && argument.StartsWith("--");
}

wxString ReadShortOptionName(const wxString& text) {
    return OptionNameAt(text, kOtherShortOptionNameChars);
}

wxString ReadLongOptionName(const wxString& text) {
    return OptionNameAt(text, kOtherLongOptionNameChars);
}

bool IsNamelessLongOption(const wxString& argument) {
    if (!IsLongOptionForm(argument))
        return false;
    return !IsOptionNameChar(argument[2], kOtherLongOptionNameChars);
}

bool IsOverlongShortOption(const wxString& argument) {
    if (argument.length() < 2 || argument[0] != '-' || IsLongOptionForm(argument))
        return false;
    size_t run = 0;
    for (auto letter = argument.begin() + 1; letter != argument.end(); ++letter) {
        if (!IsOptionNameChar(*letter, kOtherShortOptionNameChars))
            break;
        if (++run > kLongestShortOptionRun)
            return true;
    }
    return false;
}

int FindUnreadableArgument(const wxArrayString& arguments) {
    for (size_t index = 0; index < arguments.size(); ++index) {
        if (IsNamelessLongOption(arguments[index]) || IsOverlongShortOption(arguments[index]))
            return static_cast<int>(index);
    }
    return -1;
}

// The toolkit's parser takes an argument vector whose first entry is the program.
void SetParserArguments(wxCmdLineParser& parser, const wxArrayString& arguments,
                        const wxString& program) {
    std::vector<std::wstring> storage(1, program.ToStdWstring());
    for (const wxString& argument : arguments)
        storage.push_back(argument.ToStdWstring());
    std::vector<wxChar*> argv;
    for (std::wstring& argument : storage)
        argv.push_back(argument.data());
    parser.SetCmdLine(static_cast<int>(argv.size()), argv.data());
}
