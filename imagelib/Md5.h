#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The MD5 message digest of a block of bytes, as the XMP standard uses it to name the extended
// part of a packet; no protection is asked of it.
std::array<uint8_t, 16> Md5Digest(const void* data, size_t length);
// The digest as 32 hexadecimal digits in capitals.
std::string Md5UpperHex(const void* data, size_t length);
