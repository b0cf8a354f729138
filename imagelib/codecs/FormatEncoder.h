#pragma once

#include "imagelib/codecs/FormatBase.h"
#include "imagelib/codecs/ImageLine.h"

// Writes one file: binds a new stream and an image description, chooses the
// nearest pixel format the file can store, then takes the image row by row.
class FormatEncoder : public FormatBase {
public:
    ~FormatEncoder() override;

    // Refuses sizes over 65500 pixels when the format has that limit (closing the
    // stream), then writes the header.
    bool Begin(IxaFile* stream, const ImageInfo& info);
    // Converts the row to the chosen format when needed; false after the last row
    // or once a write has failed.
    bool WriteLine(const ImageLine& line);
    // True while the next row to be written is the last one.
    bool IsLastLine() const;
    // Finishes the file and closes the stream; true when the file is complete.
    bool End();
    // The pixel format the rows are stored in, chosen by Begin.
    PixelFormat GetChosenFormat() const;

    // True when rows must be handed over bottom row first.
    virtual bool IsBottomUp() const { return false; }
    // The pixel formats the file can store, in order of preference.
    virtual int GetFormatCount() const = 0;
    virtual const PixelFormat* GetFormats() const = 0;
    // True when the format has no 65500-pixel limit.
    virtual bool SupportsLargeImages() const { return false; }

protected:
    virtual bool WriteHeader() = 0;
    virtual bool DoWriteLine(const ImageLine& line) = 0;
    PixelFormat ChooseOutputFormat(PixelFormat format) const;
    bool IsFailed() const { return GetState() == CODEC_FAILED; }
};

// The format of the list nearest to the source format (the source itself when listed).
PixelFormat ChoosePixelFormat(const PixelFormat* formats, int count, PixelFormat source);
