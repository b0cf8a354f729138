#pragma once

#include <cstdint>
#include <string>

// The name of a file this process made new, tied to the file it made. The folder and the file
// are held open from the moment the file was made, and the file is known by its device and
// inode, so that the name is renamed or removed only while it still holds that very file:
// whatever took its place (another file, a symbolic link, a pipe, a folder) is never renamed,
// removed, read or written. Holding the file open keeps its inode from being freed and given to
// a file put in its place. Made by PosixFile::CreateExclusive and PosixFile::CreateUniqueBeside.
class MadeFile {
public:
    enum class Outcome {
        Done,
        Displaced, // the name no longer held the made file; nothing was renamed or removed
        Failed,    // the system refused; errno says why
    };

    // Takes over folder and file, open descriptors of the folder and of the file made in it at
    // path.
    MadeFile(int folder, int file, std::string path);
    ~MadeFile();
    MadeFile(const MadeFile&) = delete;
    MadeFile& operator=(const MadeFile&) = delete;

    // Where the file is: the path it was made at, or the target it was renamed onto.
    const std::string& GetPath() const { return path_; }
    // Whether the name still holds the made file, looked at without following a link.
    bool IsInPlace() const;
    // Renames the made file onto target, a path in the same folder, replacing any file there.
    // Displaced when the name no longer held it, and also when something took its place in the
    // moment between that look and the rename (which then moved that, not the made file).
    Outcome RenameOnto(const std::string& target);
    // Removes the made file, unless its name no longer holds it.
    Outcome Remove();

private:
    bool Holds(const std::string& name) const;

    int folder_;
    int file_;
    std::string path_;
    std::string name_;
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
};
