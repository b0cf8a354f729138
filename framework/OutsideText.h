#pragma once

// Text that comes from outside the program (its arguments, file names, lines of files) in the one
// form the toolkit converts back to UTF-8 without an assertion. The toolkit's own UTF-8 reader is
// no help here: it reads F4 90 80 80 as a character beyond U+10FFFF, which every later
// conversion asserts on, reads the overlong E0 80 AF as "/", and drops a whole text for one
// stray byte.

#include <string>
#include <wx/string.h>

// The replacement character, which stands for what could not be read.
constexpr wxUniChar::value_type kReplacementCharacter = 0xFFFD;

// The bytes as UTF-8; each sequence that is not the shortest form of a Unicode character
// (a stray or missing continuation byte, an overlong form, a surrogate, a code beyond U+10FFFF)
// is read as U+FFFD, one for each of its longest readable beginnings.
wxString ReadOutsideText(const char* bytes, size_t size);
wxString ReadOutsideText(const std::string& bytes);

// The text with every character that has no UTF-8 form (beyond U+10FFFF, or a surrogate) as
// U+FFFD, for texts that the toolkit made of outside bytes itself.
wxString ConvertibleText(const wxString& text);
// Whether every character of the text has a UTF-8 form.
bool IsConvertibleText(const wxString& text);
// The text as UTF-8; a character without a UTF-8 form is written as U+FFFD.
std::string ConvertibleUtf8(const wxString& text);
