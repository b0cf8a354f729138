/*
 * Gives every file the defaults and helpers built on its virtual Read, Write, Seek and Tell. These
 * include byte and 32-bit reads, checked seeks, whole-file copies, and reading and writing of text
 * with chosen terminators. The text readers share ReadUntilBreak, which reads ahead in chunks and
 * then seeks back to just past the break. Map and Unmap count nested mappings in mapCount_, and
 * CloseFile clears that count before Close deletes the object.
 */
#include "imagelib/IxaFile.h"

#include "imagelib/BufferedFile.h"
#include "imagelib/IxaStringList.h"
#include "platform/PosixFile.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int64_t kTextChunkBytes = 512;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;

bool IsLineBreak(uint8_t byte) {
    // A NUL ends a line too, so ReadLine also stops at the terminator that ReadZString uses.
    return byte == kCr || byte == kLf || byte == 0;
}

// Returns the terminator bytes and their count through length; kLineEndNul yields one zero byte,
// and kLineEndNone yields nothing to write.
const char* TerminatorOf(LineEnd lineEnd, int64_t& length) {
    switch (lineEnd) {
    case kLineEndNul:
        length = 1;
        return "\0";
    case kLineEndCr:
        length = 1;
        return "\r";
    case kLineEndLf:
        length = 1;
        return "\n";
    case kLineEndCrLf:
        length = 2;
        return "\r\n";
    case kLineEndNone:
        break;
    }
    length = 0;
    return "";
}

} // namespace

IxaFile* IxaFile::GetBuffered() {
    // The buffered file takes ownership of this file, so the caller must hand it over unowned, as
    // MakeBuffered does.
    return new BufferedFile(IxaFilePtr(this), mode_);
}

int64_t IxaFile::GetSize() {
    return GetSizeBySeeking();
}

bool IxaFile::Truncate() {
    return false;
}

void IxaFile::Close() {
    // The destructor is protected, so Close is how a file is deleted; the object must not be used
    // afterwards.
    delete this;
}

void IxaFile::GetName(IxaString& name) {
    name.Assign("");
}

// Relies on a seek from the end returning the new position, and puts the position back where it
// was.
int64_t IxaFile::GetSizeBySeeking() {
    int64_t position = Tell();
    int64_t size = Seek(0, kSeekFromEnd);
    Seek(position, kSeekFromStart);
    return size;
}

int64_t IxaFile::ClampedSeekTarget(int64_t position, int64_t size, int64_t offset,
                                   SeekOrigin origin) {
    // The base is the position, the size or 0 by origin; with size 100, an offset of -30 from the
    // end targets 70.
    int64_t base = origin == kSeekFromCurrent ? position : (origin == kSeekFromEnd ? size : 0);
    // Offsets that would overflow land beyond one end and are clamped to it.
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target))
        target = offset < 0 ? 0 : size;
    // With position 10, an offset of -200 from the current position gives -190, which is clamped
    // to 0.
    return target < 0 ? 0 : (target > size ? size : target);
}

bool IxaFile::ReadExact(void* buffer, int64_t count) {
    return Read(buffer, count) == count;
}

int IxaFile::ReadByte() {
    uint8_t byte = 0;
    return Read(&byte, 1) == 1 ? byte : -1;
}

int32_t IxaFile::ReadInt32() {
    uint8_t bytes[4] = {0, 0, 0, 0};
    // Read may deliver fewer bytes; the zeroed array makes the missing ones 0. Bytes 01 02 03 04
    // give 0x04030201.
    Read(bytes, 4);
    uint32_t value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                     (static_cast<uint32_t>(bytes[2]) << 16) |
                     (static_cast<uint32_t>(bytes[3]) << 24);
    return static_cast<int32_t>(value);
}

bool IxaFile::WriteByte(uint8_t byte) {
    return Write(&byte, 1) == 1;
}

bool IxaFile::SeekChecked(int64_t offset, SeekOrigin origin) {
    // The expected position is taken before seeking, because a seek from the current position
    // changes what Tell reports.
    int64_t expected = offset;
    if (origin == kSeekFromCurrent)
        expected += Tell();
    else if (origin == kSeekFromEnd)
        expected += GetSize();
    return Seek(offset, origin) == expected;
}

bool IxaFile::IsAtEnd() {
    return Tell() == GetSize();
}

void IxaFile::GetFileName(IxaString& name) {
    GetName(name);
}

// Reads in chunks up to the first break byte and leaves the position just after the break.
// With lineBreaks, CR and LF end the text as well as NUL, and a CR LF or LF CR pair is one break.
static bool ReadUntilBreak(IxaFile& file, IxaString& out, bool lineBreaks) {
    std::string text;
    // Chunks read past the break, so the start is kept to seek back to just after it at the end.
    int64_t start = file.Tell();
    bool readAnything = false;
    uint8_t chunk[kTextChunkBytes];
    for (;;) {
        int64_t got = file.Read(chunk, kTextChunkBytes);
        if (got <= 0)
            break;
        readAnything = true;
        int64_t end = 0;
        while (end < got && !(lineBreaks ? IsLineBreak(chunk[end]) : chunk[end] == 0))
            ++end;
        text.append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(end));
        // No break in this chunk, so reading goes on; when Read returns nothing, the text gathered
        // so far is the result, and the file stays at its end.
        if (end == got)
            continue;
        int64_t breakLength = 1;
        if (chunk[end] != 0) {
            uint8_t partner = chunk[end] == kCr ? kLf : kCr;
            // A break at the last byte of the chunk needs the next byte from the file. The final
            // seek makes up for the extra byte that ReadByte consumes.
            int next = end + 1 < got ? chunk[end + 1] : file.ReadByte();
            if (next == partner)
                breakLength = 2;
        }
        // For "abc" followed by CR LF, read from offset 0, this seeks to 5, just past both break
        // bytes.
        file.Seek(start + static_cast<int64_t>(text.size()) + breakLength, kSeekFromStart);
        break;
    }
    out.Assign(text.c_str());
    // An empty line still returns true; false comes only when the first Read finds nothing.
    return readAnything;
}

