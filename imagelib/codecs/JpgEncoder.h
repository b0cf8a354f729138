#pragma once

#include "imagelib/IxaString.h"
#include "imagelib/codecs/FormatEncoder.h"
#include "imagelib/codecs/JpegLibrary.h"

#include <cstdint>
#include <memory>

// Writes baseline JPEG files through libjpeg with the quality of the save
// settings, the ICC profile in APP2 markers, and Exif, IPTC and XMP written into
// the finished file through the metadata bridge.
class JpgEncoder : public FormatEncoder {
public:
    JpgEncoder();
    ~JpgEncoder() override;

    // Finishes the library's work and closes the stream, then writes the metadata;
    // false when the file is incomplete.
    bool Close() override;
    int GetFormatCount() const override;
    const PixelFormat* GetFormats() const override;

protected:
    bool WriteHeader() override;
    bool DoWriteLine(const ImageLine& line) override;

private:
    void StartCompression();
    void DestroyLibraryState();

    static void ErrorExit(j_common_ptr info);
    static void InitDestination(j_compress_ptr info);
    static boolean EmptyOutputBuffer(j_compress_ptr info);
    static void TermDestination(j_compress_ptr info);
    static JpgEncoder& Of(j_compress_ptr info);

    IxaString path_;
    std::unique_ptr<jpeg_error_mgr> errorManager_;
    jpeg_compress_struct compress_{};
    bool compressCreated_ = false;
    bool completed_ = false;
    jpeg_destination_mgr destination_{};
    JOCTET* destinationBuffer_ = nullptr; // from the library's image pool
    std::unique_ptr<uint8_t[]> scratchRow_;
};
