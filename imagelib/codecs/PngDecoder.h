#pragma once

#include "imagelib/codecs/FormatDecoder.h"
#include "imagelib/codecs/PngLibrary.h"

#include <cstdint>
#include <memory>
#include <string>

// Reads PNG files through libpng on the codec's own stream: gray, RGB and RGBA
// at 8 and 16 bits, palettes expanded to RGB, the ICC profile and the
// resolution. Interlaced files are decoded whole when row delivery is prepared;
// the others row by row, in file order.
class PngDecoder : public FormatDecoder {
public:
    PngDecoder();
    ~PngDecoder() override;

    bool Close() override;
    // Level 0 checks the signature, levels 1 and 2 the description; level 3 also
    // prepares the rows.
    bool ReadHeader(int level) override;
    bool ReadLineAt(int index, ImageLine& line) override;

private:
    bool ReadSignature();
    bool ChunksBeforeTheImageFit();
    bool ReadDescription(int level);
    // The pixel format delivered, with the library's transforms set for it; 0 when none fits.
    PixelFormat SetupTransforms();
    void ReadIccProfile();
    void ReadResolution(double& horizontal, double& vertical) const;
    bool FileCanHoldRows();
    bool PrepareRows();
    void DestroyLibraryState();

    static void ErrorCallback(png_structp png, png_const_charp text);
    static void ReadCallback(png_structp png, png_bytep data, size_t length);

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    size_t rowBytes_ = 0;
    uint32_t rowsRead_ = 0;
    // The words of the library's last error, which leaves it by an exception without them.
    std::string libraryError_;
    // Only for interlaced files: the whole image and the row pointers into it.
    std::unique_ptr<uint8_t[]> image_;
    std::unique_ptr<png_bytep[]> rows_;
};
