#include "imagelib/codecs/TiffStreamIo.h"

#include "imagelib/IxaFile.h"
#include "imagelib/IxaString.h"
#include "imagelib/codecs/FormatBase.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
constexpr size_t kMessageCapacity = 512;  // 511 characters and the terminator
constexpr uint64_t kFourGiB = 1ull << 32; // files this large are read, not mapped
constexpr int kSeekSet = 0;
constexpr int kSeekEnd = 2;
// The library's note on every file written with the Deflate identifier that the files keep,
// for the readers that know only that one; it tells nothing about the file at hand.
constexpr const char* kLegacyDeflateNote = "Creating TIFF with legacy Deflate codec identifier";

FormatBase& CodecOf(thandle_t handle) {
    return *static_cast<FormatBase*>(handle);
}

tmsize_t ReadFromStream(thandle_t handle, void* buffer, tmsize_t size) {
    IxaFile* stream = CodecOf(handle).GetStream();
    return stream != nullptr ? static_cast<tmsize_t>(stream->Read(buffer, size)) : -1;
}

// The encoder's stream is written, never read back by the library.
tmsize_t RefuseRead(thandle_t, void*, tmsize_t) {
    return -1;
}

tmsize_t WriteToStream(thandle_t handle, void* buffer, tmsize_t size) {
    FormatBase& codec = CodecOf(handle);
    // A failed encoder's file is thrown away; closing the library must not write into it.
    if (codec.GetState() == CODEC_FAILED) {
        return 0;
    }
    return codec.WriteWithRetry(buffer, static_cast<uint64_t>(size)) ? size : 0;
}

SeekOrigin OriginOf(int whence) {
    return whence == kSeekSet   ? kSeekFromStart
           : whence == kSeekEnd ? kSeekFromEnd
                                : kSeekFromCurrent;
}

// Offsets are 64-bit here: a file past 4 GiB must not wrap around.
toff_t SeekForReading(thandle_t handle, toff_t offset, int whence) {
    if (offset == static_cast<toff_t>(-1)) {
        return offset;
    }
    IxaFile* stream = CodecOf(handle).GetStream();
    if (stream == nullptr) {
        return static_cast<toff_t>(-1);
    }
    return static_cast<toff_t>(stream->Seek(static_cast<int64_t>(offset), OriginOf(whence)));
}

// libtiff writes a directory's values before the directory, past the end of the file; files
// that cannot seek there (memory files) are extended with zeros first.
toff_t SeekForWriting(thandle_t handle, toff_t offset, int whence) {
    if (offset == static_cast<toff_t>(-1)) {
        return offset;
    }
    FormatBase& codec = CodecOf(handle);
    IxaFile* stream = codec.GetStream();
    if (stream == nullptr) {
        return static_cast<toff_t>(-1);
    }
    const SeekOrigin origin = OriginOf(whence);
    const int64_t base = origin == kSeekFromStart ? 0
                         : origin == kSeekFromEnd ? stream->GetSize()
                                                  : stream->Tell();
    int64_t target = 0;
    if (__builtin_add_overflow(base, static_cast<int64_t>(offset), &target) || target < 0) {
        return static_cast<toff_t>(-1);
    }
    const int64_t reached = stream->Seek(target, kSeekFromStart);
    if (reached >= target || reached != stream->GetSize() || codec.GetState() == CODEC_FAILED) {
        return static_cast<toff_t>(reached);
    }
    constexpr int64_t kZeroChunk = 4096;
    static const uint8_t zeros[kZeroChunk] = {};
    for (int64_t left = target - reached; left > 0; left -= kZeroChunk) {
        if (!codec.WriteWithRetry(zeros, static_cast<uint64_t>(std::min(left, kZeroChunk)))) {
            return static_cast<toff_t>(-1);
        }
    }
    return static_cast<toff_t>(stream->Tell());
}

int CloseNothing(thandle_t) {
    return 1; // the stream belongs to the codec
}

toff_t StreamSize(thandle_t handle) {
    IxaFile* stream = CodecOf(handle).GetStream();
    return stream != nullptr ? static_cast<toff_t>(stream->GetSize()) : 0;
}

int MapStream(thandle_t handle, void** base, toff_t* size) {
    IxaFile* stream = CodecOf(handle).GetStream();
    if (stream == nullptr) {
        return 0;
    }
    const int64_t fileSize = stream->GetSize();
    if (fileSize <= 0 || static_cast<uint64_t>(fileSize) >= kFourGiB) {
        return 0;
    }
    const uint8_t* view = stream->Map();
    if (view == nullptr) {
        return 0;
    }
    *base = const_cast<uint8_t*>(view);
    *size = static_cast<toff_t>(fileSize);
    return 1;
}

void UnmapStream(thandle_t handle, void*, toff_t) {
    IxaFile* stream = CodecOf(handle).GetStream();
    if (stream != nullptr) {
        stream->Unmap();
    }
}

int ReportLibraryMessage(void* codec, int kind, const char* format, va_list arguments) {
    char text[kMessageCapacity];
    std::vsnprintf(text, sizeof text, format, arguments);
    const char* shown = std::strncmp(text, ": ", 2) == 0 ? text + 2 : text;
    static_cast<FormatBase*>(codec)->Report(kind, shown);
    return 1;
}

struct OpenOptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
} // namespace

int TiffWarningHandler(tiff*, void* codec, const char*, const char* format, va_list arguments) {
    if (std::strncmp(format, kLegacyDeflateNote, std::strlen(kLegacyDeflateNote)) == 0) {
        return 1;
    }
    return ReportLibraryMessage(codec, CODEC_MESSAGE_WARNING, format, arguments);
}

int TiffErrorHandler(tiff*, void* codec, const char*, const char* format, va_list arguments) {
    return ReportLibraryMessage(codec, CODEC_MESSAGE_ERROR, format, arguments);
}

tiff* OpenTiffOnStream(FormatBase& codec, const char* mode) {
    IxaFile* stream = codec.GetStream();
    if (stream == nullptr) {
        return nullptr;
    }
    std::unique_ptr<TIFFOpenOptions, OpenOptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) {
        return nullptr;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TiffErrorHandler, &codec);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), TiffWarningHandler, &codec);
    IxaString name;
    stream->GetName(name);
    const bool reading = mode[0] == 'r';
    return TIFFClientOpenExt(name.GetText(), mode, &codec, reading ? ReadFromStream : RefuseRead,
                             WriteToStream, reading ? SeekForReading : SeekForWriting, CloseNothing,
                             StreamSize, MapStream, UnmapStream, options.get());
}
