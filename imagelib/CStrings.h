#pragma once

// Helpers on NUL-terminated byte texts. A null text counts as the empty text everywhere.

int SafeStrLen(const char* s);
// Copies src with its NUL into dst; a null src copies as the empty text.
void CopyCString(char* dst, const char* src);
// -1, 0 or 1 by byte order with bytes taken as signed 8-bit values, so bytes from 0x80 sort
// before 0x00-0x7F.
int CompareCStrings(const char* a, const char* b);
// Skips blanks and tabs, an optional sign and decimal digits, advancing the cursor past them;
// saturates at the int range.
int ParseIntAt(const char*& cursor);
// One code point of a UTF-8 sequence of 1 to 6 bytes, advancing the cursor; -1 for a malformed
// sequence, with the cursor left on a bad continuation byte (and so never moved past a NUL).
int DecodeUtf8Char(const char*& cursor);
bool IsValidUtf8(const char* s);
// True when the first n characters match (stopping early where both texts end), byte for byte
// when exact, else with ASCII letters folded.
bool MatchChars(const char* a, const char* b, int n, bool exact);
bool BytesEqual(const void* a, const void* b, int n);

// ASCII-only case folding.
char ToLowerAscii(char c);
char ToUpperAscii(char c);
