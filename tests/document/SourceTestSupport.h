#pragma once

#include "imagelib/PixelFormat.h"

#include <wx/log.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sourcetest {

// A stored image held as packed rows in the layout of its pixel format, the pattern the
// tests compare transformed lines against.
struct StoredImage {
    int width = 0;
    int height = 0;
    PixelFormat format = 0;
    std::vector<std::vector<uint8_t>> rows;

    // Raw value of pixel x of row y (sub-byte pixels least significant bits first).
    uint64_t Pixel(int x, int y) const;
};

// An image whose pixel values follow a fixed pattern with no symmetry, so that every mirror
// and turn gives other lines.
StoredImage MakePatternImage(int width, int height, PixelFormat format);

// A minimal raw format of this test suite ("tstraw"): a 6-byte signature, width, height and
// pixel format as 32-bit little-endian values, then the rows packed without padding.
std::string EncodeRawImage(const StoredImage& image);
void WriteRawImageFile(const std::string& path, const StoredImage& image);
// A file that describes an image of any size but holds no rows.
void WriteRawHeaderFile(const std::string& path, uint32_t width, uint32_t height,
                        PixelFormat format);
// How many raw images have been decoded (not merely described) so far.
int RawDecodeCount();
// Registers the program's codecs and the raw format for the life of the object.
class RawCodecRegistration {
public:
    RawCodecRegistration();
    ~RawCodecRegistration();
};

// Collects the messages logged while it lives.
class CollectingLog : public wxLog {
public:
    CollectingLog();
    ~CollectingLog() override;
    std::vector<wxString> messages;
    bool Contains(const wxString& text) const;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override;

private:
    wxLog* previous_;
};

} // namespace sourcetest
