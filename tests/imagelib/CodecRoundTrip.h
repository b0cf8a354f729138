#pragma once

// Runs the program's decoders and encoders over whole images for the JPEG and
// PNG tests.

#include "imagelib/codecs/FormatDecoder.h"
#include "imagelib/codecs/FormatEncoder.h"
#include "imagelib/codecs/ImageInfo.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Registers the program's codecs and counts what they report, for one test.
class CodecTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

struct DecodedImage {
    bool begun = false;
    bool allRows = false;
    std::unique_ptr<ImageInfo> info; // a copy taken after Begin
    std::vector<uint8_t> rows;       // native rows after one another
};

// Begin, every row in the decoder's own format (or in format when given), End.
DecodedImage DecodeAll(FormatDecoder& decoder, PixelFormat format = 0);
// Decodes a file in memory with a new decoder of the extension's codec, or of the
// codec found by probing when the extension is empty.
DecodedImage DecodeImageBytes(const std::vector<uint8_t>& bytes, const char* extension,
                              PixelFormat format = 0);
DecodedImage DecodeImageFile(const std::string& path, PixelFormat format = 0);

struct EncodeResult {
    bool begun = false;
    bool rowsWritten = false;
    bool ended = false;
    std::vector<uint8_t> bytes; // what reached the stream
};

// Encodes rows of the info's pixel format through a new encoder of the extension's
// codec into a stream that keeps what was written.
EncodeResult EncodeToBytes(const char* extension, const ImageInfo& info,
                           const std::vector<uint8_t>& rows);
// The same into a disk file, for the tools that read files by name.
EncodeResult EncodeToFile(const char* extension, const std::string& path, const ImageInfo& info,
                          const std::vector<uint8_t>& rows);

// An ImageInfo of the size, format and resolution.
ImageInfo MakeInfo(uint32_t width, uint32_t height, PixelFormat format, double dpiX = 72.0,
                   double dpiY = 72.0);

// The output of a command, or "" when it could not run.
std::string RunCommand(const std::string& command);
// The file name quoted for the shell.
std::string Quoted(const std::string& path);
