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
    // Notes how far the data reached when it ended and tells the user once.
    void NoteEndOfData();
    // Whether the next row lies beyond what the data that was there can account for.
    bool IsPastData() const;

    static void ErrorExit(j_common_ptr info);
    static void EmitMessage(j_common_ptr info, int level);
    static void InitSource(j_decompress_ptr info);
    static boolean FillInputBuffer(j_decompress_ptr info);
    static void SkipInputData(j_decompress_ptr info, long byteCount);
    static void TermSource(j_decompress_ptr info);
    static JpgDecoder& Of(j_decompress_ptr info);

    jpeg_error_mgr errorManager_{};
    void (*libraryEmitMessage_)(j_common_ptr, int) = nullptr;
    jpeg_decompress_struct decompress_{};
    bool decompressCreated_ = false;
    // Set once the source manager has supplied its end of image for a file that ended early.
    bool dataEnded_ = false;
    // The bytes the file gave, and the rows decoded from them when the data ended.
    uint64_t bytesRead_ = 0;
    uint64_t rowsOfData_ = 0;
    jpeg_source_mgr source_{};
    std::unique_ptr<uint8_t[]> sourceBuffer_;
};
