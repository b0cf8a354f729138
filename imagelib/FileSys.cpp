/*
 * Implements the FileSys operations that rest on the pure virtual opening, renaming and listing
 * calls, plus the disk factory and the local-time conversions. CopyFile opens the source and hands
 * it to CopyStreamToFile. That method checks cancellation and MayReplace, builds the copy in a
 * file from CreateFileBeside, and moves the data in chunks while two atomics let another thread
 * watch progress or cancel. It then moves the new file onto the target through its MadeFile, or
 * removes it. The line helpers read through a buffered file or write from an in-memory file in one
 * go. The opened-files list is a text file named by openedListName_, which StartOpenedList or
 * SetOpenedListName must set before AddToOpenedList records anything.
 */
#include "imagelib/FileSys.h"

#include "imagelib/IxaStringList.h"
#include "imagelib/MemFile.h"
#include "imagelib/Win32DiskFileSys.h"

#include <new>

namespace {

// The value another thread stores in total to cancel a copy; a copy that finds it on entry creates
// nothing.
constexpr int64_t kCancelledTotal = -1;
constexpr long kNanosecondsPerMillisecond = 1000000;

// Publishes the amount to copy unless the copy was cancelled meanwhile; false when cancelled.
bool PublishTotal(std::atomic<int64_t>* total, int64_t amount) {
    if (total == nullptr)
        return true;
    int64_t seen = total->load(std::memory_order_relaxed);
    // compare_exchange_weak reloads seen on failure, so the loop retries until it either stores
    // amount over the value it saw or finds the sentinel; a plain store could overwrite a
    // cancellation made just before it.
    while (seen != kCancelledTotal &&
           !total->compare_exchange_weak(seen, amount, std::memory_order_relaxed)) {
    }
    return seen != kCancelledTotal;
}

bool IsCancelled(const std::atomic<int64_t>* total) {
    return total != nullptr && total->load(std::memory_order_relaxed) == kCancelledTotal;
}

} // namespace

std::unique_ptr<FileSys> CreateDiskFileSys() {
    return std::make_unique<Win32DiskFileSys>();
}

bool FileSys::CopyFile(const char* from, const char* to, int64_t chunkSize, void* buffer,
                       std::atomic<int64_t>* copied, std::atomic<int64_t>* total) {
    IxaFilePtr source = OpenRead(from);
    if (!source)
        return false;
    return CopyStreamToFile(*source, to, chunkSize, buffer, copied, total);
}

// The copy is built in a file beside the target, which it replaces only when complete, so
// that a cancelled or failed copy leaves an existing target as it was.
bool FileSys::CopyStreamToFile(IxaFile& source, const char* to, int64_t chunkSize, void* buffer,
                               std::atomic<int64_t>* copied, std::atomic<int64_t>* total) {
    // Checked before anything is created, so a refused or already cancelled copy leaves no file
    // beside the target; a chunkSize of 0 or less could never advance the loop.
    if (IsCancelled(total) || chunkSize <= 0 || !MayReplace(to))
        return false;
    std::unique_ptr<MadeFile> made;
    IxaFilePtr target = CreateFileBeside(to, made);
    if (!target)
        return false;
    // The copy runs from the current position: a source of 1000 bytes at position 400 gives an
    // amount of 600, and one positioned past its end gives 0 and an empty copy.
    int64_t start = source.Tell();
    int64_t amount = source.GetSize() - start;
    if (amount < 0)
        amount = 0;
    bool ok = PublishTotal(total, amount);

    std::unique_ptr<uint8_t[]> ownBuffer;
    auto* chunk = static_cast<uint8_t*>(buffer);
    // A buffer is allocated only when the caller gives none and there is something to copy;
    // nothrow turns an allocation failure into a failed copy instead of an exception.
    if (ok && amount > 0 && chunk == nullptr) {
        ownBuffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(chunkSize)]);
        chunk = ownBuffer.get();
        ok = chunk != nullptr;
    }
    int64_t done = 0;
    while (ok && done < amount) {
        // Cancellation is seen only between chunks, so a chunk already started is finished first.
        if (IsCancelled(total)) {
            ok = false;
            break;
        }
        // Example: amount 10000 with chunkSize 4096 gives parts of 4096, 4096 and 1808.
        int64_t part = amount - done < chunkSize ? amount - done : chunkSize;
        if (source.Read(chunk, part) != part || target->Write(chunk, part) != part) {
            ok = false;
            break;
        }
        done += part;
        if (copied != nullptr)
            copied->store(done, std::memory_order_relaxed);
    }
    // The source goes back to its start position whether the copy worked or not.
    source.Seek(start, kSeekFromStart);
    // The new file is closed before it is renamed onto the target or removed.
    target.reset();
    if (ok && ReplaceWithMadeFile(*made, to) == MadeFile::Outcome::Done)
        return true;
    // Any failure, a failed rename included, removes the half-built file, so an existing target
    // keeps its contents.
    DeleteMadeFile(*made);
    return false;
}

MadeFile::Outcome FileSys::ReplaceWithMadeFile(MadeFile& made, const char* to) {
    return made.RenameOnto(to == nullptr ? std::string() : std::string(to));
}

