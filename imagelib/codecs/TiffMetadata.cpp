#include "imagelib/codecs/TiffMetadata.h"

#include "imagelib/IxaFile.h"
#include "imagelib/MemFile.h"
#include "imagelib/codecs/IxaFileIo.h"
#include "imagelib/codecs/XmpExtension.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2's AutoPtr is std::auto_ptr

namespace {
constexpr uint16_t kTagXmp = 700;
constexpr uint16_t kTagSubIfds = 330;
constexpr uint16_t kTagIptc = 33723;
constexpr uint16_t kTagExifIfd = 34665;
constexpr uint16_t kTagGpsIfd = 34853;
constexpr uint16_t kTagInteroperabilityIfd = 40965;
constexpr uint16_t kTypeLong = 4;
constexpr uint64_t kPointerPlaceholder = 0xFFFFFFFF;
constexpr int kIptcWordBytes = 4;
constexpr uint8_t kBlank = 0x20;
constexpr uint64_t kHeaderBytes = 8;
constexpr uint64_t kEntryBytes = 12;
constexpr uint64_t kEntryValueAt = 8; // the value or its offset, inside an entry
constexpr uint64_t kInlineValueBytes = 4;
constexpr uint64_t kNextPointerBytes = 4; // after a directory's entries
constexpr uint64_t kLargest32 = 0xFFFFFFFFull;
constexpr const char* kGroupIfd0 = "Image";
constexpr const char* kGroupExif = "Photo";
constexpr const char* kGroupInteroperability = "Iop";
constexpr const char* kGroupGps = "GPSInfo";

// How an IFD0 tag is copied into the directory libtiff writes.
enum class CopyAs { kText, kFirstFloat, kFirstInteger, kFloatArray };

struct BaselineTag {
    uint16_t tag;
    Exiv2::TypeId standardType;
    CopyAs copyAs;
    long components; // for arrays: the only count copied
};

constexpr BaselineTag kBaselineTags[] = {
    {270, Exiv2::asciiString, CopyAs::kText, 0},   // ImageDescription
    {271, Exiv2::asciiString, CopyAs::kText, 0},   // Make
    {272, Exiv2::asciiString, CopyAs::kText, 0},   // Model
    {305, Exiv2::asciiString, CopyAs::kText, 0},   // Software
    {306, Exiv2::asciiString, CopyAs::kText, 0},   // DateTime
    {315, Exiv2::asciiString, CopyAs::kText, 0},   // Artist
    {33432, Exiv2::asciiString, CopyAs::kText, 0}, // rights notice
    {282, Exiv2::unsignedRational, CopyAs::kFirstFloat, 0},
    {283, Exiv2::unsignedRational, CopyAs::kFirstFloat, 0},
    {296, Exiv2::unsignedShort, CopyAs::kFirstInteger, 0},
    {318, Exiv2::unsignedRational, CopyAs::kFloatArray, 2}, // WhitePoint
    {319, Exiv2::unsignedRational, CopyAs::kFloatArray, 6}, // PrimaryChromaticities
    {529, Exiv2::unsignedRational, CopyAs::kFloatArray, 3}, // YCbCrCoefficients
    {532, Exiv2::unsignedRational, CopyAs::kFloatArray, 6}, // ReferenceBlackWhite
};

const BaselineTag* FindBaselineTag(uint16_t tag) {
    for (const BaselineTag& baseline : kBaselineTags) {
        if (baseline.tag == tag) {
            return &baseline;
        }
    }
    return nullptr;
}

void Require(bool done) {
    if (!done) {
        throw Exiv2::Error(Exiv2::kerErrorMessage, "TIFFSetField failed");
    }
}

void CopyBaselineTag(tiff* handle, const Exiv2::Exifdatum& datum, const BaselineTag& baseline) {
    // A damaged source can leave an entry without values; there is nothing to copy then.
    if (datum.count() < 1) {
        return;
    }
    switch (baseline.copyAs) {
    case CopyAs::kText:
        Require(TIFFSetField(handle, baseline.tag, datum.toString().c_str()) == 1);
        break;
    case CopyAs::kFirstFloat:
        Require(TIFFSetField(handle, baseline.tag, static_cast<double>(datum.toFloat(0))) == 1);
        break;
    case CopyAs::kFirstInteger:
        Require(TIFFSetField(handle, baseline.tag, static_cast<int>(datum.toLong(0))) == 1);
        break;
    case CopyAs::kFloatArray: {
        if (datum.count() != baseline.components) {
            break;
        }
        std::vector<float> values;
        for (long i = 0; i < baseline.components; ++i) {
            values.push_back(datum.toFloat(i));
        }
        Require(TIFFSetField(handle, baseline.tag, values.data()) == 1);
        break;
    }
    }
}

bool HasGroup(const Exiv2::ExifData& exif, const char* group) {
    return std::any_of(exif.begin(), exif.end(), [group](const Exiv2::Exifdatum& datum) {
        return datum.groupName() == group;
    });
}

// One IFD0 entry as it stands in the file.
struct IfdEntry {
    uint64_t position = 0; // of the 12-byte entry
    uint16_t type = 0;
    uint32_t count = 0;
    uint32_t value = 0; // the value field read as a number in the file's byte order
};

void SeekTo(Exiv2::BasicIo& io, uint64_t offset) {
    if (offset > static_cast<uint64_t>(LONG_MAX) ||
        io.seek(static_cast<long>(offset), Exiv2::BasicIo::beg) != 0) {
        throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
    }
}

void ReadExactly(Exiv2::BasicIo& io, Exiv2::byte* buffer, long count) {
    if (io.read(buffer, count) != count) {
        throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
    }
}

void WriteExactly(Exiv2::BasicIo& io, const Exiv2::byte* data, long count) {
    if (count > 0 && io.write(data, count) != count) {
        throw Exiv2::Error(Exiv2::kerImageWriteFailed);
    }
}

// The byte order and IFD0's offset from a classic TIFF header.
void ReadTiffHeader(Exiv2::BasicIo& io, Exiv2::ByteOrder& order, uint32_t& ifd0) {
    Exiv2::byte header[kHeaderBytes];
    SeekTo(io, 0);
    ReadExactly(io, header, sizeof header);
    if (header[0] == 'I' && header[1] == 'I') {
        order = Exiv2::littleEndian;
    } else if (header[0] == 'M' && header[1] == 'M') {
        order = Exiv2::bigEndian;
    } else {
        throw Exiv2::Error(Exiv2::kerNotAnImage, "TIFF");
    }
    ifd0 = Exiv2::getULong(header + 4, order);
}

// The directory's first entry whose tag is wanted; false when there is none, and the stream then
// stands after the entries, where the next directory's offset is.
template <typename Wanted>
bool FindIfdEntryWhere(Exiv2::BasicIo& io, uint32_t ifdOffset, Exiv2::ByteOrder order,
                       Wanted wanted, IfdEntry& entry) {
    Exiv2::byte countBytes[2];
    SeekTo(io, ifdOffset);
    ReadExactly(io, countBytes, sizeof countBytes);
    const uint16_t count = Exiv2::getUShort(countBytes, order);
    for (uint16_t i = 0; i < count; ++i) {
        Exiv2::byte bytes[kEntryBytes];
        ReadExactly(io, bytes, sizeof bytes);
        if (wanted(Exiv2::getUShort(bytes, order))) {
            entry.position = ifdOffset + 2 + kEntryBytes * i;
            entry.type = Exiv2::getUShort(bytes + 2, order);
            entry.count = Exiv2::getULong(bytes + 4, order);
            entry.value = Exiv2::getULong(bytes + kEntryValueAt, order);
            return true;
        }
    }
    return false;
}

bool FindIfdEntry(Exiv2::BasicIo& io, uint32_t ifdOffset, Exiv2::ByteOrder order, uint16_t tag,
                  IfdEntry& entry) {
    return FindIfdEntryWhere(
        io, ifdOffset, order, [tag](uint16_t found) { return found == tag; }, entry);
}

// IFD0's first entry with the tag in a classic TIFF file; false when there is none.
bool FindIfd0Entry(IxaFile* stream, uint16_t tag, Exiv2::ByteOrder& order, IfdEntry& entry) {
    try {
        IxaFileIo io(stream);
        uint32_t ifd0;
        ReadTiffHeader(io, order, ifd0);
        return FindIfdEntry(io, ifd0, order, tag, entry);
    } catch (const std::exception&) {
        return false;
    }
}

// A LONG entry in a big-endian file reaches us with every 32-bit word already swapped.
bool IsBigEndianLongEntry(IxaFile* stream, uint16_t tag) {
    Exiv2::ByteOrder order;
    IfdEntry entry;
    return FindIfd0Entry(stream, tag, order, entry) && order == Exiv2::bigEndian &&
           entry.type == kTypeLong;
}

// IFD0's entries that lead the metadata library beyond the first picture's own Exif: the XMP
// packet, which it would parse, and the sub-images, which are pictures of their own.
bool LeadsBeyondIfd0Exif(uint16_t tag) {
    return tag == kTagXmp || tag == kTagSubIfds;
}

// Whether IFD0 holds such an entry or points at a next directory, another page. False when the
// file cannot tell: then the library reads it as it is and finds no more than IFD0 holds.
bool ReachesBeyondIfd0Exif(IxaFile* stream) {
    try {
        IxaFileIo io(stream);
        Exiv2::ByteOrder order;
        uint32_t ifd0;
        ReadTiffHeader(io, order, ifd0);
        IfdEntry entry;
        if (FindIfdEntryWhere(io, ifd0, order, LeadsBeyondIfd0Exif, entry)) {
            return true;
        }
        // A directory cut short before its pointer is the last one.
        Exiv2::byte next[kNextPointerBytes];
        return io.read(next, sizeof next) == sizeof next && Exiv2::getULong(next, order) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Leaves in a copy of the file only IFD0's own Exif for the library: the entries that lead
// beyond it are taken out, the entries after them moving up, and IFD0 becomes the last
// directory. False when IFD0's entries do not lie whole in the file.
bool KeepOnlyIfd0Exif(IxaFileCopy& copy) {
    Exiv2::byte* tiff = copy.GetData();
    const uint64_t size = static_cast<uint64_t>(copy.GetSize());
    Exiv2::MemIo io(tiff, static_cast<long>(size));
    Exiv2::ByteOrder order;
    uint32_t ifd0;
    ReadTiffHeader(io, order, ifd0);
    if (uint64_t{ifd0} + 2 > size) {
        return false;
    }
    const uint16_t count = Exiv2::getUShort(tiff + ifd0, order);
    const uint64_t entriesAt = uint64_t{ifd0} + 2;
    if (entriesAt + kEntryBytes * count > size) {
        return false;
    }
    uint16_t kept = 0;
    for (uint16_t i = 0; i < count; ++i) {
        Exiv2::byte* entry = tiff + entriesAt + kEntryBytes * i;
        if (LeadsBeyondIfd0Exif(Exiv2::getUShort(entry, order))) {
            continue;
        }
        if (kept != i) {
            std::memmove(tiff + entriesAt + kEntryBytes * kept, entry, kEntryBytes);
        }
        ++kept;
    }
    Exiv2::us2Data(tiff + ifd0, kept, order);
    const uint64_t pointerAt = entriesAt + kEntryBytes * kept;
    if (pointerAt + kNextPointerBytes <= size) {
        Exiv2::ul2Data(tiff + pointerAt, 0, order);
    }
    return true;
}

// The metadata library reads more of a TIFF file than the first picture's Exif: it parses IFD0's
// XMP packet, at many times the packet's size in time and memory, though the packet is taken as
// its bytes instead, and it reads every field of the sub-images and of the pages after the first
// whole, as Exif that outputs would carry as the picture's (another page's strips as a JPEG's
// thumbnail). It reads a copy of such a file that holds IFD0's own Exif alone; a file on disk is
// mapped for it, so that only the pages of IFD0 are copied. Where no copy can be made, the Exif
// is left out rather than the rest read.
void ReadExifAndIptc(twMetadata& metadata, IxaFile* stream) {
    if (!ReachesBeyondIfd0Exif(stream)) {
        metadata.Read(stream);
        return;
    }
    try {
        const std::unique_ptr<IxaFileCopy> copy = stream->CopyWhole();
        if (copy && KeepOnlyIfd0Exif(*copy)) {
            IxaFilePtr view = CreateMemFileOver(copy->GetData(), copy->GetSize());
            metadata.Read(view.get());
        }
    } catch (const std::exception&) {
        // A file changed since its directory was found has no Exif to give.
    }
}

void SwapWords(std::vector<uint8_t>& block) {
    for (size_t at = 0; at + kIptcWordBytes <= block.size(); at += kIptcWordBytes) {
        std::reverse(block.begin() + static_cast<long>(at),
                     block.begin() + static_cast<long>(at + kIptcWordBytes));
    }
}

// An image file directory in the making: its entries in ascending tag order, the values that
// do not fit an entry stored after it.
class DirectoryWriter {
public:
    DirectoryWriter(Exiv2::ByteOrder order) : order_(order) {}

    void Add(const Exiv2::Exifdatum& datum) {
        const int type = datum.typeId();
        if (type < Exiv2::unsignedByte || type > Exiv2::tiffIfd || datum.size() <= 0) {
            return;
        }
        Entry entry{datum.tag(), static_cast<uint16_t>(type), static_cast<uint32_t>(datum.count()),
                    std::vector<Exiv2::byte>(static_cast<size_t>(datum.size()))};
        datum.copy(entry.bytes.data(), order_);
        Put(std::move(entry));
    }

    void SetPointer(uint16_t tag, uint32_t offset) {
        Entry entry{tag, kTypeLong, 1, std::vector<Exiv2::byte>(kInlineValueBytes)};
        Exiv2::ul2Data(entry.bytes.data(), offset, order_);
        Put(std::move(entry));
    }

    void Remove(uint16_t tag) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [tag](const Entry& e) { return e.tag == tag; }),
                       entries_.end());
    }

