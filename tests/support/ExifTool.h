#pragma once

// Tags read with exiftool (Debian package libimage-exiftool-perl), a reader of Exif, IPTC and
// XMP written apart from the program and from its metadata library. It understands XMP by its
// namespaces, whatever prefixes a packet binds to them.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// One row per file, one value per tag, numbers as numbers; "-" where a file has no such tag.
// Paths are quoted with single quotes and must hold none.
inline std::vector<std::vector<std::string>> ExifToolTable(const std::vector<std::string>& paths,
                                                           const std::vector<std::string>& tags) {
    std::string command = "exiftool -q -q -m -n -T";
    for (const std::string& tag : tags)
        command += " -" + tag;
    for (const std::string& path : paths)
        command += " '" + path + "'";
    std::string output;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char chunk[4096];
        size_t count;
        while ((count = fread(chunk, 1, sizeof chunk, pipe)) > 0)
            output.append(chunk, count);
        pclose(pipe);
    }
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> values;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t'))
            values.push_back(field);
        rows.push_back(values);
    }
    return rows;
}
