/*
 * Keeps decoded images keyed by normalised path, format name and the file's modification time and
 * size, so that a lookup misses once the file on disk has changed. Add appends each entry to the
 * end of entries_ and evicts from the front, so the list stays oldest first, and used_ stays the
 * sum of the entries' GetBytes. Find scans the list in order, and the pointers Find and Add return
 * stay valid only while their entries remain in the list.
 */
#include "document/LoadedImageCache.h"

#include "platform/PosixFileSystem.h"

#include <wx/filename.h>

#include <cstdlib>

namespace {
constexpr int64_t kNanosecondsPerSecond = 1000000000;
}

// An empty path, a failed query or anything other than a regular file leaves the default stamp of
// -1 and -1; otherwise the time is whole nanoseconds, e.g. 2 s and 500 ns give 2000000500.
SourceFileStamp ReadSourceFileStamp(const wxString& path) {
    SourceFileStamp stamp;
    PathStatus status;
    if (path.empty() || !QueryPath(path.utf8_str(), status) || status.kind != PathKind::RegularFile)
        return stamp;
    stamp.modifiedNanoseconds =
        static_cast<int64_t>(status.lastWrite.tv_sec) * kNanosecondsPerSecond +
        static_cast<int64_t>(status.lastWrite.tv_nsec);
    stamp.size = status.size;
    return stamp;
}

wxString NormaliseSourcePath(const wxString& path) {
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    return name.GetFullPath();
}

// Counts only the pixel rows of image, not lineImage: height times the absolute stride, since a
// stride may be negative, e.g. 100 rows of stride -400 give 40000.
int64_t CachedImage::GetBytes() const {
    if (image == nullptr)
        return 0;
    return static_cast<int64_t>(image->GetHeight()) * std::llabs(image->GetStride());
}

LoadedImageCache::LoadedImageCache() = default;

LoadedImageCache::~LoadedImageCache() {
    Clear();
}

// The stamp is read afresh on every call, so an entry whose file was rewritten since Add no longer
// matches; an entry with flag set never matches.
CachedImage* LoadedImageCache::Find(const wxString& path, const wxString& formatName) {
    if (path.empty())
        return nullptr;
    const wxString key = NormaliseSourcePath(path);
    const SourceFileStamp stamp = ReadSourceFileStamp(key);
    for (int i = 0; i < entries_.GetCount(); ++i) {
        CachedImage* entry = entries_[i];
        if (entry->stamp == stamp && entry->path == key && entry->formatName == formatName &&
            !entry->flag)
            return entry;
    }
    return nullptr;
}

void LoadedImageCache::EvictFor(int64_t bytes) {
    // Removes index 0, the oldest, until the bytes fit or nothing is left.
    while (used_ + bytes > budget_ && entries_.GetCount() > 0) {
        used_ -= entries_[0]->GetBytes();
        entries_.DeleteAt(0);
    }
}

CachedImage* LoadedImageCache::Add(const wxString& path, const wxString& formatName,
                                   const SourceFileStamp& stamp, std::unique_ptr<IxaImage> image,
                                   std::unique_ptr<LineImage> lineImage) {
    auto entry = std::make_unique<CachedImage>();
    entry->path = NormaliseSourcePath(path);
    entry->stamp = stamp;
    entry->formatName = formatName;
    entry->image = std::move(image);
    entry->lineImage = std::move(lineImage);
    const int64_t bytes = entry->GetBytes();
    if (!Fits(bytes))
        EvictFor(bytes);
    // Counted even when bytes alone exceed the budget, so used_ can then stand above it.
    used_ += bytes;
    CachedImage* added = entry.get();
    entries_.Add(entry.release());
    return added;
}

void LoadedImageCache::Clear() {
    entries_.DeleteAll();
    used_ = 0;
}

// A function-local static, built on the first call and destroyed at exit, when the destructor
// clears it.
LoadedImageCache& TheLoadedImageCache() {
    static LoadedImageCache cache;
    return cache;
}
