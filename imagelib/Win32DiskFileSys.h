#pragma once

#include "imagelib/FileSys.h"

#include <string>

// The file system on disk.
class Win32DiskFileSys : public FileSys {
public:
    IxaFilePtr OpenWrite(const char* path, uint32_t typeCode, uint32_t creatorCode) override;
    IxaFilePtr CreateNewFile(const char* path, uint32_t typeCode, uint32_t creatorCode,
                             std::unique_ptr<MadeFile>& made) override;
    IxaFilePtr OpenRead(const char* path) override;
    IxaFilePtr OpenReadWrite(const char* path) override;

    bool FileExists(const char* path) override;
    bool DirExists(const char* path) override;
    // Masks keep their usual meaning on every system: * and ? match any run and any one
    // character, letters match either case, and a mask ending in ".*" also matches names
    // without an extension ("*.*" matches every name). Symbolic links to folders are listed
    // as folders but never descended into.
    int ListDir(IxaStringList& list, const char* pattern, int flags) override;

    bool DeleteFile(const char* path) override;
    bool MoveFile(const char* from, const char* to) override;
    bool ReplaceFile(const char* from, const char* to) override;
    bool MayReplace(const char* path) override;
    bool MakeDirs(const char* path) override;

    bool GetFileTimes(const char* path, FileTimeInfo* write, FileTimeInfo* creation,
                      FileTimeInfo* access) override;
    // The creation time is kept by the file system and cannot be set; the other two can.
    bool SetFileTimes(const char* path, const FileTimeInfo& info, bool setWrite, bool setCreation,
                      bool setAccess) override;
    bool GetFileSize(const char* path, int64_t& size) override;

protected:
    IxaFilePtr CreateFileBeside(const char* target, std::unique_ptr<MadeFile>& made) override;

private:
    IxaFilePtr Open(const char* path, FileOpenMode mode);
    int ListFolder(IxaStringList& list, const std::string& folder, const std::string& mask,
                   int flags, const std::string& relativePrefix);
};

// Whether a name matches a mask as ListDir matches them.
bool MatchesNameMask(const char* name, const char* mask);
