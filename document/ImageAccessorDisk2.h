#pragma once

#include "imagelib/ImageAccessorBase.h"

class ResizeSaveBase;
class SourceImage;

// The save job's rows: reads the document's transformed source through the line cache
// (mirrored vertically when the encoder stores rows bottom-up, so that rows handed over in
// increasing order land right), and writes finished rows straight into the encoder.
class ImageAccessorDisk2 : public ImageAccessorBase {
public:
    // The source must be loaded: its line format becomes the accessor's.
    ImageAccessorDisk2(ResizeSaveBase& job, SourceImage& source);

    int GetWidth() const override;
    int GetHeight() const override;
    void WriteRow(int x, int count, int y, const std::uint16_t* channels) override;

protected:
    void ReadRowRaw(int x, int count, int y, std::uint16_t* channels) override;

private:
    ResizeSaveBase& job_;
    SourceImage& source_;
};
