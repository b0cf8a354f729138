#include "imagelib/codecs/twExiv.h"

#include "imagelib/codecs/BasicImageInfo.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/IxaFileIo.h"
#include "imagelib/codecs/twExivData.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2's AutoPtr is std::auto_ptr

namespace {
constexpr uint16_t kTagXResolution = 282;
constexpr uint16_t kTagYResolution = 283;
constexpr uint16_t kTagResolutionUnit = 296;
constexpr uint16_t kTagPixelXDimension = 40962;
constexpr uint16_t kTagPixelYDimension = 40963;
constexpr uint16_t kResolutionUnitInch = 2;
// By key, not by tag number: maker notes and the thumbnail's directory reuse the number.
constexpr const char* kExifOrientationKey = "Exif.Image.Orientation";
constexpr const char* kXmpOrientationProperty = "tiff:Orientation";
constexpr uint16_t kOrientationTopLeft = 1;
// The order Exiv2 writes into a JPEG file that had no Exif before.
constexpr Exiv2::ByteOrder kExifWriteOrder = Exiv2::littleEndian;

constexpr const char* kMsgExifUnreadable = "The Exif data cannot be read and is left out.";
constexpr const char* kMsgIptcUnreadable = "The IPTC data cannot be read and is left out.";
constexpr const char* kMsgExifUnwritable = "The Exif data cannot be written and is left out.";
constexpr const char* kMsgIptcUnwritable = "The IPTC data cannot be written and is left out.";
constexpr double kRationalDenominator = 10000.0;

// Exiv2's own warnings and errors go where the codecs' messages go, never to the terminal.
void RouteExiv2Message(int level, const char* text) {
    if (level >= Exiv2::LogMsg::warn) {
        // Exiv2 ends its messages with a line break, which the log adds itself.
        std::string line(text);
        while (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        ReportCodecWarning(line.c_str());
    }
}

Exiv2::ExifData::iterator FindExifTag(Exiv2::ExifData& exif, uint16_t tag) {
    for (auto it = exif.begin(); it != exif.end(); ++it) {
        if (it->tag() == tag) {
            return it;
        }
    }
    return exif.end();
}

// The first entry with that tag when it holds at least one value: a damaged file can leave an
// entry with none, and Exiv2 throws the standard library's range error for entry 0 of those.
const Exiv2::Exifdatum* FindExifValue(const Exiv2::ExifData& exif, uint16_t tag) {
    for (const Exiv2::Exifdatum& datum : exif) {
        if (datum.tag() == tag) {
            return datum.count() > 0 ? &datum : nullptr;
        }
    }
    return nullptr;
}

void SetExifOrientationUpright(Exiv2::ExifData& exif) {
    const auto it = exif.findKey(Exiv2::ExifKey(kExifOrientationKey));
    if (it != exif.end()) {
        Exiv2::UShortValue upright;
        upright.value_.push_back(kOrientationTopLeft);
        it->setValue(&upright);
    }
}

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the value of the property named at `at` begins, as an attribute
// (tiff:Orientation="6", also with spaces and single quotes) or as an element
// (<tiff:Orientation>6</tiff:Orientation>), and the character that ends it; npos for a longer
// name or anything else.
size_t XmpValueAt(const std::string& packet, size_t at, char& end) {
    size_t next = at + std::strlen(kXmpOrientationProperty);
    if (at > 0 && packet[at - 1] == '<') {
        end = '<';
        return next < packet.size() && packet[next] == '>' ? next + 1 : std::string::npos;
    }
    if (at == 0 || !IsXmlSpace(packet[at - 1]))
        return std::string::npos;
    while (next < packet.size() && IsXmlSpace(packet[next]))
        ++next;
    if (next >= packet.size() || packet[next] != '=')
        return std::string::npos;
    ++next;
    while (next < packet.size() && IsXmlSpace(packet[next]))
        ++next;
    if (next >= packet.size() || (packet[next] != '"' && packet[next] != '\''))
        return std::string::npos;
    end = packet[next];
    return next + 1;
}

// The packet is outside text that is otherwise carried byte for byte, and the XMP toolkit is
// not made for hostile text: the stated orientation, one digit of 2 to 8 followed by the end of
// its value, is changed in place, and nothing else of the packet is read or moved.
void SetXmpOrientationUpright(std::string& packet) {
    for (size_t at = packet.find(kXmpOrientationProperty); at != std::string::npos;
         at = packet.find(kXmpOrientationProperty, at + 1)) {
        char end = 0;
        const size_t value = XmpValueAt(packet, at, end);
        if (value == std::string::npos || value + 1 >= packet.size() || packet[value + 1] != end)
            continue;
        if (packet[value] >= '2' && packet[value] <= '8')
            packet[value] = static_cast<char>('0' + kOrientationTopLeft);
    }
}

std::vector<uint8_t> EncodeExif(const Exiv2::ExifData& exif) {
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, kExifWriteOrder, exif);
    return std::vector<uint8_t>(blob.begin(), blob.end());
}

std::vector<uint8_t> EncodeIptc(const Exiv2::IptcData& iptc) {
    const Exiv2::DataBuf buffer = Exiv2::IptcParser::encode(iptc);
    if (buffer.pData_ == nullptr || buffer.size_ <= 0) {
        return {};
    }
    return std::vector<uint8_t>(buffer.pData_, buffer.pData_ + buffer.size_);
}

// Decoded into a container of its own, so that a block the library gives up on half-way leaves
// nothing behind.
bool DecodeExif(const std::vector<uint8_t>& block, Exiv2::ExifData& exif) {
    try {
        return block.size() <= UINT32_MAX &&
               Exiv2::ExifParser::decode(exif, block.data(), static_cast<uint32_t>(block.size())) !=
                   Exiv2::invalidByteOrder;
    } catch (const std::exception&) {
        return false;
    }
}

bool DecodeIptc(const std::vector<uint8_t>& block, Exiv2::IptcData& iptc) {
    try {
        return block.size() <= UINT32_MAX &&
               Exiv2::IptcParser::decode(iptc, block.data(), static_cast<uint32_t>(block.size())) ==
                   0;
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

void InitializeMetadataLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
        Exiv2::LogMsg::setHandler(RouteExiv2Message);
        Exiv2::XmpParser::initialize();
    });
}

