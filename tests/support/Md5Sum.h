#pragma once

// The MD5 digest of a file's bytes from the system's md5sum, apart from the program's own, in
// the capitals an XMP extension's GUID is written in.

#include <cctype>
#include <cstdio>
#include <string>

// Empty when md5sum cannot be run. The path is quoted with single quotes and must hold none.
inline std::string Md5Sum(const std::string& path) {
    std::string digest;
    if (FILE* pipe = popen(("md5sum '" + path + "' 2>/dev/null").c_str(), "r")) {
        char text[33] = {};
        if (std::fread(text, 1, 32, pipe) == 32)
            digest = text;
        pclose(pipe);
    }
    for (char& c : digest)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digest;
}
