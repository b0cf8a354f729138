/*
 * Keeps the decoded pixels of the current source image and sets the shared line cache up for them.
 * ChooseSourceCache picks one of two function-local static caches by the image's uncompressed
 * size. Select on that cache keeps its single record when the source still matches; otherwise it
 * reopens the record, and either way it then configures the line cache. A record copies the
 * source's description and file stamp in Open, and then runs the subclass's Load once through
 * EnsureLoaded. An IxaImageInfo borrows a whole image from the shared loaded-image cache, while a
 * LineImageInfo owns line buffers it decodes itself.
 */
#include "document/ImageCache.h"

#include "document/ImageLoading.h"
#include "document/SourceImage.h"
#include "framework/LogCapture.h"
#include "framework/Translations.h"
#include "framework/Units.h"
#include "imagelib/FileSys.h"
#include "imagelib/IxaImage.h"
#include "imagelib/MemFile.h"

#include <wx/log.h>

namespace {
// Images from this size on are kept as separate line buffers.
constexpr uint64_t kLineImageThresholdBytes = 33554432;

// The transformed lines of the source need room of their own: a turned narrow image can have
// lines longer than an image may take, which fails like an image too large.
bool ConfigureLinesOf(const SourceImage& source) {
    if (ConfigureLineCacheFor(source))
        return true;
    // Reached when the line cache cannot be set up. The failure is logged as an allocation of a
    // single output line, with height 1, of the transformed width.
    int width = 0;
    int height = 0;
    source.GetOutputSize(width, height);
    LogOutOfMemory(static_cast<uint32_t>(width), 1, source.GetLinePixelFormat(), true);
    return false;
}
} // namespace

SourceImageInfo::~SourceImageInfo() = default;

bool SourceImageInfo::Open(const SourceImage& source) {
    // Cleared first so that EnsureLoaded below really loads instead of reporting an earlier
    // record's state.
    loaded_ = false;
    fileName_ = source.GetPath();
    formatName_ = source.GetFormatName();
    // Matches compares this stamp with a fresh read, so a file rewritten after this point is
    // loaded again.
    stamp_ = ReadSourceFileStamp(fileName_);
    expectedWidth_ = source.GetImageWidth();
    expectedHeight_ = source.GetImageHeight();
    expectedFormat_ = source.GetPixelFormat();
    return EnsureLoaded();
}

bool SourceImageInfo::EnsureLoaded() {
    if (loaded_)
        return true;
    // Set before the attempt, so a failed load is not retried by later calls. The emptied file
    // name then keeps HoldsPixelsOf and Matches false until Open runs again.
    loaded_ = true;
    wxString reason;
    if (AttemptGivingReason([this] { return Load(); }, reason))
        return true;
    // Partly loaded pixels are released so that GetPixelPointer returns null after a failure.
    DropPixels();
    wxLogError("%s", FormatCannotOpen(fileName_, reason));
    fileName_.clear();
    return false;
}

bool SourceImageInfo::HoldsPixelsOf(const SourceImage& source) const {
    // Compares the description only and does not touch the file; Matches adds the stamp check.
    return !fileName_.empty() && fileName_ == source.GetPath() &&
           formatName_ == source.GetFormatName() && expectedWidth_ == source.GetImageWidth() &&
           expectedHeight_ == source.GetImageHeight() && expectedFormat_ == source.GetPixelFormat();
}

bool SourceImageInfo::Matches(const SourceImage& source) const {
    return HoldsPixelsOf(source) && stamp_ == ReadSourceFileStamp(source.GetPath());
}

bool SourceImageInfo::AgreesWithDescription(int width, int height, PixelFormat format) const {
    return width == expectedWidth_ && height == expectedHeight_ && format == expectedFormat_;
}

const uint8_t* IxaImageInfo::GetPixelPointer(int x, int y, int count) const {
    // Comparing count with width - x avoids forming x + count. With width 100 and x 98, a count of
    // 2 passes and a count of 3 gives null.
    if (image_ == nullptr || image_->IsEmpty() || x < 0 || y < 0 || count < 1 ||
        count > image_->GetWidth() - x || y >= image_->GetHeight())
        return nullptr;
    // The offset is computed in 64 bits. At 24 bits per pixel, x = 5 gives 15 bytes; below 8 bits
    // the division yields the byte that holds pixel x.
    return image_->GetRow(y) + static_cast<int64_t>(x) * image_->GetBitsPerPixel() / 8;
}

