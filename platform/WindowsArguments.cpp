/*
 * Quotes an argument and splits a line back into arguments; each walks the text once, counting a
 * run of backslashes whose meaning is decided by the character after it.
 */
#include "platform/WindowsArguments.h"

namespace {

constexpr char kQuote = '"';
constexpr char kBackslash = '\\';

bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string QuoteWindowsArgument(const std::string& argument) {
    std::string quoted(1, kQuote);
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == kBackslash) {
            ++backslashes;
            continue;
        }
        if (c == kQuote) {
            // Before a quote, n backslashes become 2n+1, so the splitter reads back n backslashes
            // and a literal quote; one backslash before a quote becomes three.
            quoted.append(backslashes * 2 + 1, kBackslash);
        } else {
            quoted.append(backslashes, kBackslash);
        }
        backslashes = 0;
        quoted += c;
    }
    // Doubled so that the closing quote stays a quote.
    quoted.append(backslashes * 2, kBackslash);
    quoted += kQuote;
    return quoted;
}

std::vector<std::string> SplitWindowsArguments(const std::string& line) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false; // a quote alone starts an argument, which may stay empty
    bool quoted = false;
    size_t backslashes = 0;
    for (const char c : line) {
        if (c == kBackslash) {
            ++backslashes;
            inArgument = true;
            continue;
        }
        if (c == kQuote) {
            // Each pair of backslashes gives one; an odd one left over makes the quote literal,
            // otherwise the quote toggles quoting.
            current.append(backslashes / 2, kBackslash);
            if (backslashes % 2 == 1)
                current += kQuote;
            else
                quoted = !quoted;
            backslashes = 0;
            inArgument = true;
            continue;
        }
        current.append(backslashes, kBackslash);
        backslashes = 0;
        // Outside quotes, a blank ends an argument only if one began, so runs of blanks add
        // nothing while "" adds an empty argument.
        if (IsSeparator(c) && !quoted) {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
            continue;
        }
        current += c;
        inArgument = true;
    }
    current.append(backslashes, kBackslash);
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}
