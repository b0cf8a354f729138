#pragma once

#include <string>

// The C library's description of an errno value ("Permission denied"). In the language of the
// locale named (as "de_DE"), in UTF-8, when the system has that locale and the library's
// messages for it; else in the process's own messages, which stay the library's English unless
// the program set its message locale. Empty for 0.
std::string SystemErrorText(int errorNumber, const std::string& localeName);