twExiv::twExiv() : data_(std::make_unique<twExivData>()) {}

twExiv::twExiv(const twExivData& data) : data_(std::make_unique<twExivData>(data)) {}

twExiv::~twExiv() = default;

bool twExiv::HasExif() const {
    return !data_->exif.empty();
}

bool twExiv::HasIptc() const {
    return !data_->iptc.empty();
}

bool twExiv::HasXmp() const {
    return !data_->xmpPacket.empty();
}

int twExiv::GetExifCount() const {
    return static_cast<int>(data_->exif.count());
}

int twExiv::GetIptcCount() const {
    return static_cast<int>(data_->iptc.count());
}

int twExiv::GetXmpSize() const {
    return static_cast<int>(data_->xmpPacket.size());
}

bool twExiv::Read(IxaFile* stream) {
    InitializeMetadataLibrary();
    try {
        Exiv2::BasicIo::AutoPtr io(new IxaFileIo(stream));
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        if (image.get() != nullptr) {
            image->readMetadata();
            data_->exif = image->exifData();
            data_->iptc = image->iptcData();
            data_->xmpPacket = image->xmpPacket();
        }
    } catch (const std::exception&) {
        // What was copied before the failure is kept; a file Exiv2 cannot parse has none.
    }
    return HasExif() || HasIptc();
}

bool twExiv::GetExifFloat(uint16_t tag, float& value) const {
    const Exiv2::Exifdatum* datum = FindExifValue(data_->exif, tag);
    if (datum == nullptr) {
        return false;
    }
    try {
        value = datum->toFloat(0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool twExiv::GetExifShort(uint16_t tag, int16_t& value) const {
    const Exiv2::Exifdatum* datum = FindExifValue(data_->exif, tag);
    if (datum == nullptr) {
        return false;
    }
    try {
        value = static_cast<int16_t>(datum->toLong(0));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void twExiv::DecodeBlocks(const MetadataBlocks& blocks) {
    InitializeMetadataLibrary();
    if (!blocks.exif.empty()) {
        Exiv2::ExifData exif;
        if (DecodeExif(blocks.exif, exif)) {
            data_->exif = exif;
        } else {
            ReportCodecWarning(kMsgExifUnreadable);
        }
    }
    if (!blocks.iptc.empty()) {
        Exiv2::IptcData iptc;
        if (DecodeIptc(blocks.iptc, iptc)) {
            data_->iptc = iptc;
        } else {
            ReportCodecWarning(kMsgIptcUnreadable);
        }
    }
    if (!blocks.xmp.empty()) {
        data_->xmpPacket = blocks.xmp;
    }
}

MetadataBlocks twExiv::EncodeBlocks() const {
    InitializeMetadataLibrary();
    MetadataBlocks blocks;
    if (HasExif()) {
        try {
            blocks.exif = EncodeExif(data_->exif);
        } catch (const std::exception&) {
            ReportCodecWarning(kMsgExifUnwritable);
        }
    }
    if (HasIptc()) {
        try {
            blocks.iptc = EncodeIptc(data_->iptc);
        } catch (const std::exception&) {
            ReportCodecWarning(kMsgIptcUnwritable);
        }
    }
    blocks.xmp = data_->xmpPacket;
    return blocks;
}

void twExiv::SetExifValue(uint16_t tag, const Exiv2::Value& value) {
    const auto it = FindExifTag(data_->exif, tag);
    if (it != data_->exif.end()) {
        it->setValue(&value);
    }
}

void twExiv::SetExifRational(uint16_t tag, float value) {
    const auto numerator = static_cast<uint32_t>(static_cast<double>(value) * kRationalDenominator);
    Exiv2::URationalValue rational;
    rational.value_.push_back({numerator, static_cast<uint32_t>(kRationalDenominator)});
    SetExifValue(tag, rational);
}

void twExiv::UpdateForImage(const BasicImageInfo& info) {
    try {
        SetExifRational(kTagXResolution, static_cast<float>(info.GetResolutionX()));
        SetExifRational(kTagYResolution, static_cast<float>(info.GetResolutionY()));
        // Exif types these as SHORT and LONG; readers drop signed values of these tags.
        Exiv2::UShortValue unit;
        unit.value_.push_back(kResolutionUnitInch);
        SetExifValue(kTagResolutionUnit, unit);
        Exiv2::ULongValue width;
        width.value_.push_back(info.GetWidth());
        SetExifValue(kTagPixelXDimension, width);
        Exiv2::ULongValue height;
        height.value_.push_back(info.GetHeight());
        SetExifValue(kTagPixelYDimension, height);
    } catch (const std::exception&) {
        // An entry Exiv2 refuses to change keeps its old value.
    }
}

void twExiv::SetOrientationUpright() {
    InitializeMetadataLibrary();
    try {
        SetExifOrientationUpright(data_->exif);
    } catch (const std::exception&) {
        // An entry Exiv2 refuses to change keeps its old value.
    }
    SetXmpOrientationUpright(data_->xmpPacket);
}
