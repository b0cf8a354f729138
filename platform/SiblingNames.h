#pragma once

// Names of new files made beside another file, kept within the folder's limit on the length of
// a name: a name that would pass it is cut, never refused, so that a file whose own name fits
// can always have a working file beside it.

#include <cstddef>
#include <string>
#include <string_view>

// The name followed by the suffix, the name cut so that the whole takes at most limitBytes;
// the cut falls between two characters of UTF-8, so that what is left still reads.
std::string NameWithSuffix(std::string_view name, std::string_view suffix, size_t limitBytes);
// The longest name, in bytes, the file system of the folder takes (255 where it does not say).
size_t FolderNameLimit(const std::string& folder);
// The path in the folder of path whose name is path's own name followed by the suffix, that
// name cut as NameWithSuffix cuts it to the folder's limit.
std::string SiblingPath(const std::string& path, std::string_view suffix);
