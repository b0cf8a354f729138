#pragma once

#include "imagelib/IxaFile.h"
#include "imagelib/IxaString.h"
#include "platform/MadeFile.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>

class IxaStringList;

// A moment in local time.
struct FileTimeInfo {
    int day = 0;
    int month = 0; // 1..12
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Flags of FileSys::ListDir.
enum ListDirFlags {
    kListRecurse = 1,   // also list the subfolders, recursively
    kListFolders = 2,   // list folders instead of files
    kListFullPaths = 4, // full paths, else names relative to the listed folder
};

// Flags of FileSys::WriteLines.
enum WriteLinesFlags {
    kWriteAppend = 1,           // append to the file instead of replacing it
    kWriteLastUnterminated = 2, // no terminator after the last line
};

// The library's interface to the file system. Paths are UTF-8 texts with '/' as separator.
// The base implements copying, the line files, the size and the opened-files list on top of
// the other operations.
class FileSys {
public:
    virtual ~FileSys() = default;
    virtual bool IsValid() { return true; }

    // The opening calls give none when the file cannot be opened, errno then saying why.
    // Opens for reading and writing, created or truncated; the type and creator codes are for
    // file systems that store them and are ignored here.
    virtual IxaFilePtr OpenWrite(const char* path, uint32_t typeCode, uint32_t creatorCode) = 0;
    // Creates a new file for reading and writing, as OpenWrite, but only where nothing is at the
    // path: a file, a folder or a symbolic link there (even one pointing nowhere) refuses it
    // with EEXIST, so that nothing is written through a link or over a file of someone else's.
    // made receives the new file's name tied to the file: the caller renames or removes the file
    // only through it (ReplaceWithMadeFile, DeleteMadeFile), never by its name again.
    virtual IxaFilePtr CreateNewFile(const char* path, uint32_t typeCode, uint32_t creatorCode,
                                     std::unique_ptr<MadeFile>& made) = 0;
    // Opens an existing file for reading and adds it to the opened-files list.
    virtual IxaFilePtr OpenRead(const char* path) = 0;
    virtual IxaFilePtr OpenReadWrite(const char* path) = 0;

    // True for an existing regular file.
    virtual bool FileExists(const char* path) = 0;
    // True for an existing folder; a trailing '/' is allowed.
    virtual bool DirExists(const char* path) = 0;
    // Adds the entries matching pattern (a folder part and a name mask with * and ?) to list,
    // with ListDirFlags; returns how many were added.
    virtual int ListDir(IxaStringList& list, const char* pattern, int flags) = 0;

    // Removes a file; refuses folders and read-only files (no write permission for the owner).
    virtual bool DeleteFile(const char* path) = 0;
    // Renames or moves a file or folder; fails when something exists at the target.
    virtual bool MoveFile(const char* from, const char* to) = 0;
    // Renames a file onto the target in one step, replacing any file there.
    virtual bool ReplaceFile(const char* from, const char* to) = 0;
    // Renames a file this file system made onto to, a path in its folder, in one step, replacing
    // any file there; only while its name still holds it (MadeFile::RenameOnto).
    virtual MadeFile::Outcome ReplaceWithMadeFile(MadeFile& made, const char* to);
    // Removes a file this file system made, unless its name no longer holds it.
    virtual MadeFile::Outcome DeleteMadeFile(MadeFile& made);
    // Whether a file at path may be replaced: nothing is there, or a file its owner may write.
    virtual bool MayReplace(const char* path) = 0;
    // Creates every missing folder of a path.
    virtual bool MakeDirs(const char* path) = 0;

    // Copies a file. copied and total (either may be null) are shared with another thread:
    // copied follows the bytes written, total receives the amount, and setting total to -1
    // cancels the copy after the current chunk (-1 on entry copies nothing). The target is
    // replaced only by a complete copy.
    virtual bool CopyFile(const char* from, const char* to, int64_t chunkSize, void* buffer,
                          std::atomic<int64_t>* copied, std::atomic<int64_t>* total);
    // Copies the source from its position to its end into a file, as CopyFile; the source
    // returns to its position.
    virtual bool CopyStreamToFile(IxaFile& source, const char* to, int64_t chunkSize, void* buffer,
                                  std::atomic<int64_t>* copied, std::atomic<int64_t>* total);

    // Reads every line of a text file (ReadLinesFlags); the count, or -1 when it cannot be opened.
    virtual int ReadLines(const char* path, IxaStringList& list, int flags);
    // Writes the lines in one write, each followed by lineEnd (WriteLinesFlags); true when all
    // bytes were written.
    virtual bool WriteLines(const char* path, const IxaStringList& list, int flags,
                            LineEnd lineEnd);

    // Fills each time given: last write, creation, last access.
    virtual bool GetFileTimes(const char* path, FileTimeInfo* write, FileTimeInfo* creation,
                              FileTimeInfo* access);
    // Sets the chosen times to the one value.
    virtual bool SetFileTimes(const char* path, const FileTimeInfo& info, bool setWrite,
                              bool setCreation, bool setAccess);
    virtual bool GetFileSize(const char* path, int64_t& size);

    // The opened-files list: a text file naming (in lower case) every file opened for reading.
    // Nothing happens while it has no name.
    virtual bool StartOpenedList(const char* path);
    virtual void SetOpenedListName(const char* path);
    virtual void AddToOpenedList(const char* path);

protected:
    // A new file of an unused name in the folder of target, for building a file before it
    // replaces the target; made receives its name tied to it.
    virtual IxaFilePtr CreateFileBeside(const char* target, std::unique_ptr<MadeFile>& made) = 0;

private:
    IxaString openedListName_;
};

std::unique_ptr<FileSys> CreateDiskFileSys();

// Conversions between a moment (seconds and nanoseconds since 1970, UTC) and local time.
FileTimeInfo FileTimeToInfo(const timespec& time);
timespec InfoToFileTime(const FileTimeInfo& info);
