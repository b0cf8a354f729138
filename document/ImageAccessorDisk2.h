#pragma once

#include "imagelib/ImageAccessorBase.h"

class ResizeBase;
class ResizeSaveBase;
class SourceImage;

// A resize job's rows from the document's transformed source, read through the line cache.
// Over a save job it also writes finished rows straight into the job's encoder, and reads the
// source mirrored vertically when the encoder stores rows bottom-up, so that rows handed over
// in increasing order land right. Over any other job (the preview, whose destination is an
// image in memory) it only reads, top-down, and ignores writes.
class ImageAccessorDisk2 : public ImageAccessorBase {
public:
    // The source must be loaded: its line format becomes the accessor's.
    ImageAccessorDisk2(ResizeBase& job, SourceImage& source);
    ImageAccessorDisk2(ResizeSaveBase& job, SourceImage& source);

    int GetWidth() const override;
    int GetHeight() const override;
    void WriteRow(int x, int count, int y, const std::uint16_t* channels) override;

protected:
    void ReadRowRaw(int x, int count, int y, std::uint16_t* channels) override;

private:
    ImageAccessorDisk2(ResizeBase& job, ResizeSaveBase* saveJob, SourceImage& source);

    ResizeSaveBase* saveJob_; // null for a job that writes no file
    SourceImage& source_;
};