    bool IsEmpty() const { return entries_.empty(); }

    // Directory, next-directory offset and the values stored after them.
    uint64_t GetSize() const {
        uint64_t size = 2 + kEntryBytes * entries_.size() + 4;
        for (const Entry& entry : entries_) {
            if (entry.bytes.size() > kInlineValueBytes) {
                size += Even(entry.bytes.size());
            }
        }
        return size;
    }

    std::vector<Exiv2::byte> Encode(uint64_t offset) const {
        std::vector<Exiv2::byte> out(GetSize(), 0);
        Exiv2::us2Data(out.data(), static_cast<uint16_t>(entries_.size()), order_);
        uint64_t dataAt = 2 + kEntryBytes * entries_.size() + 4;
        for (size_t i = 0; i < entries_.size(); ++i) {
            const Entry& entry = entries_[i];
            Exiv2::byte* at = out.data() + 2 + kEntryBytes * i;
            Exiv2::us2Data(at, entry.tag, order_);
            Exiv2::us2Data(at + 2, entry.type, order_);
            Exiv2::ul2Data(at + 4, entry.count, order_);
            if (entry.bytes.size() <= kInlineValueBytes) {
                std::copy(entry.bytes.begin(), entry.bytes.end(), at + kEntryValueAt);
            } else {
                Exiv2::ul2Data(at + kEntryValueAt, static_cast<uint32_t>(offset + dataAt), order_);
                std::copy(entry.bytes.begin(), entry.bytes.end(), out.begin() + dataAt);
                dataAt += Even(entry.bytes.size());
            }
        }
        return out;
    }

private:
    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        std::vector<Exiv2::byte> bytes;
    };

    static uint64_t Even(uint64_t size) { return size + (size & 1); }

    void Put(Entry entry) {
        Remove(entry.tag);
        const auto at = std::find_if(entries_.begin(), entries_.end(),
                                     [&entry](const Entry& e) { return e.tag > entry.tag; });
        entries_.insert(at, std::move(entry));
    }

    Exiv2::ByteOrder order_;
    std::vector<Entry> entries_;
};

