#pragma once

// Text from outside the program (settings files, file names, command lines) as UTF-8 that every
// reader and the toolkit take back: UTF-8 is read as written, and each byte sequence that is not
// the UTF-8 of a character becomes U+FFFD.

#include <string>
#include <string_view>

// Replaced by U+FFFD: a sequence cut short or a byte that starts none (one U+FFFD for the bytes
// it holds), a sequence longer than its character needs, a surrogate, and a code beyond U+10FFFF
// (one U+FFFD for the whole sequence).
std::string SafeUtf8(std::string_view bytes);
