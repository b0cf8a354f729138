#pragma once

#include "imagelib/codecs/FormatDecoder.h"
#include "imagelib/codecs/JpegLibrary.h"

#include <cstdint>
#include <memory>

// Reads JPEG files by scanlines through libjpeg, on the codec's own stream, with
// the ICC profile from the APP2 markers and Exif, IPTC and XMP through the
// metadata bridge. Rows come in file order.
class JpgDecoder : public FormatDecoder {
public:
    JpgDecoder();
    ~JpgDecoder() override;

    bool Close() override;
    // Level 0 checks the signature; every other level starts decompression.
    bool ReadHeader(int level) override;
    bool ReadLineAt(int index, ImageLine& line) override;

private:
    bool ReadSignature();
    bool StartDecompression();
    void ReadMetadata();
    void ReadResolution(double& horizontal, double& vertical) const;
    void ReadIccProfile();
    void DestroyLibraryState();

    static void ErrorExit(j_common_ptr info);
    static void InitSource(j_decompress_ptr info);
    static boolean FillInputBuffer(j_decompress_ptr info);
    static void SkipInputData(j_decompress_ptr info, long byteCount);
    static void TermSource(j_decompress_ptr info);
    static JpgDecoder& Of(j_decompress_ptr info);

    jpeg_error_mgr errorManager_{};
    jpeg_decompress_struct decompress_{};
    bool decompressCreated_ = false;
    bool truncationReported_ = false;
    jpeg_source_mgr source_{};
    std::unique_ptr<uint8_t[]> sourceBuffer_;
};
