/*
 * Drives the registered codecs over whole images. Encode feeds rows line by line to the encoder of
 * an extension's codec, and DecodeAll reads every line a decoder offers. The byte and file
 * functions wrap these around a memory file, a recording stream or a disk file. CodecTest
 * registers all codecs and installs the report counter before each test and removes both after it.
 * RunCommand and Quoted let tests run external tools on the written files.
 */
#include "CodecRoundTrip.h"

#include "CodecTestSupport.h"

#include "imagelib/FileSys.h"
#include "imagelib/codecs/FormatCodecRegistry.h"

#include <array>
#include <cstdio>

namespace {
// Takes the stream as a raw pointer, closes it itself when no encoder exists, and otherwise hands
// it to Begin. ended is true only when End, Begin and every WriteLine succeeded.
EncodeResult Encode(const char* extension, IxaFile* stream, const ImageInfo& info,
                    const std::vector<uint8_t>& rows, std::vector<uint8_t>* recorded,
                    const codectest::DiskRecord* record) {
    EncodeResult result;
    const FormatCodec* codec = FindFormatCodecByExtension(extension);
    std::unique_ptr<FormatEncoder> encoder = codec != nullptr ? codec->CreateEncoder() : nullptr;
    if (!encoder) {
        CloseFile(stream);
        return result;
    }
    result.begun = encoder->Begin(stream, info);
    if (result.begun) {
        const size_t rowBytes = static_cast<size_t>(info.GetBytesPerLine());
        std::vector<uint8_t> copy = rows;
        // Pads or cuts the input to exactly height rows of bytes-per-line each, so WriteLine never
        // reads past it. For example, 10 bytes for 3 rows of 8 become 24, with 14 zero bytes
        // added.
        copy.resize(rowBytes * info.GetHeight());
        result.rowsWritten = true;
        // Writing stops at the first line the encoder refuses.
        for (uint32_t y = 0; y < info.GetHeight() && result.rowsWritten; ++y) {
            ImageLine line(static_cast<int>(info.GetWidth()), info.GetPixelFormat(),
                           copy.data() + rowBytes * y, nullptr);
            result.rowsWritten = encoder->WriteLine(line);
        }
    }
    // End runs even when Begin or a row failed, so the encoder can finish with its stream.
    result.ended = encoder->End() && result.begun && result.rowsWritten;
    // The record is copied only after End, so it includes whatever End flushed.
    if (recorded != nullptr && record != nullptr) {
        *recorded = record->bytes;
    }
    return result;
}
} // namespace

// RegisterAllCodecs starts by unregistering, so codecs from an earlier test are not registered
// twice.
void CodecTest::SetUp() {
    codectest::RegisterAllCodecs();
    codectest::ReportCounter::Install();
    LastCodecMessage.Assign("");
}

void CodecTest::TearDown() {
    codectest::ReportCounter::Remove();
    UnregisterFormatCodecs();
}

// A format of 0 means the decoder's own format. The ImageLine allocates its own buffer when given
// none, and allRows is false from the start if it could not. End is called only after Begin
// succeeded.
DecodedImage DecodeAll(FormatDecoder& decoder, PixelFormat format) {
    DecodedImage image;
    image.begun = decoder.Begin();
    if (!image.begun) {
        return image;
    }
    image.info = std::make_unique<ImageInfo>(*decoder.GetImageInfo());
    const PixelFormat wanted = format != 0 ? format : image.info->GetPixelFormat();
    ImageLine line(static_cast<int>(image.info->GetWidth()), wanted, nullptr,
                   image.info->GetPalette());
    image.allRows = line.GetData() != nullptr;
    for (uint32_t y = 0; y < image.info->GetHeight() && image.allRows; ++y) {
        image.allRows = decoder.ReadLine(line);
        image.rows.insert(image.rows.end(), line.GetData(), line.GetData() + line.GetByteCount());
    }
    decoder.End();
    return image;
}

DecodedImage DecodeImageBytes(const std::vector<uint8_t>& bytes, const char* extension,
                              PixelFormat format) {
    // The memory file must outlive the decoder, which only receives its raw pointer; it lives
    // until DecodeAll has returned.
    IxaFilePtr file = codectest::MemFileWith(bytes);
    std::unique_ptr<FormatDecoder> decoder;
    if (extension == nullptr || *extension == '\0') {
        decoder = CreateDecoderByProbing(file.get());
    } else if (const FormatCodec* codec = FindFormatCodecByExtension(extension)) {
        decoder = codec->CreateDecoderFor(file.get());
    }
    // With no codec for the extension, or nothing found by probing, the result has begun false and
    // no info.
    return decoder ? DecodeAll(*decoder, format) : DecodedImage();
}

DecodedImage DecodeImageFile(const std::string& path, PixelFormat format) {
    // The empty extension makes DecodeImageBytes probe the format.
    return DecodeImageBytes(codectest::ReadFileBytes(path), "", format);
}

EncodeResult EncodeToBytes(const char* extension, const ImageInfo& info,
                           const std::vector<uint8_t>& rows) {
    // The record lives on this stack frame, and the recording stream refers to it. Its bytes are
    // copied out inside Encode before the frame ends.
    codectest::DiskRecord record;
    std::vector<uint8_t> bytes;
    EncodeResult result =
        Encode(extension, codectest::NewRecordingFile(record), info, rows, &bytes, &record);
    result.bytes = bytes;
    return result;
}

EncodeResult EncodeToFile(const char* extension, const std::string& path, const ImageInfo& info,
                          const std::vector<uint8_t>& rows) {
    std::unique_ptr<FileSys> fileSys = CreateDiskFileSys();
    IxaFilePtr file = fileSys->OpenWrite(path.c_str(), 0, 0);
    if (!file) {
        return EncodeResult();
    }
    // Ownership of the stream passes to Encode. The bytes are then read back from disk, so they
    // show what actually reached the file.
    EncodeResult result = Encode(extension, file.release(), info, rows, nullptr, nullptr);
    result.bytes = codectest::ReadFileBytes(path);
    return result;
}

ImageInfo MakeInfo(uint32_t width, uint32_t height, PixelFormat format, double dpiX, double dpiY) {
    ImageInfo info;
    info.Set(width, height, format, dpiX, dpiY);
    return info;
}

std::string RunCommand(const std::string& command) {
    std::string output;
    // Standard error is discarded, so the output is standard output alone, read in 4 KiB chunks
    // until end of file.
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    std::array<char, 4096> chunk;
    size_t count;
    while ((count = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        output.append(chunk.data(), count);
    }
    pclose(pipe);
    return output;
}

std::string Quoted(const std::string& path) {
    // Wraps the path in single quotes.
    return "'" + path + "'";
}
