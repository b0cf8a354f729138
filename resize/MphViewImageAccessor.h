#pragma once

#include "resize/ImageAccessor.h"

#include <cstdint>
#include <memory>

class FilterVeltraneXl;
class ImageAccessorBase;
class UnsharpMaskPostProcess;

// Shows a job's accessor of 16-bit channels to the Veltrane XL core as an image in an 8-bit view
// format of the same colour model, with edge pixels repeated. Written rows go back through
// optional noise and the unsharp-mask stage, and each written row is reported to the method.
class MphViewImageAccessor : public ImageAccessor {
public:
    explicit MphViewImageAccessor(ImageAccessorBase& base);
    ~MphViewImageAccessor() override;

    // The 8-bit format the view uses for a format of the base accessor.
    static PixelFormat ViewFormatFor(PixelFormat baseFormat);
    // False once a row buffer could not be allocated: the view then reads zeros and writes
    // nothing, and the run must stop.
    bool IsUsable() const { return !failed_; }
    // Makes room for written rows of count pixels, which may be wider than the base accessor;
    // false when memory runs out.
    bool ReserveRow(int count);

    void SetRowWrittenHook(FilterVeltraneXl* method) { rowWrittenHook_ = method; }
    void SetUnsharpMask(UnsharpMaskPostProcess* stage) { unsharpMask_ = stage; }
    // Adds the noise table's offsets, scaled by amplitude / 65536, to every written channel.
    void SetNoise(int32_t amplitude);

    int GetWidth() const override;
    int GetHeight() const override;

protected:
    void ReadRaw(int x, int y, int count, uint8_t* out) override;
    void WriteRaw(int x, int y, int count, const uint8_t* pixels) override;

private:
    void AddNoise(int x, int y, int count, const uint8_t* pixels, uint8_t* out) const;

    ImageAccessorBase& base_;
    // The layout of the base accessor's rows of 16-bit channels.
    PixelFormat baseFormat16_;
    // Both buffers hold a whole row of the base accessor from the start, so reads never
    // allocate; a destination wider than the base grows them on its first write.
    std::unique_ptr<uint16_t[]> conversion_;
    FilterVeltraneXl* rowWrittenHook_ = nullptr;
    UnsharpMaskPostProcess* unsharpMask_ = nullptr;
    bool noiseOn_ = false;
    std::unique_ptr<uint8_t[]> noiseRow_;
    int32_t noiseAmplitude_ = 0;
    int rowPixels_ = 0;
    bool failed_ = false;
};
