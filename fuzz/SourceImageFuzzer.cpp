// A whole image loaded as a document loads its source: description, metadata, the user's
// crop and orientation, the pixels in the chosen line format, then every output line.
// Input: a byte of orientation, four bytes of crop, a byte choosing the line format, the file.

#include "FuzzSupport.h"

#include "document/ImageCache.h"
#include "document/ImageLoading.h"
#include "document/LoadedImageCache.h"
#include "document/SourceImage.h"
#include "framework/ImageRectF.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr size_t kControlBytes = 6;
constexpr PixelFormat kLineFormats[] = {PF_RGB_24, PF_ARGB_32, PF_GRAY_8, PF_ARGB_64};

float Fraction(uint8_t byte) {
    return static_cast<float>(byte) / 255.0f;
}

void LoadAndReadLines(const std::string& path, const uint8_t* control) {
    SourceImage source = OpenSourceImage(wxString::FromUTF8(path), "");
    if (!source.IsOpen())
        return;
    const uint64_t pixels = uint64_t(source.GetImageWidth()) * uint64_t(source.GetImageHeight());
    if (pixels == 0 || pixels > kMaxFuzzPixels)
        return;
    ImageInfo info;
    source.GetFullInfo(info);
    SourceTransform& transform = source.GetTransform();
    if (control[1] != 0 || control[2] != 0 || control[3] != 255 || control[4] != 255)
        transform.SetCrop(
            ImageRectF::FromRelative(IxaRectF(Fraction(control[1]), Fraction(control[2]),
                                              Fraction(control[3]), Fraction(control[4]))));
    transform.SetOrientation(static_cast<float>((control[0] & 3) * 90), (control[0] & 4) != 0);
    const PixelFormat lineFormat = kLineFormats[control[5] % std::size(kLineFormats)];
    if (!source.Load(lineFormat))
        return;
    int width = 0;
    int height = 0;
    source.GetOutputSize(width, height);
    for (int y = 0; y < height; ++y)
        source.GetLinePixels(0, y, width);
}

} // namespace

void PrepareFuzzTarget() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kControlBytes)
        return 0;
    const std::string path = WriteFuzzFile(data + kControlBytes, size - kControlBytes, "source");
    if (path.empty())
        return 0;
    LoadAndReadLines(path, data);
    TheLoadedImageCache().Clear();
    std::remove(path.c_str());
    return 0;
}
