#pragma once

// What the image navigator draws from: an image it borrows. A product draws from its own
// source instead by overriding the drawing operations.

#include "imagelib/DrawFlags.h"
#include "imagelib/PixelFormat.h"

#include <memory>

class IxaImage;
struct IxaRect;
struct IxaRectF;

class twNavSourceImage {
public:
    explicit twNavSourceImage(const IxaImage* image = nullptr) : image_(image) {}
    virtual ~twNavSourceImage() = default;

    // A new source over the same image; the pixels are not copied.
    virtual std::unique_ptr<twNavSourceImage> Clone() const;
    // An image is attached and its width is not 0.
    virtual bool IsValid() const;
    virtual int Width() const;
    virtual int Height() const;
    virtual PixelFormat GetPixelFormat() const;
    // Unscaled copy of a source rectangle to (x, y) of the destination.
    virtual void DrawRect(const IxaRect& source, IxaImage& destination, int x, int y,
                          DrawFlags flags) const;
    // Scaled copy of a float source rectangle into a destination rectangle.
    virtual void StretchDrawRect(const IxaRectF& source, IxaImage& destination, int x, int y,
                                 int width, int height, DrawFlags flags) const;
    // The whole source scaled into a destination rectangle.
    virtual void StretchDraw(IxaImage& destination, int x, int y, int width, int height,
                             DrawFlags flags) const;
    virtual void SetHint(int hint) { static_cast<void>(hint); }
    virtual bool SupportsFormat(PixelFormat format) const {
        static_cast<void>(format);
        return true;
    }

    // The whole source unscaled at (x, y).
    void DrawWhole(IxaImage& destination, int x, int y, DrawFlags flags) const;

protected:
    const IxaImage* GetImage() const { return image_; }

private:
    const IxaImage* image_;
};
