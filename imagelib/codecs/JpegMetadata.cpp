#include "imagelib/codecs/JpegMetadata.h"

#include "imagelib/FileSys.h"
#include "imagelib/IxaFile.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/MakerNote.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"
#include "platform/PosixFile.h"

#include <ctime>
#include <string>
#include <vector>

namespace {
constexpr const char* kDigitizationDateKey = "Iptc.Application2.DigitizationDate";
constexpr int64_t kCopyChunkBytes = 1 << 20;
// Exiv2 keeps the image data after the metadata byte for byte; at most this much
// of it, at the file's end, shows whether a rewrite got all of it.
constexpr int64_t kComparedTailBytes = 64 * 1024;
constexpr uint8_t kMarkerStart = 0xFF;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr int64_t kFirstSegmentOffset = 2;

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
    return text;
}

// The bytes from the first start-of-scan marker to the end: the image data.
int64_t ImageDataLength(IxaFile& file) {
    const int64_t size = file.GetSize();
    int64_t at = kFirstSegmentOffset;
    uint8_t segment[4];
    while (at + 4 <= size && file.SeekChecked(at, kSeekFromStart) && file.ReadExact(segment, 4) &&
           segment[0] == kMarkerStart) {
        if (segment[1] == kStartOfScan) {
            return size - at;
        }
        at += 2 + ((static_cast<int64_t>(segment[2]) << 8) | segment[3]);
    }
    return -1;
}

// The last count bytes of a file, or none when they cannot be read.
std::vector<uint8_t> ReadTail(IxaFile& file, int64_t count) {
    const int64_t size = file.GetSize();
    std::vector<uint8_t> tail;
    if (count > 0 && count <= size && file.SeekChecked(size - count, kSeekFromStart)) {
        tail.resize(static_cast<size_t>(count));
        if (!file.ReadExact(tail.data(), count)) {
            tail.clear();
        }
    }
    return tail;
}

// True when the copy ends with the finished file's image data.
bool HasAllImageData(FileSys& fileSys, const char* finishedPath, const char* copyPath) {
    IxaFilePtr finished = fileSys.OpenRead(finishedPath);
    IxaFilePtr copy = fileSys.OpenRead(copyPath);
    if (!finished || !copy) {
        return false;
    }
    const int64_t dataLength = ImageDataLength(*finished);
    const int64_t count = dataLength < kComparedTailBytes ? dataLength : kComparedTailBytes;
    const std::vector<uint8_t> expected = ReadTail(*finished, count);
    return !expected.empty() && ReadTail(*copy, count) == expected;
}

// Exiv2 rewrites a file in place, so a write that fails half-way (a full disk)
// would leave the finished image cut short. The metadata goes into a copy, which
// replaces the file only once it is complete; otherwise the image stays as it was.
void WriteIntoCopy(twExiv& metadata, const char* path) {
    std::string copyPath;
    if (!PosixFile::CreateUniqueBeside(path, copyPath)) {
        return;
    }
    std::unique_ptr<FileSys> fileSys = CreateDiskFileSys();
    bool written = false;
    if (fileSys->CopyFile(path, copyPath.c_str(), kCopyChunkBytes, nullptr, nullptr, nullptr)) {
        try {
            metadata.WriteToFile(copyPath.c_str());
            // Exiv2 does not notice a write that fell short; the image data must all be there.
            written = HasAllImageData(*fileSys, path, copyPath.c_str());
        } catch (const std::exception&) {
        }
    }
    if (!written || !fileSys->ReplaceFile(copyPath.c_str(), path)) {
        fileSys->DeleteFile(copyPath.c_str());
    }
}
} // namespace

void WriteJpegMetadata(const char* path, const ImageInfo& info) {
    const twMetadata* source = info.GetMetadata();
    const bool dateNeeded =
        info.GetPixelFormat() == PF_CMYK_32 && (source == nullptr || !source->HasIptc());
    const bool carried = source != nullptr && (source->HasExif() || source->HasIptc());
    // A stream without a name (a memory file) has no file to write into.
    if ((!carried && !dateNeeded) || path == nullptr || *path == '\0') {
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
        WriteIntoCopy(metadata, path);
    } catch (const std::exception&) {
        // The image is complete without its metadata.
    }
}