void FillDirectory(DirectoryWriter& directory, const Exiv2::ExifData& exif, const char* group) {
    for (const Exiv2::Exifdatum& datum : exif) {
        if (datum.groupName() == group) {
            directory.Add(datum);
        }
    }
}

void WriteIptcIntoReservedEntry(Exiv2::BasicIo& io, Exiv2::ByteOrder order, uint32_t ifd0,
                                const Exiv2::IptcData& iptc) {
    IfdEntry entry;
    if (iptc.empty() || !FindIfdEntry(io, ifd0, order, kTagIptc, entry)) {
        return;
    }
    const Exiv2::DataBuf block = Exiv2::IptcParser::encode(iptc);
    const long typeSize = Exiv2::TypeInfo::typeSize(static_cast<Exiv2::TypeId>(entry.type));
    const uint64_t reserved = static_cast<uint64_t>(entry.count) * static_cast<uint64_t>(typeSize);
    // A block larger than the room libtiff wrote would overwrite what follows it.
    if (block.size_ <= 0 || static_cast<uint64_t>(block.size_) > reserved) {
        return;
    }
    // An IPTC dataset is longer than the 4 bytes an entry holds itself, so a block that fits
    // lies at the entry's value offset.
    SeekTo(io, entry.value);
    WriteExactly(io, block.pData_, block.size_);
}

