#include "document/LineConversion.h"

#include "imagelib/PixelRows.h"

#include <lcms2.h>

#include <cstring>

namespace {

// Intent 0 with "no cache" and "high-resolution precalculation"; the null-transform flag is
// what makes Little CMS 2 accept a transform without profiles: it only unpacks to 16-bit
// channels and packs again, rounding 16 to 8 bits as (v x 65281 + 2^23) >> 24 and copying
// gray into all three colour channels.
constexpr cmsUInt32Number kLineTransformFlags =
    cmsFLAGS_NOCACHE | cmsFLAGS_HIGHRESPRECALC | cmsFLAGS_NULLTRANSFORM;

// The last transform made, reused while the same two pixel types are asked for.
struct CachedTransform {
    cmsHTRANSFORM transform = nullptr;
    uint32_t inputType = 0;
    uint32_t outputType = 0;

    ~CachedTransform() { Free(); }
    void Free() {
        if (transform != nullptr)
            cmsDeleteTransform(transform);
        transform = nullptr;
        inputType = 0;
        outputType = 0;
    }
};

CachedTransform& TheCachedTransform() {
    static CachedTransform cached;
    return cached;
}

cmsHTRANSFORM TransformFor(uint32_t inputType, uint32_t outputType) {
    CachedTransform& cached = TheCachedTransform();
    if (cached.transform != nullptr && cached.inputType == inputType &&
        cached.outputType == outputType)
        return cached.transform;
    cached.Free();
    cached.transform =
        cmsCreateTransform(nullptr, inputType, nullptr, outputType, 0, kLineTransformFlags);
    if (cached.transform != nullptr) {
        cached.inputType = inputType;
        cached.outputType = outputType;
    }
    return cached.transform;
}

} // namespace

uint32_t LcmsFormatOf(PixelFormat format) {
    switch (format) {
    case PF_GRAY_8:
        return TYPE_GRAY_8;
    case PF_BGR_24:
        return TYPE_RGB_8;
    case PF_RGB_24:
        return TYPE_BGR_8;
    case PF_BGR_48:
        return TYPE_RGB_16;
    case PF_RGB_48:
        return TYPE_BGR_16;
    default:
        return 0;
    }
}

void ConvertLineFormat(const void* source, PixelFormat sourceFormat, int width,
                       PixelFormat targetFormat, void* out) {
    if (source == nullptr || out == nullptr || width <= 0)
        return;
    if (sourceFormat == targetFormat) {
        const int64_t bytes = GetRowBytes(width, sourceFormat);
        if (bytes > 0)
            std::memmove(out, source, static_cast<size_t>(bytes));
        return;
    }
    const uint32_t inputType = LcmsFormatOf(sourceFormat);
    const uint32_t outputType = LcmsFormatOf(targetFormat);
    if (inputType == 0 || outputType == 0) {
        ConvertPixelRow(source, out, sourceFormat, targetFormat, width, nullptr);
        return;
    }
    cmsHTRANSFORM transform = TransformFor(inputType, outputType);
    if (transform == nullptr) {
        ConvertPixelRow(source, out, sourceFormat, targetFormat, width, nullptr);
        return;
    }
    cmsDoTransform(transform, source, out, static_cast<cmsUInt32Number>(width));
}

void FreeLineConversionTransform() {
    TheCachedTransform().Free();
}
