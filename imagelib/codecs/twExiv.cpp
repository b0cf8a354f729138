#include "imagelib/codecs/twExiv.h"

#include "imagelib/codecs/BasicImageInfo.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/IxaFileIo.h"
#include "imagelib/codecs/twExivData.h"

#include <cstring>
#include <exception>
#include <mutex>
#include <string>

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

void twExiv::WriteToFile(const char* path) {
    InitializeMetadataLibrary();
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    image->setExifData(data_->exif);
    image->setIptcData(data_->iptc);
    image->setXmpPacket(data_->xmpPacket);
    image->writeMetadata();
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
