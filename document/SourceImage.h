#pragma once

#include "document/LineCache.h"
#include "document/SourceTransform.h"
#include "imagelib/DrawFlags.h"
#include "imagelib/IxaRect.h"
#include "imagelib/codecs/ImageInfo.h"

#include <wx/string.h>

#include <cstdint>

class ImageCache;
class IxaImage;

// A document's view of its source file: the file's description, the user's crop, mirror and
// quarter turns, the cache holding the decoded pixels, and the format in which lines are
// delivered. Everything downstream sees only the output image, read line by line through the
// line cache.
class SourceImage : public TransformedLineSource {
public:
    SourceImage();
    SourceImage(const SourceImage& other);
    // Copies everything only when the paths differ; an equal path leaves this one unchanged.
    SourceImage& operator=(const SourceImage& other);
    ~SourceImage() override;

    // The record that stands for every failed open.
    static const SourceImage& Empty();

    bool IsOpen() const { return !path_.empty(); }
    const wxString& GetPath() const { return path_; }
    const wxString& GetFormatName() const { return formatName_; }
    // Before a description is read: the file and the codec to read it with (empty: by
    // content; "export": an empty memory file).
    void SetFile(const wxString& path, const wxString& formatName);

    // Reads the description (size, resolution, format; resets the transform) or, with
    // description false, adds the metadata.
    bool ReadHeader(bool description);

    int GetImageWidth() const;
    int GetImageHeight() const;
    // The format of the delivered information: paletted files already count as 24-bit.
    PixelFormat GetPixelFormat() const;
    PixelFormat GetFilePixelFormat() const { return filePixelFormat_; }
    // The cropped and turned size; 0 x 0 when not open.
    void GetOutputSize(int& width, int& height) const override;
    // The information with the output size in place of the stored size.
    void GetInfo(ImageInfo& info) const;
    // GetInfo after reading the metadata when it was not read yet.
    void GetFullInfo(ImageInfo& info);
    // Bytes of the file; 0 when it cannot be read.
    int64_t GetFileSize();

    SourceTransform& GetTransform() { return transform_; }
    const SourceTransform& GetTransform() const { return transform_; }
    ImageCache* GetImageCache() const { return imageCache_; }
    void SetImageCache(ImageCache* cache) { imageCache_ = cache; }

    PixelFormat GetLinePixelFormat() const override { return linePixelFormat_; }
    // A new line format reconfigures the line cache for this source.
    void SetLinePixelFormat(PixelFormat format);
    // Makes this the current source and its pixels available; whoever reads lines calls it
    // first. False when not open or the pixels cannot be loaded.
    bool Load(PixelFormat lineFormat);
    // Loads again even when the pixels are held.
    bool Reload(PixelFormat lineFormat);

    // count pixels of output line y from output column x, in the line format; valid until
    // the next request. None outside the output image or when nothing is loaded.
    const uint8_t* GetLinePixels(int x, int y, int count) const;
    void GetTransformedLine(int x, int y, int count, uint8_t* out) const override;
    // This source with its crop and orientation.
    LineCacheOwner GetLineCacheOwner() const override;

    // Copies a rectangle of output pixels into an image at (x, y), clipped to both.
    void CopyRegion(const IxaRect& rect, IxaImage& destination, int x, int y,
                    DrawFlags flags) const;
    // Nearest-neighbour copy of an area of output pixels into a destination rectangle, for
    // thumbnails; 24- and 32-bit line formats only.
    void SampleNearest(const IxaRectF& source, IxaImage& destination, int x, int y, int width,
                       int height, DrawFlags flags) const;

private:
    bool SelectPixels(PixelFormat lineFormat, bool force);
    void ReadStoredSpan(int column, int row, int count, uint8_t* out) const;
    void ReadStoredPixels(int orientation, int x, int y, int count, uint8_t* out) const;

    wxString path_;
    SourceTransform transform_;
    ImageCache* imageCache_ = nullptr;
    ImageInfo info_;
    PixelFormat filePixelFormat_ = 0;
    PixelFormat linePixelFormat_ = 0;
    int64_t fileSize_ = -1;
    bool descriptionRead_ = false;
    bool metadataRead_ = false;
    wxString formatName_;
};