void PatchPointer(Exiv2::BasicIo& io, Exiv2::ByteOrder order, const IfdEntry& entry,
                  uint32_t offset) {
    Exiv2::byte bytes[kInlineValueBytes];
    Exiv2::ul2Data(bytes, offset, order);
    SeekTo(io, entry.position + kEntryValueAt);
    WriteExactly(io, bytes, sizeof bytes);
}

void WriteDirectory(Exiv2::BasicIo& io, const DirectoryWriter& directory, uint64_t offset) {
    const std::vector<Exiv2::byte> bytes = directory.Encode(offset);
    SeekTo(io, offset);
    WriteExactly(io, bytes.data(), static_cast<long>(bytes.size()));
}
} // namespace

std::unique_ptr<twMetadata> ReadTiffMetadata(tiff* handle, IxaFile* stream, bool bigEndian) {
    std::unique_ptr<twMetadata> metadata = CreateMetadata();
    ReadExifAndIptc(*metadata, stream);
    // The fields that hold whole blocks are taken on their own, the XMP packet as its bytes.
    MetadataBlocks blocks;
    uint32_t count = 0;
    void* bytes = nullptr;
    if (TIFFGetField(handle, kTagIptc, &count, &bytes) && bytes != nullptr && count > 0) {
        blocks.iptc.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + count);
        if (bigEndian && IsBigEndianLongEntry(stream, kTagIptc)) {
            SwapWords(blocks.iptc);
        }
    }
    count = 0;
    bytes = nullptr;
    if (TIFFGetField(handle, TIFFTAG_XMLPACKET, &count, &bytes) && bytes != nullptr) {
        // XMP goes only into a JPEG segment: a larger packet is written nowhere, and copies of
        // it would cost memory for nothing.
        if (count > kMaxXmpPacketBytes) {
            blocks.oversizedXmpBytes = count;
        } else {
            blocks.xmp.assign(static_cast<const char*>(bytes), count);
        }
    }
    metadata->DecodeBlocks(blocks);
    if (metadata->IsEmpty()) {
        return nullptr;
    }
    return metadata;
}

