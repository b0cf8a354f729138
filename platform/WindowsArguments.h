#pragma once

// Command lines quoted and split by the Windows argument rules, so that lines
// written on either system read the same: blanks and tabs separate arguments, a
// double quote starts or ends a quoted stretch in which blanks are kept, and
// backslashes count only in front of a double quote, where 2n of them give n
// backslashes and a quote that toggles quoting, and 2n+1 give n backslashes and
// a literal quote. Texts are UTF-8; every special character is ASCII.

#include <string>
#include <vector>

// The argument in double quotes, escaped so that SplitWindowsArguments gives it back.
std::string QuoteWindowsArgument(const std::string& argument);
std::vector<std::string> SplitWindowsArguments(const std::string& line);
