#pragma once

// Text from outside the program (settings files, file names, command lines) as UTF-8 that every
// reader and the toolkit take back: UTF-8 is read as written, and each byte sequence that is not
// the UTF-8 of a character becomes U+FFFD.

#include <string>
#include <string_view>

// A sequence that is not the shortest form of a Unicode character (a stray or missing
// continuation byte, an overlong form, a surrogate, a code beyond U+10FFFF) becomes one U+FFFD
// for each of its longest beginnings that could still have been read, at least one byte each.
std::string SafeUtf8(std::string_view bytes);
// Whether the bytes are such UTF-8 throughout, so that SafeUtf8 gives them back unchanged.
bool IsSafeUtf8(std::string_view bytes);
