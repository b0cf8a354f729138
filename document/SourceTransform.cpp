/*
 * Keeps the user's crop both as fractions of the stored image and in pixels, along with a mirror
 * flag and a rotation snapped to quarter turns. From these it derives the orientation code, the
 * output size and a hash. ResetForImage must supply the image size before SetCrop, because the
 * pixel crop is computed from it; with no size the pixel crop is empty.
 */
#include "document/SourceTransform.h"

#include "imagelib/BitRotation.h"
#include "imagelib/Hash.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kQuarterTurnDegrees = 90.0f;
constexpr uint32_t kHashOffset = 666;
constexpr unsigned kHashRotation = 11;

// Truncates toward zero, saturating outside the int range; NaN gives 0.
int TruncateToInt(float value) {
    // NaN is the only value not equal to itself.
    if (!(value == value))
        return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// One edge of the crop in pixels: the start rounded into the image, the length rounded and
// then kept inside the image from that start, and at least one pixel. Rounding start and
// length separately could otherwise reach one pixel past the edge.
void CropAxisToPixels(float start, float length, int size, int& pixelStart, int& pixelLength) {
    if (size <= 0) {
        pixelStart = 0;
        pixelLength = 0;
        return;
    }
    // For example a start of 0.25 and a length of 0.8 on 100 pixels give a start of 25 and a
    // length of 80, which is cut to 75.
    const float sizeF = static_cast<float>(static_cast<unsigned>(size));
    pixelStart = std::clamp(TruncateToInt(start * sizeF + 0.5f), 0, size - 1);
    pixelLength = std::clamp(TruncateToInt(length * sizeF + 0.5f), 1, size - pixelStart);
}

int SnapQuarterTurns(float degrees) {
    // Rounds to the nearest quarter turn and wraps into 0 to 3: -90 gives -1, and -1 & 3 is 3, so
    // 270; 135 gives floor(2.0), which is 180.
    const double turns = std::floor(static_cast<double>(degrees) / kQuarterTurnDegrees + 0.5);
    if (!std::isfinite(turns))
        return 0;
    return static_cast<int>(static_cast<int64_t>(std::fmod(turns, 4.0)) & 3);
}

} // namespace

SourceTransform::SourceTransform() {
    Reset();
}

void SourceTransform::Reset() {
    crop_ = ImageRectF::FromRelative(IxaRectF(0.0f, 0.0f, 1.0f, 1.0f));
    // The crop spans the whole image but is not marked valid, so the command line text leaves it
    // out.
    crop_.valid = false;
    pixelCrop_ = IxaRect(0, 0, 0, 0);
    flip_ = false;
    rotation_ = 0.0f;
    imageWidth_ = 0;
    imageHeight_ = 0;
}

void SourceTransform::ResetForImage(int imageWidth, int imageHeight) {
    Reset();
    imageWidth_ = imageWidth;
    imageHeight_ = imageHeight;
    pixelCrop_ = IxaRect(0, 0, imageWidth, imageHeight);
}

void SourceTransform::SetCrop(const ImageRectF& crop) {
    crop_.rect = crop.rect;
    crop_.valid = true;
    UpdatePixelCrop();
}

void SourceTransform::UpdatePixelCrop() {
    const IxaRectF& r = crop_.rect;
    CropAxisToPixels(r.x, r.width, imageWidth_, pixelCrop_.x, pixelCrop_.width);
    CropAxisToPixels(r.y, r.height, imageHeight_, pixelCrop_.y, pixelCrop_.height);
}

void SourceTransform::SetOrientation(float degrees, bool flip) {
    // The stored rotation is always a multiple of 90 from 0 to 270.
    rotation_ = static_cast<float>(SnapQuarterTurns(degrees)) * kQuarterTurnDegrees;
    flip_ = flip;
}

void SourceTransform::Rotate(float degrees) {
    // Turns add up: 270 followed by 180 gives 450, which snaps to 90.
    SetOrientation(rotation_ + degrees, flip_);
}

int SourceTransform::GetQuarterTurns() const {
    return SnapQuarterTurns(rotation_);
}

Orientation SourceTransform::GetOrientation() const {
    constexpr int kMirroredRows = 4;
    // Quarter turns give 0 to 3 and a mirror adds 4, so each of the eight combinations has its own
    // code.
    return GetQuarterTurns() + (flip_ ? kMirroredRows : 0);
}

void SourceTransform::GetOutputSize(int& width, int& height) const {
    width = pixelCrop_.width;
    height = pixelCrop_.height;
    if (GetQuarterTurns() % 2 != 0)
        std::swap(width, height);
}

uint32_t SourceTransform::GetHash() const {
    // The crop is not part of the key. The rotation is hashed as its float bytes, which stays
    // consistent because the value is always snapped.
    const uint32_t rotationHash = HashBytes(&rotation_, sizeof(rotation_));
    const uint8_t flipByte = flip_ ? 1 : 0;
    const uint32_t flipHash = HashBytes(&flipByte, sizeof(flipByte));
    const uint32_t mixed = flipHash ^ (RotateLeft32(rotationHash, kHashRotation) + kHashOffset);
    return RotateLeft32(mixed, kHashRotation) + kHashOffset;
}
