#pragma once

// What the navigator draws from in this program: a document's source image with its crop,
// turns and mirror, read through the line cache.

#include "framework/twNavSourceImage.h"

class SourceImage;

class amNavSourceImage : public twNavSourceImage {
public:
    // The source is not owned and must outlive this object and its clones.
    explicit amNavSourceImage(SourceImage* source);

    const SourceImage* GetSourceImage() const { return source_; }

    std::unique_ptr<twNavSourceImage> Clone() const override;
    // The source exists and is open.
    bool IsValid() const override;
    // The size after crop and turns.
    int Width() const override;
    int Height() const override;
    PixelFormat GetPixelFormat() const override;
    void DrawRect(const IxaRect& source, IxaImage& destination, int x, int y,
                  DrawFlags flags) const override;
    // Nearest-neighbour: cheap enough for thumbnails and the quick view.
    void StretchDrawRect(const IxaRectF& source, IxaImage& destination, int x, int y, int width,
                         int height, DrawFlags flags) const override;
    // A reduction goes through a small intermediate image (see PlanQuickViewIntermediate).
    void StretchDraw(IxaImage& destination, int x, int y, int width, int height,
                     DrawFlags flags) const override;
    // Loads the source's pixels in that line format.
    bool SupportsFormat(PixelFormat format) const override;

private:
    SourceImage* source_;
};

// How a source of width x height reaches a smaller quick view: through an intermediate of
// the given size, filled by an unscaled copy or else by a scaled copy of the whole source.
struct QuickViewIntermediate {
    int width;
    int height;
    bool scaled;
};
QuickViewIntermediate PlanQuickViewIntermediate(int sourceWidth, int sourceHeight);
