#pragma once

// The interface texts a C++ source hands to the translation lookup, read from its text: the
// string literals passed to translate() and translateInto(), to the program's functions that
// hand a parameter on to them, and in the tables whose entries are translated where shown.
// Only literals can be seen: a text put together at run time is out of reach of any reading.

#include <string>
#include <vector>

// A function whose argument (counted from 0) is a text to translate; every literal in it counts,
// so a conditional between two literals gives both.
struct TextCall {
    std::string function;
    int argument;
};

// A table of texts to translate: a variable of that name, or every variable of that entry
// type. Its entries' fields (counted from 0) hold the texts; no fields: every literal in it.
struct TextTable {
    std::string name;
    std::vector<int> fields;
};

struct TextRules {
    std::vector<TextCall> calls;
    std::vector<TextTable> tables;
};

struct SourceText {
    int line;         // where the literal starts, from 1
    std::string text; // escapes resolved; adjacent literals joined
};

// A call of translate() or translateInto() whose text comes from a variable: where the texts
// reach it from must be among the rules.
struct ForwardedCall {
    int line;
    std::string argument; // as written, without spaces
};

struct SourceTexts {
    std::vector<SourceText> texts; // in source order; empty texts left out
    std::vector<ForwardedCall> forwarded;
};

SourceTexts FindSourceTexts(const std::string& source, const TextRules& rules);

// The text as a C literal would spell it, for messages.
std::string EscapedText(const std::string& text);