bool IxaFile::ReadLine(IxaString& line) {
    return ReadUntilBreak(*this, line, true);
}

bool IxaFile::ReadZString(IxaString& text) {
    return ReadUntilBreak(*this, text, false);
}

int IxaFile::ReadLines(IxaStringList& list, int max, int flags) {
    bool nulTerminated = (flags & kReadNulTerminated) != 0;
    int added = 0;
    bool reachedEnd = false;
    IxaString item;
    while (max < 0 || added < max) {
        if (!ReadUntilBreak(*this, item, !nulTerminated)) {
            reachedEnd = true;
            break;
        }
        list.Add(item);
        ++added;
    }
    // For a file "a" LF, the loop yields "a" and then ends. The last byte is LF, so one empty item
    // is added after it.
    if (reachedEnd && (flags & kReadTrailingEmpty) != 0) {
        int64_t position = Tell();
        // last stays -1 when the final byte cannot be reached. The position is restored either way
        // before ReadLines returns.
        int last = SeekChecked(-1, kSeekFromEnd) ? ReadByte() : -1;
        Seek(position, kSeekFromStart);
        if (last == kCr || last == kLf) {
            list.AddEmpty(1);
            ++added;
        }
    }
    return added;
}

bool IxaFile::WriteText(const char* text, LineEnd lineEnd) {
    // A null text writes only the terminator.
    int64_t length = text == nullptr ? 0 : static_cast<int64_t>(std::strlen(text));
    int64_t terminatorLength = 0;
    const char* terminator = TerminatorOf(lineEnd, terminatorLength);
    // The terminator is not written when writing the text falls short.
    return Write(text, length) == length && Write(terminator, terminatorLength) == terminatorLength;
}

bool IxaFile::WriteLine(const char* text) {
    return WriteText(text, kLineEndCrLf);
}

bool IxaFile::WriteLines(const IxaStringList& list, int start, int count, LineEnd lineEnd,
                         bool terminateLast) {
    int total = list.GetCount();
    if (start < 0)
        start = 0;
    // With 10 items and start 3, a count of 20 or -1 ends at item 10, while a count of 4 ends at
    // item 7. A start past the end writes nothing.
    int end = count < 0 || count > total - start ? total : start + count;
    bool ok = true;
    // Stops at the first failed write and reports it.
    for (int i = start; i < end && ok; ++i) {
        bool last = i == end - 1;
        ok = WriteText(list[i].GetText(), last && !terminateLast ? kLineEndNone : lineEnd);
    }
    return ok;
}

IxaFileCopy::IxaFileCopy(std::unique_ptr<PrivateFileView> view) : view_(std::move(view)) {}

IxaFileCopy::IxaFileCopy(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

IxaFileCopy::~IxaFileCopy() = default;

uint8_t* IxaFileCopy::GetData() {
    // A copy holds either a mapped view or read bytes; the view wins when present.
    return view_ ? view_->Data() : bytes_.data();
}

int64_t IxaFileCopy::GetSize() const {
    return view_ ? static_cast<int64_t>(view_->Length()) : static_cast<int64_t>(bytes_.size());
}

std::unique_ptr<IxaFileCopy> IxaFile::CopyWhole() {
    const int64_t size = GetSize();
    const int64_t position = Tell();
    // Empty files and sizes that do not fit in size_t get no copy; a failed vector allocation is
    // reported as none, too.
    if (size <= 0 || static_cast<uint64_t>(size) > SIZE_MAX)
        return nullptr;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The copy is read from offset 0, and the caller's position is restored whether or not the
    // read succeeded.
    const bool read = SeekChecked(0, kSeekFromStart) && ReadExact(bytes.data(), size);
    Seek(position, kSeekFromStart);
    return read ? std::make_unique<IxaFileCopy>(std::move(bytes)) : nullptr;
}

const uint8_t* IxaFile::Map() {
    const uint8_t* view = MapView();
    // A failed view is not counted, so it needs no matching Unmap.
    if (view != nullptr)
        ++mapCount_;
    return view;
}

void IxaFile::Unmap() {
    // Unmap calls with no mapping left do nothing, and only the last one releases the view.
    if (mapCount_ > 0 && --mapCount_ == 0)
        UnmapView();
}

void CloseFile(IxaFile* file) {
    if (file == nullptr)
        return;
    // All outstanding mappings are dropped at once, because Close deletes the object.
    if (file->mapCount_ != 0) {
        file->mapCount_ = 0;
        file->UnmapView();
    }
    file->Close();
}

IxaFilePtr MakeBuffered(IxaFilePtr file) {
    if (!file)
        return file;
    // The pointer is released first because the buffered file takes ownership. If GetBuffered
    // returns this same file, ownership returns to the new pointer.
    return IxaFilePtr(file.release()->GetBuffered());
}