void WriteExifToTiffFields(tiff* handle, const Exiv2::ExifData& exif, const Exiv2::IptcData& iptc) {
    try {
        for (const Exiv2::Exifdatum& datum : exif) {
            const BaselineTag* baseline = FindBaselineTag(datum.tag());
            if (baseline != nullptr && datum.groupName() == kGroupIfd0 &&
                datum.typeId() == baseline->standardType) {
                CopyBaselineTag(handle, datum, *baseline);
            }
        }
        if (HasGroup(exif, kGroupExif) || HasGroup(exif, kGroupInteroperability)) {
            Require(TIFFSetField(handle, kTagExifIfd, kPointerPlaceholder) == 1);
        }
        if (HasGroup(exif, kGroupGps)) {
            Require(TIFFSetField(handle, kTagGpsIfd, kPointerPlaceholder) == 1);
        }
        if (!iptc.empty()) {
            const Exiv2::DataBuf block = Exiv2::IptcParser::encode(iptc);
            const size_t size = static_cast<size_t>(block.size_);
            const std::vector<uint8_t> blanks(
                (size + kIptcWordBytes - 1) / kIptcWordBytes * kIptcWordBytes, kBlank);
            // This libtiff counts the field in bytes.
            Require(TIFFSetField(handle, kTagIptc, static_cast<uint32_t>(blanks.size()),
                                 blanks.data()) == 1);
        }
    } catch (const std::exception&) {
        // The fields set so far stay; the image does not depend on them.
    }
}

