/*
 * Wraps a SourceImage, not owned, as the navigator's drawing source. Size, format and pixels come
 * from the source, and without one each call draws nothing or returns zero. StretchDraw carries
 * the only logic of its own. An enlargement samples the whole source directly. A reduction first
 * copies the source into an intermediate no larger than 1200 x 800, which that image then scales
 * down to the destination.
 */
#include "app/amNavSourceImage.h"

#include "document/SourceImage.h"
#include "imagelib/IxaImage.h"
#include "imagelib/IxaRect.h"

#include <algorithm>

namespace {
// The transformed source is expensive to read: a quick view never reads more of it than this.
constexpr int kMaxIntermediateWidth = 1200;
constexpr int kMaxIntermediateHeight = 800;
} // namespace

QuickViewIntermediate PlanQuickViewIntermediate(int sourceWidth, int sourceHeight) {
    // For example, 1000 x 700 fits and takes an unscaled copy, while 3000 x 700 becomes 1200 x
    // 700, scaled. Each side is capped on its own, so the aspect may change.
    if (sourceWidth <= kMaxIntermediateWidth && sourceHeight <= kMaxIntermediateHeight)
        return {sourceWidth, sourceHeight, false};
    return {std::min(sourceWidth, kMaxIntermediateWidth),
            std::min(sourceHeight, kMaxIntermediateHeight), true};
}

amNavSourceImage::amNavSourceImage(SourceImage* source) : source_(source) {}

std::unique_ptr<twNavSourceImage> amNavSourceImage::Clone() const {
    // The clone holds the same source pointer.
    return std::make_unique<amNavSourceImage>(source_);
}

bool amNavSourceImage::IsValid() const {
    return source_ != nullptr && source_->IsOpen();
}

int amNavSourceImage::Width() const {
    int width = 0;
    // Width and Height each ask the source for both sides and keep one; 0 without a source.
    int height = 0;
    if (source_ != nullptr)
        source_->GetOutputSize(width, height);
    return width;
}

int amNavSourceImage::Height() const {
    int width = 0;
    int height = 0;
    if (source_ != nullptr)
        source_->GetOutputSize(width, height);
    return height;
}

PixelFormat amNavSourceImage::GetPixelFormat() const {
    return source_ != nullptr ? source_->GetPixelFormat() : 0;
}

void amNavSourceImage::DrawRect(const IxaRect& source, IxaImage& destination, int x, int y,
                                DrawFlags flags) const {
    if (source_ != nullptr)
        source_->CopyRegion(source, destination, x, y, flags);
}

void amNavSourceImage::StretchDrawRect(const IxaRectF& source, IxaImage& destination, int x, int y,
                                       int width, int height, DrawFlags flags) const {
    if (source_ != nullptr)
        source_->SampleNearest(source, destination, x, y, width, height, flags);
}

void amNavSourceImage::StretchDraw(IxaImage& destination, int x, int y, int width, int height,
                                   DrawFlags flags) const {
    const int sourceWidth = Width();
    const int sourceHeight = Height();
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return;
    const IxaRectF whole(0.0f, 0.0f, static_cast<float>(sourceWidth),
                         static_cast<float>(sourceHeight));
    // Only when both sides grow or stay equal; a reduction on either side takes the intermediate
    // path.
    if (width >= sourceWidth && height >= sourceHeight) {
        StretchDrawRect(whole, destination, x, y, width, height, flags);
        return;
    }
    const QuickViewIntermediate plan = PlanQuickViewIntermediate(sourceWidth, sourceHeight);
    IxaImage intermediate(plan.width, plan.height, destination.GetPixelFormat());
    // An intermediate that could not be made means nothing is drawn.
    if (intermediate.IsEmpty())
        return;
    if (plan.scaled)
        StretchDrawRect(whole, intermediate, 0, 0, plan.width, plan.height, 0);
    else
        DrawRect(IxaRect(0, 0, sourceWidth, sourceHeight), intermediate, 0, 0, 0);
    intermediate.StretchDraw(destination, x, y, width, height, flags);
}

bool amNavSourceImage::SupportsFormat(PixelFormat format) const {
    // Support is asked for by loading the source in that format; the load's result is the answer.
    return source_ != nullptr && source_->Load(format);
}
