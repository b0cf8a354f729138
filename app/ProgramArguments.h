#pragma once

// The program's arguments as the toolkit is given them, each made UTF-8 text that converts
// back without an assertion. The toolkit drops an argument that is no UTF-8 with an English
// box of its own, and it reads F4 90 80 80 as a character beyond U+10FFFF, which its next
// conversion asserts on; yet a file may be named by any bytes.

#include <string>
#include <vector>
#include <wx/string.h>

class ProgramArguments {
public:
    // Bytes that are no UTF-8 are made U+FFFD.
    ProgramArguments(int argc, char** argv);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    // What the toolkit's entry takes; the texts live as long as this object.
    int& GetCount() { return count_; }
    char** GetValues() { return values_.data(); }

    // The one argument after the program's name when its bytes are no UTF-8 and name an
    // existing file, read with U+FFFD: the start file, which the text read of it does not
    // reach. Empty otherwise.
    wxString GetUnreachableStartFile() const { return unreachableStartFile_; }

private:
    std::vector<std::string> texts_;
    std::vector<char*> values_;
    int count_ = 0;
    wxString unreachableStartFile_;
};