bool IxaImageInfo::Load() {
    image_ = nullptr;
    LoadedImageCache& loaded = TheLoadedImageCache();
    // A whole image already decoded for this file and format is reused from the shared cache.
    // Otherwise it is decoded and added with this record's stamp.
    const CachedImage* entry = loaded.Find(fileName_, formatName_);
    if (entry == nullptr) {
        IxaFilePtr file = OpenSourceFileSayingWhyNot(fileName_, formatName_);
        if (file == nullptr)
            return false;
        std::unique_ptr<IxaImage> image = LoadWholeImage(file.get(), formatName_);
        file.reset();
        if (image == nullptr)
            return false;
        entry = loaded.Add(fileName_, formatName_, stamp_, std::move(image), nullptr);
    }
    const IxaImage* image = entry->image.get();
    // Pixels that disagree with the header read earlier are refused, and image_ stays null.
    if (image == nullptr ||
        !AgreesWithDescription(image->GetWidth(), image->GetHeight(), image->GetPixelFormat()))
        return false;
    // Not owned; the entry in the loaded-image cache keeps the image.
    image_ = image;
    return true;
}

const uint8_t* LineImageInfo::GetPixelPointer(int x, int y, int count) const {
    if (image_ == nullptr || x < 0 || y < 0 || count < 1 || count > image_->GetWidth() - x ||
        y >= image_->GetHeight())
        return nullptr;
    return image_->GetLine(y) +
           static_cast<int64_t>(x) * GetBitsPerPixel(image_->GetPixelFormat()) / 8;
}

bool LineImageInfo::Load() {
    // The previous line buffers are freed before decoding, so two line images are never held
    // together here.
    image_.reset();
    IxaFilePtr file = OpenSourceFileSayingWhyNot(fileName_, formatName_);
    if (file == nullptr)
        return false;
    image_ = LoadLineImage(file.get(), formatName_);
    file.reset();
    // On a mismatch image_ is still set, but EnsureLoaded calls DropPixels after the false return.
    return image_ != nullptr &&
           AgreesWithDescription(image_->GetWidth(), image_->GetHeight(), image_->GetPixelFormat());
}

ImageCache::ImageCache(std::unique_ptr<SourceImageInfo> record)
    : Cache(0), record_(std::move(record)) {}

ImageCache::~ImageCache() = default;

bool ImageCache::Select(const SourceImage& source, bool force) {
    // The pixels are still valid, so only the line cache may need setting up.
    if (!force && record_->Matches(source))
        return IsLineCacheConfiguredFor(source) || ConfigureLinesOf(source);
    if (!record_->Open(source)) {
        // Lines of the pixels just dropped must not be served any more.
        TheLineCache().Configure(0, 0, 0);
        return false;
    }
    return ConfigureLinesOf(source);
}

const uint8_t* ImageCache::GetPixelPointer(int x, int y, int count) const {
    return record_->GetPixelPointer(x, y, count);
}

bool ImageCache::HoldsPixelsOf(const SourceImage& source) const {
    return record_->HoldsPixelsOf(source);
}

IxaImageCache::IxaImageCache() : ImageCache(std::make_unique<IxaImageInfo>()) {}

LineImageCache::LineImageCache() : ImageCache(std::make_unique<LineImageInfo>()) {}

IxaImageCache& TheIxaImageCache() {
    static IxaImageCache cache;
    return cache;
}

LineImageCache& TheLineImageCache() {
    static LineImageCache cache;
    return cache;
}

ImageCache* ChooseSourceCache(const SourceImage& source) {
    const uint64_t bytes = UncompressedImageSize(source.GetImageWidth(), source.GetImageHeight(),
                                                 source.GetPixelFormat());
    // The boundary is inclusive: exactly 32 MiB goes to line buffers.
    if (bytes >= kLineImageThresholdBytes)
        return &TheLineImageCache();
    return &TheIxaImageCache();
}

IxaFilePtr OpenSourceFile(const wxString& path, const wxString& formatName) {
    // The path is ignored for the export format.
    if (formatName == kExportFormatName)
        return CreateMemFile();
    std::unique_ptr<FileSys> fileSys = CreateDiskFileSys();
    if (fileSys == nullptr)
        return nullptr;
    return fileSys->OpenRead(path.utf8_str());
}

IxaFilePtr OpenSourceFileSayingWhyNot(const wxString& path, const wxString& formatName) {
    IxaFilePtr file = OpenSourceFile(path, formatName);
    // No reader gets to say why: a source deleted since it was chosen is the common case.
    if (file == nullptr) {
        // Empty for an ordinary file, so no message is logged here; the decoder reports what is
        // wrong with it.
        const wxString problem = SourcePathProblem(path);
        if (!problem.empty())
            wxLogError("%s", problem);
    }
    return file;
}
