#pragma once

// The interface in another language for one test, and what a line of a language that reads
// right to left does with a run of Latin letters, numbers or a path.

#include "framework/Translations.h"

#include <wx/string.h>

// Makes the language of the code current for the scope; English after it.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(const char* code) { SetLanguage(FindLanguage(code, false)); }
    ~InterfaceLanguage() { SetLanguage(0); }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;
};

// The run between Unicode's LEFT-TO-RIGHT ISOLATE and POP DIRECTIONAL ISOLATE.
inline wxString SetApart(const wxString& run) {
    return wxString(wchar_t(0x2066)) + run + wxString(wchar_t(0x2069));
}

// Whether the text holds either of those marks.
inline bool HoldsIsolates(const wxString& text) {
    return text.find(wchar_t(0x2066)) != wxString::npos ||
           text.find(wchar_t(0x2069)) != wxString::npos;
}