void AppendExifToTiffFile(Exiv2::BasicIo& io, const Exiv2::ExifData& exif,
                          const Exiv2::IptcData& iptc) {
    if (io.open() != 0) {
        throw Exiv2::Error(Exiv2::kerDataSourceOpenFailed, io.path(), "");
    }
    Exiv2::ByteOrder order;
    uint32_t ifd0;
    ReadTiffHeader(io, order, ifd0);
    WriteIptcIntoReservedEntry(io, order, ifd0, iptc);

    DirectoryWriter exifDirectory(order);
    DirectoryWriter interopDirectory(order);
    DirectoryWriter gpsDirectory(order);
    FillDirectory(exifDirectory, exif, kGroupExif);
    FillDirectory(interopDirectory, exif, kGroupInteroperability);
    FillDirectory(gpsDirectory, exif, kGroupGps);
    // The source's pointer is stale; it is set again below when there is a directory for it.
    exifDirectory.Remove(kTagInteroperabilityIfd);

    IfdEntry exifEntry;
    IfdEntry gpsEntry;
    const bool hasExifEntry = FindIfdEntry(io, ifd0, order, kTagExifIfd, exifEntry);
    const bool hasGpsEntry = FindIfdEntry(io, ifd0, order, kTagGpsIfd, gpsEntry);

    // Each directory goes where the previous one written ends; TIFF offsets are even.
    uint64_t end = static_cast<uint64_t>(io.size());
    end += end & 1;
    const bool writeExif = hasExifEntry &&
                           (!exifDirectory.IsEmpty() || !interopDirectory.IsEmpty()) &&
                           end <= kLargest32;
    const uint64_t exifOffset = end;
    uint64_t interopOffset = 0;
    if (writeExif) {
        if (!interopDirectory.IsEmpty()) {
            // The pointer entry itself makes the directory longer.
            exifDirectory.SetPointer(kTagInteroperabilityIfd, 0);
            interopOffset = exifOffset + exifDirectory.GetSize();
            if (interopOffset > kLargest32) {
                exifDirectory.Remove(kTagInteroperabilityIfd);
                interopDirectory = DirectoryWriter(order);
            } else {
                exifDirectory.SetPointer(kTagInteroperabilityIfd,
                                         static_cast<uint32_t>(interopOffset));
            }
        }
        end = exifOffset + exifDirectory.GetSize() +
              (interopDirectory.IsEmpty() ? 0 : interopDirectory.GetSize());
    }
    const bool writeGps = hasGpsEntry && !gpsDirectory.IsEmpty() && end <= kLargest32;
    const uint64_t gpsOffset = end;

    if (writeExif) {
        PatchPointer(io, order, exifEntry, static_cast<uint32_t>(exifOffset));
    }
    if (writeGps) {
        PatchPointer(io, order, gpsEntry, static_cast<uint32_t>(gpsOffset));
    }
    if (static_cast<uint64_t>(io.size()) & 1 && (writeExif || writeGps)) {
        const Exiv2::byte pad = 0;
        SeekTo(io, static_cast<uint64_t>(io.size()));
        WriteExactly(io, &pad, 1);
    }
    if (writeExif) {
        WriteDirectory(io, exifDirectory, exifOffset);
        if (!interopDirectory.IsEmpty()) {
            WriteDirectory(io, interopDirectory, interopOffset);
        }
    }
    if (writeGps) {
        WriteDirectory(io, gpsDirectory, gpsOffset);
    }
}
