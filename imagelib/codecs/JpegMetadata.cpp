#include "imagelib/codecs/JpegMetadata.h"

#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/MakerNote.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"

#include <ctime>

namespace {
constexpr const char* kDigitizationDateKey = "Iptc.Application2.DigitizationDate";

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
    return text;
}
} // namespace

void WriteJpegMetadata(const char* path, const ImageInfo& info) {
    const twMetadata* source = info.GetMetadata();
    const bool dateNeeded =
        info.GetPixelFormat() == PF_CMYK_32 && (source == nullptr || !source->HasIptc());
    const bool carried = source != nullptr && (source->HasExif() || source->HasIptc());
    if (!carried && !dateNeeded) {
        return;
    }
    try {
        twExivData data;
        if (carried && source->GetData() != nullptr) {
            data = *source->GetData();
        }
        KeepOnlyRawMakerNote(data.exif);
        if (dateNeeded) {
            data.iptc[kDigitizationDateKey] = Today();
        }
        twExiv metadata(data);
        metadata.UpdateForImage(info);
        metadata.WriteToFile(path);
    } catch (const Exiv2::AnyError&) {
        // The image is complete without its metadata.
    } catch (const std::exception&) {
    }
}
