#pragma once

#include "imagelib/codecs/FormatBase.h"
#include "imagelib/codecs/ImageLine.h"

#include <memory>
#include <optional>
#include <vector>

// Reads one file: the header first, then the image row by row in any pixel
// format the caller asks for.
class FormatDecoder : public FormatBase {
public:
    ~FormatDecoder() override;

    // Reads the header (level 3) and prepares row delivery; on failure ends the decoder.
    bool Begin();
    // The next row, converted into the line's format; false after the last row.
    bool ReadLine(ImageLine& line);
    void End();
    // Checks the signature silently and leaves the stream where it was.
    bool Probe();

    // True when rows can be read in any order.
    virtual bool IsRandomAccess() const { return false; }
    // Fills the image information up to the level; the stream is read from where it stands.
    virtual bool ReadHeader(int level) = 0;
    virtual bool Start() { return true; }
    // Reads the row of that index into a line of the decoder's own pixel format.
    virtual bool ReadLineAt(int index, ImageLine& line) = 0;
    virtual bool ReadNextLine(ImageLine& line);

    // Gives the decoder a fresh image information to fill.
    void CreateImageInfo();

protected:
    // The formats fill the image information through this.
    void SetImageInfo(uint32_t width, uint32_t height, PixelFormat format, double resolutionX,
                      double resolutionY);

private:
    // Fills the line from the native line's palette indices; false where it cannot.
    bool LookUpPaletteRow(ImageLine& line);

    std::unique_ptr<ImageLine> nativeLine_;
    // The native line's palette as ARGB values, made once: every row is converted through it.
    std::vector<uint32_t> nativePalette_;
    // Its colours in the format rows were last asked for, where that format allows it.
    std::vector<uint8_t> paletteColours_;
    std::optional<PixelFormat> paletteColoursFormat_;
};

// Ends and deletes a decoder and nulls the pointer; nothing for null.
void DeleteFormatDecoder(std::unique_ptr<FormatDecoder>& decoder);
