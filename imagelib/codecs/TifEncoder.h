#pragma once

#include "imagelib/codecs/FormatEncoder.h"

#include <cstdint>
#include <vector>

struct tiff;

// Writes TIFF files through libtiff on the codec's stream: gray, RGB, RGB with alpha and
// CMYK in 8 and 16 bits, with resolution, ICC profile, Photoshop resources, Exif and IPTC.
class TifEncoder : public FormatEncoder {
public:
    TifEncoder();
    ~TifEncoder() override;

    // Completes the directory, then appends the Exif directories and the IPTC block.
    bool Close() override;
    int GetFormatCount() const override;
    const PixelFormat* GetFormats() const override;
    bool SupportsLargeImages() const override { return true; }

protected:
    bool WriteHeader() override;
    bool DoWriteLine(const ImageLine& line) override;

private:
    bool WriteImageFields(PixelFormat format);
    bool SetExtraSamples();
    void AppendMetadata();

    tiff* tiff_ = nullptr;
    // The row as handed to libtiff, which may change the bytes it is given.
    std::vector<uint8_t> row_;
};

// The Compression field for the save setting, the pixel format and the image size.
uint16_t ChooseTiffCompression(int setting, PixelFormat format, uint32_t width, uint32_t height);
// Rows in each strip: about 8 KiB of uncompressed rows, a multiple of 8 under JPEG.
uint32_t TiffRowsPerStrip(PixelFormat format, uint32_t width, uint16_t compression);
// Puts the output's resolution into every ResolutionInfo resource of a Photoshop block.
void PatchPhotoshopResolution(std::vector<uint8_t>& block, double resolutionX, double resolutionY);
