#pragma once

// An image file as the program's decoders read it, as RGB rows, and how far it is from a source
// enlarged by a whole factor with the nearest neighbour, where every source pixel becomes a
// square block of that many pixels a side.

#include "imagelib/FileSys.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/FormatDecoder.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/ImageLine.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

struct RgbPixels {
    bool ok = false;
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> rgb;
};

inline RgbPixels ReadRgbPixels(const std::string& path) {
    RgbPixels image;
    std::unique_ptr<FileSys> disk = CreateDiskFileSys();
    IxaFilePtr file = disk->OpenRead(path.c_str());
    if (!file)
        return image;
    std::unique_ptr<FormatDecoder> decoder = CreateDecoderByProbing(file.get());
    if (!decoder || !decoder->Begin())
        return image;
    image.width = decoder->GetImageInfo()->GetWidth();
    image.height = decoder->GetImageInfo()->GetHeight();
    ImageLine line(static_cast<int>(image.width), PF_RGB_24, nullptr, nullptr);
    image.ok = line.GetData() != nullptr;
    for (unsigned y = 0; y < image.height && image.ok; ++y) {
        image.ok = decoder->ReadLine(line);
        if (image.ok)
            image.rgb.insert(image.rgb.end(), line.GetData(), line.GetData() + 3 * image.width);
    }
    DeleteFormatDecoder(decoder);
    return image;
}

// The mean difference per channel between the image and the source enlarged `factor` times by
// the nearest neighbour; -1 when the image cannot be that enlargement by its size.
inline double MeanDifferenceFromEnlarged(const RgbPixels& image, const RgbPixels& source,
                                         unsigned factor) {
    if (!image.ok || !source.ok || image.width != source.width * factor ||
        image.height != source.height * factor)
        return -1.0;
    double sum = 0.0;
    for (unsigned y = 0; y < image.height; ++y) {
        for (unsigned x = 0; x < image.width; ++x) {
            const size_t got = (static_cast<size_t>(y) * image.width + x) * 3;
            const size_t want = (static_cast<size_t>(y / factor) * source.width + x / factor) * 3;
            for (unsigned c = 0; c < 3; ++c)
                sum += std::abs(static_cast<int>(image.rgb[got + c]) -
                                static_cast<int>(source.rgb[want + c]));
        }
    }
    return sum / (static_cast<double>(image.width) * image.height * 3);
}
