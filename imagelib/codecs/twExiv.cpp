#include "imagelib/codecs/twExiv.h"

#include "imagelib/codecs/BasicImageInfo.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/IxaFileIo.h"
#include "imagelib/codecs/XmpExtension.h"
#include "imagelib/codecs/XmpOrientation.h"
#include "imagelib/codecs/twExivData.h"

#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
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
constexpr uint16_t kOrientationTopLeft = 1;
// Exiv2 names the property of the TIFF namespace (http://ns.adobe.com/tiff/1.0/) so, whatever
// prefix a packet binds to that namespace.
constexpr const char* kXmpOrientationKey = "Xmp.tiff.Orientation";
constexpr const char* kTiffPrefix = "tiff";
constexpr const char* kXmpTopLeft = "1";
// The order Exiv2 writes into a JPEG file that had no Exif before.
constexpr Exiv2::ByteOrder kExifWriteOrder = Exiv2::littleEndian;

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

// Every IFD0 Orientation entry: a file may state it more than once, and readers differ in which
// one they take.
void SetExifOrientationUpright(Exiv2::ExifData& exif) {
    const std::string key = Exiv2::ExifKey(kExifOrientationKey).key();
    for (Exiv2::Exifdatum& datum : exif) {
        if (datum.key() == key) {
            Exiv2::UShortValue upright;
            upright.value_.push_back(kOrientationTopLeft);
            datum.setValue(&upright);
        }
    }
}

std::mutex& XmpNamespaceLock() {
    static std::mutex lock;
    return lock;
}

// Exiv2 keeps for good the namespaces a packet declares, and a packet that binds a prefix it
// knows to another namespace leaves it reading and writing every later packet's properties of
// that prefix in the wrong namespace. Each use of its XMP parser starts and ends with the
// namespaces it knows by itself, one use at a time.
class XmpNamespaceScope {
public:
    XmpNamespaceScope() : lock_(XmpNamespaceLock()) { ForgetDeclaredNamespaces(); }
    ~XmpNamespaceScope() { ForgetDeclaredNamespaces(); }
    XmpNamespaceScope(const XmpNamespaceScope&) = delete;
    XmpNamespaceScope& operator=(const XmpNamespaceScope&) = delete;

private:
    static void ForgetDeclaredNamespaces() {
        try {
            Exiv2::XmpProperties::unregisterNs();
        } catch (const std::exception&) {
            // Nothing was declared.
        }
    }

    std::lock_guard<std::mutex> lock_;
};

// Whether Exiv2's prefix of the TIFF namespace still names that namespace alone: a packet that
// binds the prefix to another namespace leaves the library's keys of both alike.
bool TiffPrefixNamesTheTiffNamespace() {
    try {
        return Exiv2::XmpProperties::ns(kTiffPrefix) == kXmpTiffNamespace;
    } catch (const std::exception&) {
        return false;
    }
}

// The packet's properties, read by their namespaces; false when the packet cannot be parsed or
// its TIFF properties cannot be told apart from another namespace's. Call within an
// XmpNamespaceScope.
bool DecodeXmpByMeaning(const std::string& packet, Exiv2::XmpData& xmp) {
    // XMP is written only into JPEG files, whose segment holds a packet of at most this many
    // bytes; a larger one is written nowhere, so it never reaches the XMP parser either.
    if (packet.size() > kMaxXmpPacketBytes) {
        return false;
    }
    try {
        return Exiv2::XmpParser::decode(xmp, packet) == 0 && TiffPrefixNamesTheTiffNamespace();
    } catch (const std::exception&) {
        return false;
    }
}

// Whether the metadata library reads the packet stating no orientation but top left: a check of
// the change made in place, for a form of the property that was not found.
bool ReadsUpright(const std::string& packet) {
    if (!MayStateXmpOrientation(packet)) {
        return true;
    }
    const XmpNamespaceScope scope;
    Exiv2::XmpData xmp;
    if (!DecodeXmpByMeaning(packet, xmp)) {
        return false;
    }
    const auto orientation = xmp.findKey(Exiv2::XmpKey(kXmpOrientationKey));
    return orientation == xmp.end() || orientation->toString() == kXmpTopLeft;
}

