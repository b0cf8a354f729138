#pragma once

// The translations compiled into the program: for each language the interface
// texts it has, each beside its English key. Keys a language lacks show in
// English.

struct TranslatedText {
    const char* english;    // exactly as in the English texts
    const char* translated; // UTF-8
};

struct LanguageTexts {
    const TranslatedText* texts;
    int count;
};

// Indexed like the language table; English, at 0, has none.
extern const LanguageTexts kTranslatedTexts[];
extern const int kTranslatedLanguageCount;
