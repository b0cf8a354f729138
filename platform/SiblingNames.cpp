/*
 * Builds the path of a working file beside another: SiblingPath splits at the last slash,
 * FolderNameLimit asks the folder's file system for its name limit, and NameWithSuffix cuts the
 * name so that it fits in front of the suffix.
 */
#include "platform/SiblingNames.h"

#include <climits>
#include <unistd.h>

namespace {

// What Linux's own file systems take where the folder cannot be asked (it does not exist yet).
constexpr size_t kCommonNameLimitBytes = NAME_MAX;

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::string NameWithSuffix(std::string_view name, std::string_view suffix, size_t limitBytes) {
    size_t kept = name.size();
    if (kept + suffix.size() > limitBytes) {
        // With limit 10 and suffix .tmp the cut starts at 6 and moves left while byte 6 continues
        // a UTF-8 character; a suffix as long as the limit drops the whole name.
        kept = limitBytes > suffix.size() ? limitBytes - suffix.size() : 0;
        while (kept > 0 && IsContinuationByte(name[kept]))
            --kept;
    }
    std::string result(name.substr(0, kept));
    result += suffix;
    return result;
}

size_t FolderNameLimit(const std::string& folder) {
    const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : kCommonNameLimitBytes;
}

std::string SiblingPath(const std::string& path, std::string_view suffix) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = path.substr(0, nameStart);
    const std::string_view name = std::string_view(path).substr(nameStart);
    return folder + NameWithSuffix(name, suffix, FolderNameLimit(folder));
}