// The extension is not checked by the library, which parses megabytes with many times their
// memory; the search refuses any statement of the property but the plain ones it changes. A
// changed extension gets the GUID of its new bytes.
void SetXmpExtensionUpright(std::string& packet, std::string& extension) {
    if (extension.empty()) {
        return;
    }
    const std::optional<std::string> upright = UprightXmpPacket(extension, kMaxXmpExtensionBytes);
    if (upright && *upright == extension) {
        return;
    }
    if (upright && RenameXmpExtension(packet, XmpExtensionGuid(*upright))) {
        extension = *upright;
        return;
    }
    extension.clear();
    DropXmpExtensionName(packet);
    ReportLeftOut(kMsgXmpExtensionOrientationUnknown);
}

// The property is found by its namespace, whatever prefix the packet binds to it, and only its
// value is changed: a value of text that happens to read like it is never changed, and every
// other byte stays, so the packet still fits where it fitted and keeps each binding of its
// prefixes. A packet that needs no change keeps its own bytes.
void SetXmpOrientationUpright(std::string& packet, std::string& extension) {
    if (packet.empty()) {
        return;
    }
    const std::optional<std::string> upright = UprightXmpPacket(packet, kMaxXmpPacketBytes);
    if (!upright || !ReadsUpright(*upright)) {
        // Carried as it is, it could make readers that honour XMP turn the picture once more.
        packet.clear();
        extension.clear();
        ReportLeftOut(kMsgXmpOrientationUnknown);
        return;
    }
    packet = *upright;
    SetXmpExtensionUpright(packet, extension);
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

twExiv::twExiv(twExivData data) : data_(std::make_unique<twExivData>(std::move(data))) {}

twExiv::~twExiv() = default;

bool twExiv::HasExif() const {
    return !data_->exif.empty();
}

bool twExiv::HasIptc() const {
    return !data_->iptc.empty();
}

bool twExiv::HasXmp() const {
    return !data_->xmpPacket.empty() || data_->oversizedXmpBytes > 0;
}

int twExiv::GetExifCount() const {
    return static_cast<int>(data_->exif.count());
}

int twExiv::GetIptcCount() const {
    return static_cast<int>(data_->iptc.count());
}

uint64_t twExiv::GetXmpSize() const {
    return data_->xmpPacket.empty() ? data_->oversizedXmpBytes : data_->xmpPacket.size();
}

bool twExiv::Read(IxaFile* stream) {
    InitializeMetadataLibrary();
    // The library parses an XMP packet while it reads.
    const XmpNamespaceScope scope;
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
            ReportLeftOut(kMsgExifUnreadable);
        }
    }
    if (!blocks.iptc.empty()) {
        Exiv2::IptcData iptc;
        if (DecodeIptc(blocks.iptc, iptc)) {
            data_->iptc = iptc;
        } else {
            ReportLeftOut(kMsgIptcUnreadable);
        }
    }
    if (!blocks.xmp.empty()) {
        data_->xmpPacket = blocks.xmp;
        data_->xmpExtension = blocks.xmpExtension;
    } else if (blocks.oversizedXmpBytes > 0) {
        data_->oversizedXmpBytes = blocks.oversizedXmpBytes;
    }
}

MetadataBlocks twExiv::EncodeBlocks() const {
    InitializeMetadataLibrary();
    MetadataBlocks blocks;
    if (HasExif()) {
        try {
            blocks.exif = EncodeExif(data_->exif);
        } catch (const std::exception&) {
            ReportLeftOut(kMsgExifUnwritable);
        }
    }
    if (HasIptc()) {
        try {
            blocks.iptc = EncodeIptc(data_->iptc);
        } catch (const std::exception&) {
            ReportLeftOut(kMsgIptcUnwritable);
        }
    }
    blocks.xmp = data_->xmpPacket;
    blocks.xmpExtension = data_->xmpExtension;
    blocks.oversizedXmpBytes = data_->oversizedXmpBytes;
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
    // An oversized packet has no bytes to change; a save that would write it leaves it out.
    SetXmpOrientationUpright(data_->xmpPacket, data_->xmpExtension);
}
