#include "platform/MadeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The folder part of a path as written, "" for a bare name.
std::string FolderText(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameText(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

MadeFile::MadeFile(int folder, int file, std::string path)
    : folder_(folder), file_(file), path_(std::move(path)), name_(NameText(path_)) {
    struct stat info;
    if (::fstat(file_, &info) == 0 && S_ISREG(info.st_mode)) {
        device_ = static_cast<uint64_t>(info.st_dev);
        inode_ = static_cast<uint64_t>(info.st_ino);
    }
}

MadeFile::~MadeFile() {
    ::close(file_);
    ::close(folder_);
}

bool MadeFile::Holds(const std::string& name) const {
    struct stat info;
    return inode_ != 0 && ::fstatat(folder_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_dev) == device_ &&
           static_cast<uint64_t>(info.st_ino) == inode_;
}

bool MadeFile::IsInPlace() const {
    return Holds(name_);
}

MadeFile::Outcome MadeFile::RenameOnto(const std::string& target) {
    const std::string targetName = NameText(target);
    if (FolderText(target) != FolderText(path_) || targetName.empty()) {
        errno = EXDEV;
        return Outcome::Failed;
    }
    if (!IsInPlace())
        return Outcome::Displaced;
    // The look and the rename both go through the folder held open, one right after the other:
    // Linux offers no rename on the condition that the name holds a given file.
    if (::renameat(folder_, name_.c_str(), folder_, targetName.c_str()) != 0)
        return Outcome::Failed;
    const bool movedTheMadeFile = Holds(targetName);
    path_ = target;
    name_ = targetName;
    return movedTheMadeFile ? Outcome::Done : Outcome::Displaced;
}

MadeFile::Outcome MadeFile::Remove() {
    if (!IsInPlace())
        return Outcome::Displaced;
    return ::unlinkat(folder_, name_.c_str(), 0) == 0 ? Outcome::Done : Outcome::Failed;
}