MadeFile::Outcome FileSys::DeleteMadeFile(MadeFile& made) {
    return made.Remove();
}

int FileSys::ReadLines(const char* path, IxaStringList& list, int flags) {
    // Opening through OpenRead also adds the path to the opened-files list.
    IxaFilePtr file = MakeBuffered(OpenRead(path));
    if (!file)
        return -1;
    return file->ReadLines(list, -1, flags);
}

bool FileSys::WriteLines(const char* path, const IxaStringList& list, int flags, LineEnd lineEnd) {
    IxaFilePtr text = CreateMemFile();
    // The lines are assembled in a memory file so that the target gets them in a single Write;
    // kWriteLastUnterminated drops the terminator after the last line.
    if (!text->WriteLines(list, 0, -1, lineEnd, (flags & kWriteLastUnterminated) == 0))
        return false;
    IxaFilePtr file;
    if ((flags & kWriteAppend) != 0) {
        // Appending opens an existing file and moves to its end; a missing file is not created
        // here, so the call then fails.
        file = OpenReadWrite(path);
        if (file && file->Seek(0, kSeekFromEnd) < 0)
            return false;
    } else {
        file = OpenWrite(path, 0, 0);
    }
    if (!file)
        return false;
    int64_t size = text->GetSize();
    // An empty text succeeds without calling Write; MapView supplies the memory file's bytes for
    // the one Write.
    return size == 0 || file->Write(text->MapView(), size) == size;
}

// The base reads no times and reports failure; SetFileTimes below does the same.
bool FileSys::GetFileTimes(const char*, FileTimeInfo*, FileTimeInfo*, FileTimeInfo*) {
    return false;
}

bool FileSys::SetFileTimes(const char*, const FileTimeInfo&, bool, bool, bool) {
    return false;
}

bool FileSys::GetFileSize(const char* path, int64_t& size) {
    IxaFilePtr file = OpenRead(path);
    if (!file)
        return false;
    size = file->GetSize();
    return size >= 0;
}

bool FileSys::StartOpenedList(const char* path) {
    // Opening for writing creates the list file or empties an existing one; the name is set only
    // once that worked.
    IxaFilePtr file = OpenWrite(path, 0, 0);
    if (!file)
        return false;
    SetOpenedListName(path);
    return true;
}

void FileSys::SetOpenedListName(const char* path) {
    openedListName_.Assign(path);
}

// The list file is opened for reading and writing, not through OpenRead, which would add
// the list to itself.
void FileSys::AddToOpenedList(const char* path) {
    if (openedListName_.IsEmpty())
        return;
    IxaFilePtr file = MakeBuffered(OpenReadWrite(openedListName_.GetText()));
    if (!file)
        return;
    IxaStringList known;
    file->ReadLines(known, -1, 0);
    // Paths are stored lowered and looked up lowered, so two spellings that differ only in ASCII
    // case are recorded once.
    IxaString lowered = IxaString(path).Lower();
    if (known.Find(lowered.GetText(), 0, false) >= 0)
        return;
    // Reading left the position somewhere in the file, so it moves to the end before the new name
    // is added after the existing lines.
    file->Seek(0, kSeekFromEnd);
    file->WriteLine(lowered.GetText());
}

FileTimeInfo FileTimeToInfo(const timespec& time) {
    FileTimeInfo info;
    std::tm local{};
    // When localtime_r fails, every field stays 0.
    if (::localtime_r(&time.tv_sec, &local) == nullptr)
        return info;
    info.day = local.tm_mday;
    // tm_mon counts months from 0 and tm_year counts years from 1900.
    info.month = local.tm_mon + 1;
    info.year = local.tm_year + 1900;
    info.hour = local.tm_hour;
    info.minute = local.tm_min;
    info.second = local.tm_sec;
    // Example: 123456789 nanoseconds give 123 milliseconds; the rest is dropped.
    info.millisecond = static_cast<int>(time.tv_nsec / kNanosecondsPerMillisecond);
    return info;
}

timespec InfoToFileTime(const FileTimeInfo& info) {
    // Milliseconds outside 0..999 carry into the seconds, as the other fields do in mktime.
    int carry = info.millisecond / 1000 - (info.millisecond % 1000 < 0 ? 1 : 0);
    // Example: millisecond -250 gives carry -1 and 750; 2300 gives carry 2 and 300; -1000 gives
    // carry -1 and 0.
    int millisecond = info.millisecond - carry * 1000;
    std::tm local{};
    local.tm_mday = info.day;
    local.tm_mon = info.month - 1;
    local.tm_year = info.year - 1900;
    local.tm_hour = info.hour;
    local.tm_min = info.minute;
    local.tm_sec = info.second + carry;
    local.tm_isdst = -1; // daylight saving as it was on that day
    timespec time{};
    // mktime normalises the fields, the carried seconds included, and reads them as local time.
    time.tv_sec = std::mktime(&local);
    time.tv_nsec = static_cast<long>(millisecond) * kNanosecondsPerMillisecond;
    return time;
}
