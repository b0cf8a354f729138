#pragma once

#include "document/LineCache.h"
#include "document/LineImage.h"
#include "document/LoadedImageCache.h"
#include "imagelib/IxaFile.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>

class IxaImage;
class SourceImage;

// The record of the decoded pixels of one source file. It matches a source only while the
// file, its stamp and the format agree, so that a file rewritten with other dimensions never
// pairs its new description with the old pixels.
class SourceImageInfo {
public:
    virtual ~SourceImageInfo();

    // Takes the source's file and loads its pixels.
    bool Open(const SourceImage& source);
    // Loads once; a failed load logs the error and empties the file name.
    bool EnsureLoaded();
    bool Matches(const SourceImage& source) const;
    // Whether the pixels held are those of the source's file as the source describes it.
    bool HoldsPixelsOf(const SourceImage& source) const;
    const wxString& GetFileName() const { return fileName_; }
    // Address of the byte holding pixel x of stored line y; none when nothing is loaded or
    // the count pixels from there do not all lie inside the line.
    virtual const uint8_t* GetPixelPointer(int x, int y, int count) const = 0;

protected:
    virtual bool Load() = 0;
    virtual void DropPixels() = 0;
    // Whether decoded pixels agree with the description the source read before.
    bool AgreesWithDescription(int width, int height, PixelFormat format) const;

    wxString fileName_;
    wxString formatName_;
    SourceFileStamp stamp_;
    bool loaded_ = false;

private:
    int expectedWidth_ = 0;
    int expectedHeight_ = 0;
    PixelFormat expectedFormat_ = 0;
};

// A whole decoded image, shared with the cache of loaded images.
class IxaImageInfo : public SourceImageInfo {
public:
    const uint8_t* GetPixelPointer(int x, int y, int count) const override;

protected:
    bool Load() override;
    void DropPixels() override { image_ = nullptr; }

private:
    const IxaImage* image_ = nullptr; // belongs to its entry of the loaded-image cache
};

// An image kept as separate line buffers, decoded anew when the record is reused.
class LineImageInfo : public SourceImageInfo {
public:
    const uint8_t* GetPixelPointer(int x, int y, int count) const override;

protected:
    bool Load() override;
    void DropPixels() override { image_.reset(); }

private:
    std::unique_ptr<LineImage> image_;
};

// The decoded pixels of the current source, held in a ring of records (one here).
class ImageCache : public Cache {
public:
    ~ImageCache() override;

    // Makes the source current, loading its pixels unless they are held (always when
    // forced); the line cache is set up for it. False when the pixels cannot be loaded.
    bool Select(const SourceImage& source, bool force);
    // Address of the byte holding pixel x of stored line y of the current record.
    const uint8_t* GetPixelPointer(int x, int y, int count) const;
    // Whether the current record holds the pixels of the source as it is described.
    bool HoldsPixelsOf(const SourceImage& source) const;
    int GetCount() const override { return 1; }

protected:
    explicit ImageCache(std::unique_ptr<SourceImageInfo> record);

private:
    std::unique_ptr<SourceImageInfo> record_;
};

class IxaImageCache : public ImageCache {
public:
    IxaImageCache();
};

class LineImageCache : public ImageCache {
public:
    LineImageCache();
};

IxaImageCache& TheIxaImageCache();
LineImageCache& TheLineImageCache();

// Images of 32 MiB or more uncompressed are kept as line buffers, others whole.
ImageCache* ChooseSourceCache(const SourceImage& source);
// The format name of a source that is no file: the export job's empty memory file.
constexpr const char* kExportFormatName = "export";
// A new empty memory file for the export format name, else the file opened for reading;
// none when that fails.
IxaFilePtr OpenSourceFile(const wxString& path, const wxString& formatName);
// The same, with an error in the log when nothing or no file is there (SourcePathProblem).
IxaFilePtr OpenSourceFileSayingWhyNot(const wxString& path, const wxString& formatName);
