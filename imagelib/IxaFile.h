#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class IxaString;
class IxaStringList;
class PrivateFileView;

enum FileOpenMode {
    kFileCreateReadWrite = 0, // read and write, created or truncated
    kFileReadOnly = 1,        // read only, must exist
    kFileOpenReadWrite = 2,   // read and write, opened or created
};

enum SeekOrigin {
    kSeekFromStart = 0,
    kSeekFromCurrent = 1,
    kSeekFromEnd = 2,
};

// The terminator written after a text.
enum LineEnd {
    kLineEndNone = 0,
    kLineEndNul = 1,
    kLineEndCr = 2,
    kLineEndLf = 3,
    kLineEndCrLf = 4,
};

// Flags of ReadLines.
enum ReadLinesFlags {
    kReadNulTerminated = 1, // items end at NUL bytes instead of line breaks
    kReadTrailingEmpty = 2, // a file ending in CR or LF gives one more, empty item
};

// The bytes of a whole file, which their owner may change without changing the file: a view of a
// file on disk whose pages take memory of their own only where they change, or the bytes read.
class IxaFileCopy {
public:
    explicit IxaFileCopy(std::unique_ptr<PrivateFileView> view);
    explicit IxaFileCopy(std::vector<uint8_t> bytes);
    ~IxaFileCopy();
    IxaFileCopy(const IxaFileCopy&) = delete;
    IxaFileCopy& operator=(const IxaFileCopy&) = delete;

    uint8_t* GetData();
    int64_t GetSize() const;

private:
    std::unique_ptr<PrivateFileView> view_;
    std::vector<uint8_t> bytes_;
};

// Random-access file with 64-bit size and position, through which every codec reads and writes.
// A file is made by a factory and deletes itself on Close (CloseFile); IxaFilePtr does that.
class IxaFile {
public:
    // A file to read through: a new buffered file that owns this one, or this file itself.
    virtual IxaFile* GetBuffered();
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Tell() = 0;
    virtual int64_t GetSize();
    // Ends the file at the position.
    virtual bool Truncate();
    // The new position, or -1 where the file cannot seek there.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    // Releases the file and deletes the object.
    virtual void Close();
    // A read-only view of the whole file, or none.
    virtual const uint8_t* MapView() = 0;
    virtual void UnmapView() = 0;
    // A copy of the whole file to change in memory; the position stays. Files on disk are
    // mapped, others read. None for an empty file or when no copy can be made.
    virtual std::unique_ptr<IxaFileCopy> CopyWhole();
    // The path; empty for files without one.
    virtual void GetName(IxaString& name);

    FileOpenMode GetMode() const { return mode_; }

    bool ReadExact(void* buffer, int64_t count);
    // The byte, or -1 at the end of the file.
    int ReadByte();
    // A little-endian 32-bit value; missing bytes at the end of the file read as 0.
    int32_t ReadInt32();
    bool WriteByte(uint8_t byte);
    // Seeks and answers whether the file arrived where asked.
    bool SeekChecked(int64_t offset, SeekOrigin origin);
    bool IsAtEnd();
    void GetFileName(IxaString& name);

    // Reads up to a CR, LF or NUL (CR LF and LF CR count as one break) and moves past the
    // break; at the end of the file the rest is the line. False when nothing was left to read.
    bool ReadLine(IxaString& line);
    // Reads up to a NUL and moves past it. False when nothing was left to read.
    bool ReadZString(IxaString& text);
    // Reads items until the end or until max items (-1 = all); ReadLinesFlags; the count added.
    int ReadLines(IxaStringList& list, int max, int flags);
    bool WriteText(const char* text, LineEnd lineEnd);
    bool WriteLine(const char* text);
    // Writes count items from start (-1 = to the end), each followed by the terminator; the
    // last one only when terminateLast is set.
    bool WriteLines(const IxaStringList& list, int start, int count, LineEnd lineEnd,
                    bool terminateLast);

    // Nested mapping: the view is made by the first Map and released by the last Unmap.
    const uint8_t* Map();
    void Unmap();

protected:
    explicit IxaFile(FileOpenMode mode) : mode_(mode) {}
    virtual ~IxaFile() = default;
    IxaFile(const IxaFile&) = delete;
    IxaFile& operator=(const IxaFile&) = delete;

    int64_t GetSizeBySeeking();
    // The position a seek arrives at in a file that clamps positions to 0..size.
    static int64_t ClampedSeekTarget(int64_t position, int64_t size, int64_t offset,
                                     SeekOrigin origin);

private:
    friend void CloseFile(IxaFile* file);

    FileOpenMode mode_;
    int mapCount_ = 0;
};

// Releases any mapping the file still holds, then closes it. Accepts none.
void CloseFile(IxaFile* file);

struct IxaFileCloser {
    void operator()(IxaFile* file) const { CloseFile(file); }
};
using IxaFilePtr = std::unique_ptr<IxaFile, IxaFileCloser>;

// An IxaFile to read through, owning the file given (which may be the result itself).
IxaFilePtr MakeBuffered(IxaFilePtr file);
