#include "imagelib/codecs/ImagePalette.h"

namespace {
// The fourth byte of an entry is unused, not alpha: palette colours are opaque, and
// rows converted into formats with alpha must not come out transparent.
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;
} // namespace

ImagePalette::ImagePalette(int entryCount)
    : entryCount_(entryCount),
      entries_(static_cast<size_t>(entryCount) * static_cast<size_t>(kBytesPerEntry), 0) {}

void ImagePalette::SetEntry(int index, uint8_t red, uint8_t green, uint8_t blue) {
    uint8_t* entry = &entries_[static_cast<size_t>(index) * kBytesPerEntry];
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    entry[3] = 0;
}

std::vector<uint32_t> ImagePalette::ToArgbValues() const {
    std::vector<uint32_t> values(static_cast<size_t>(entryCount_));
    for (size_t i = 0; i < values.size(); ++i) {
        const uint8_t* entry = &entries_[i * kBytesPerEntry];
        values[i] = static_cast<uint32_t>(entry[0]) | (static_cast<uint32_t>(entry[1]) << 8) |
                    (static_cast<uint32_t>(entry[2]) << 16) | kOpaqueAlpha;
    }
    return values;
}
