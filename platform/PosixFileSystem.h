#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// File-system calls under the image library's file system: what a path names, folder
// listing, creating folders, deleting, renaming and file times. Paths are UTF-8 with '/'.

enum class PathKind { Missing, RegularFile, Folder, Other };

struct PathStatus {
    PathKind kind = PathKind::Missing;
    int64_t size = 0;
    bool ownerWritable = false; // the owner's write permission bit
    timespec lastWrite{};
    timespec lastAccess{};
    timespec creation{}; // birth time where the file system keeps one, else the earliest known
};

// Follows symbolic links; false (and kind Missing) when nothing is there.
bool QueryPath(const char* path, PathStatus& status);
// True when anything has the name: a file, a folder, or a symbolic link, even one that points
// nowhere (which QueryPath does not see).
bool IsNameTaken(const char* path);

struct FolderEntry {
    std::string name;
    bool isFolder = false; // after following a symbolic link
    bool isLink = false;   // the entry itself is a symbolic link
};

// Every entry of a folder except "." and "..", in the order of the file system.
bool ReadFolder(const char* folder, std::vector<FolderEntry>& entries);

bool MakeFolder(const char* path);
// Removes a file (or a symbolic link); refuses folders and files whose owner may not write.
bool DeletePlainFile(const char* path);
// Renames; fails when anything exists at the target. A file moves across file systems too.
bool RenameWithoutReplacing(const char* from, const char* to);
// Renames atomically, replacing a file at the target.
bool RenameReplacing(const char* from, const char* to);
// Sets the times given; a null time is left as it is.
bool SetPathTimes(const char* path, const timespec* lastWrite, const timespec* lastAccess);
