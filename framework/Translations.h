#pragma once

// The interface texts in the user's language. Texts are written in English in
// the code and looked up in a compiled-in table of 21 languages keyed by the
// sorted English texts; a missing translation shows the English text. Lookups
// may come from any thread and return strings the caller owns.

#include <wx/string.h>

// Stands for the current language wherever a language index is taken.
constexpr int kCurrentLanguage = -1;

struct LanguageInfo {
    const char* englishName;
    const char* nativeName; // UTF-8
    const char* code;
};

// Row 0 holds the English keys in lookup order; row i the texts of language i
// at the same indexes. A null row or a null text is a missing translation.
struct TranslationTable {
    const LanguageInfo* languages;
    int languageCount;
    const char* const* const* rows;
    int textCount;
};

wxString translate(const char* key);
wxString translateInto(const char* key, int language);

int GetCurrentLanguage();
// The number of languages of the table in use.
int GetLanguageCount();
// An index beyond the table means English, as does kCurrentLanguage while English is current.
wxString GetLanguageName(int language);
wxString GetLanguageCode(int language);
// The language of a code ignoring case, else the first with the same two first
// letters; else English with the fall-back, -1 without.
int FindLanguage(const wxString& code, bool fallBackToEnglish);
// Whether every text of the language can be shown; all are stored as UTF-8, so
// only a text that is not valid UTF-8 fails.
bool CanDisplayLanguage(int language);
// "<head>" with the character set of the current language for HTML pages.
wxString GetHtmlHead();
// Japanese, Chinese, Korean, Thai and Arabic: scripts that take no keyboard mnemonics.
bool IsComplexScriptLanguage(int language);
// Makes a language current for all later lookups.
void SetLanguage(int language);
// Chooses the language at start-up from a code, the "/Language" setting when the
// code is empty; "EN_US" asks for the system's language. Returns the index.
int StartLanguage(const wxString& code);

struct CharsetEntry {
    const char* codes; // comma-separated language codes
    const char* charset;
};

// The first entry listing the code, else one listing its first two letters and
// "_"; null when none does.
const CharsetEntry* FindCharsetEntry(const wxString& code);
// The character set to name in HTML pages; "iso-8859-1" without an entry.
wxString GetCharsetName(const wxString& code);

// The table in use: the compiled-in one unless a test supplies its own. Changing
// it makes English current.
const TranslationTable& BuiltInTranslationTable();
void UseTranslationTable(const TranslationTable& table);
