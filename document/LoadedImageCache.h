#pragma once

#include "document/LineImage.h"
#include "imagelib/IxaImage.h"
#include "imagelib/PtrList.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>

// What identifies the contents of a file on disk: a file rewritten in place changes its
// modification time or its size. Both are -1 when the file cannot be queried.
struct SourceFileStamp {
    int64_t modifiedNanoseconds = -1;
    int64_t size = -1;

    bool operator==(const SourceFileStamp& other) const {
        return modifiedNanoseconds == other.modifiedNanoseconds && size == other.size;
    }
    bool operator!=(const SourceFileStamp& other) const { return !(*this == other); }
};

SourceFileStamp ReadSourceFileStamp(const wxString& path);
// The full path as the lookups compare it.
wxString NormaliseSourcePath(const wxString& path);

// One decoded image, keyed by its file, the file's stamp and the format it was read with.
struct CachedImage {
    wxString path;
    SourceFileStamp stamp;
    wxString formatName;
    std::unique_ptr<IxaImage> image;
    std::unique_ptr<LineImage> lineImage;
    bool flag = false;

    int64_t GetBytes() const;
};

// Recently decoded whole images within a byte budget, oldest first, so that switching between
// documents or reopening a file does not decode it again.
class LoadedImageCache {
public:
    static constexpr int64_t kDefaultBudgetBytes = 44040192;

    LoadedImageCache();
    ~LoadedImageCache();
    LoadedImageCache(const LoadedImageCache&) = delete;
    LoadedImageCache& operator=(const LoadedImageCache&) = delete;

    // The entry decoded from this file as it is now; none for an empty path.
    CachedImage* Find(const wxString& path, const wxString& formatName);
    // Stores an image, evicting the oldest entries it needs room for; an image larger than the
    // whole budget empties the cache and is stored all the same.
    // The stamp is the one read before decoding, so that a file changed meanwhile misses.
    CachedImage* Add(const wxString& path, const wxString& formatName, const SourceFileStamp& stamp,
                     std::unique_ptr<IxaImage> image, std::unique_ptr<LineImage> lineImage);
    bool Fits(int64_t bytes) const { return used_ + bytes <= budget_; }
    void EvictFor(int64_t bytes);
    void Clear();

    int GetCount() const { return entries_.GetCount(); }
    int64_t GetUsedBytes() const { return used_; }
    int64_t GetBudget() const { return budget_; }

private:
    DynList<CachedImage> entries_;
    int64_t used_ = 0;
    int64_t budget_ = kDefaultBudgetBytes;
};

// The process-wide cache of decoded images.
LoadedImageCache& TheLoadedImageCache();
