#pragma once

#include "imagelib/codecs/FormatEncoder.h"
#include "imagelib/codecs/PngLibrary.h"

// Writes PNG files through libpng: gray, RGB and RGBA at 8 and 16 bits per
// channel, the ICC profile with its name and the resolution, compressed with
// the level of the save settings.
class PngEncoder : public FormatEncoder {
public:
    PngEncoder();
    ~PngEncoder() override;

    // Releases the library; false when the file was not completed.
    bool Close() override;
    int GetFormatCount() const override;
    const PixelFormat* GetFormats() const override;
    bool SupportsLargeImages() const override { return true; }

protected:
    bool WriteHeader() override;
    bool DoWriteLine(const ImageLine& line) override;

private:
    bool WriteInfo();
    void DestroyLibraryState();

    static void ErrorCallback(png_structp png, png_const_charp text);
    static void WriteCallback(png_structp png, png_bytep data, size_t length);
    static void FlushCallback(png_structp png);

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    bool completed_ = false;
};
