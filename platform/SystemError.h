#pragma once

#include <string>

// The C library's description of an errno value ("Permission denied"), in the language and
// character set of the process's message locale, as the system gives it; empty for 0.
std::string SystemErrorText(int errorNumber);
