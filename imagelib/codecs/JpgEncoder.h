#pragma once

#include "imagelib/codecs/FormatEncoder.h"
#include "imagelib/codecs/JpegLibrary.h"

#include <cstdint>
#include <memory>

// Writes baseline JPEG files through libjpeg with the quality of the save
// settings, and the Exif, IPTC and XMP of the metadata bridge and the ICC profile as
// markers ahead of the image data, through the encoder's own stream.
class JpgEncoder : public FormatEncoder {
public:
    JpgEncoder();
    ~JpgEncoder() override;

    // Releases the library's state; false when the file is incomplete.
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

    std::unique_ptr<jpeg_error_mgr> errorManager_;
    jpeg_compress_struct compress_{};
    bool compressCreated_ = false;
    bool completed_ = false;
    jpeg_destination_mgr destination_{};
    JOCTET* destinationBuffer_ = nullptr; // from the library's image pool
    std::unique_ptr<uint8_t[]> scratchRow_;
};
