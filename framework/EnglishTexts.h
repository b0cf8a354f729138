#pragma once

// The English interface texts: the keys of the translation table, sorted.

extern const char* const kEnglishTexts[];
extern const int kEnglishTextCount;
