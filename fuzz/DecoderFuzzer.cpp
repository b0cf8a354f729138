// One image format's reader, driven as the program drives it: the description and metadata
// first, then every row in the format the program asks for.

#include "FuzzSupport.h"

#include "imagelib/codecs/FormatCodec.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/FormatDecoder.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/ImageLine.h"

#ifndef AMP_FUZZ_EXTENSION
#error "AMP_FUZZ_EXTENSION names the format of the reader under test"
#endif

namespace {

// Reads rows the way the program does: the decoder is created for the file, Begin must succeed,
// and a decoder that failed to begin is still released through DeleteFormatDecoder.
void ReadEveryRow(IxaFile* file) {
    FormatCodec* codec = FindFormatCodecByExtension(AMP_FUZZ_EXTENSION);
    std::unique_ptr<FormatDecoder> decoder = codec->CreateDecoderFor(file);
    if (decoder == nullptr || !decoder->Begin()) {
        DeleteFormatDecoder(decoder);
        return;
    }
    const ImageInfo& info = *decoder->GetImageInfo();
    // Width times height is taken in 64 bits so it cannot wrap: 65536 by 65536 gives 2^32, well
    // above kMaxFuzzPixels (2^22), and stops after the header.
    const uint64_t pixels = uint64_t{info.GetWidth()} * info.GetHeight();
    if (pixels == 0 || pixels > kMaxFuzzPixels) {
        DeleteFormatDecoder(decoder);
        return;
    }
    // Paletted images are asked for as 24-bit RGB rows; every other format is read as declared.
    const PixelFormat format =
        IsPalettedFormat(info.GetPixelFormat()) ? PF_RGB_24 : info.GetPixelFormat();
    ImageLine line(static_cast<int>(info.GetWidth()), format, nullptr, nullptr);
    // The loop ends at once if the line holds no data, and at the first row the decoder fails to
    // read.
    for (uint32_t y = 0; y < info.GetHeight() && line.GetData() != nullptr; ++y) {
        if (!decoder->ReadLine(line))
            break;
    }
    DeleteFormatDecoder(decoder);
}

} // namespace

void PrepareFuzzTarget() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IxaFilePtr file = FuzzMemFile(data, size);
    ImageInfo info;
    // The description and header metadata are read first and move the position, so the file is
    // rewound before the rows are read from the start.
    ReadImageInfo(file.get(), info, HEADER_METADATA, AMP_FUZZ_EXTENSION);
    file->Seek(0, kSeekFromStart);
    ReadEveryRow(file.get());
    return 0;
}
