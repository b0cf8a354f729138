/*
 * Forwards every query and drawing call to the borrowed image; with no image it reports a size of
 * 0 by 0 and the default pixel format, and draws nothing. DrawWhole goes through the virtual
 * DrawRect, Width and Height, so a subclass that overrides them changes what DrawWhole draws
 * without overriding it.
 */
#include "framework/twNavSourceImage.h"

#include "imagelib/IxaImage.h"
#include "imagelib/IxaRect.h"

std::unique_ptr<twNavSourceImage> twNavSourceImage::Clone() const {
    return std::make_unique<twNavSourceImage>(image_);
}

bool twNavSourceImage::IsValid() const {
    // Only the width is checked, so an attached image whose width is 0 counts as no image.
    return image_ != nullptr && image_->GetWidth() != 0;
}

int twNavSourceImage::Width() const {
    return image_ != nullptr ? image_->GetWidth() : 0;
}

int twNavSourceImage::Height() const {
    return image_ != nullptr ? image_->GetHeight() : 0;
}

PixelFormat twNavSourceImage::GetPixelFormat() const {
    return image_ != nullptr ? image_->GetPixelFormat() : kDefaultPixelFormat;
}

void twNavSourceImage::DrawRect(const IxaRect& source, IxaImage& destination, int x, int y,
                                DrawFlags flags) const {
    if (image_ != nullptr)
        image_->DrawRect(source, destination, x, y, flags);
}

void twNavSourceImage::StretchDrawRect(const IxaRectF& source, IxaImage& destination, int x, int y,
                                       int width, int height, DrawFlags flags) const {
    if (image_ != nullptr)
        image_->StretchDrawRect(source, destination, x, y, width, height, flags);
}

void twNavSourceImage::StretchDraw(IxaImage& destination, int x, int y, int width, int height,
                                   DrawFlags flags) const {
    if (image_ != nullptr)
        image_->StretchDraw(destination, x, y, width, height, flags);
}

void twNavSourceImage::DrawWhole(IxaImage& destination, int x, int y, DrawFlags flags) const {
    // With no image the rectangle is 0 by 0, and DrawRect does nothing anyway.
    DrawRect(IxaRect(0, 0, Width(), Height()), destination, x, y, flags);
}
