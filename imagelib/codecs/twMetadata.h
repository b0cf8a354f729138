#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BasicImageInfo;
class IxaFile;
struct twExivData;

// The metadata blocks as files store them; an empty block is absent.
struct MetadataBlocks {
    // A TIFF structure: header, IFD0 and the directories it points at.
    std::vector<uint8_t> exif;
    // IPTC datasets.
    std::vector<uint8_t> iptc;
    // The XMP packet, byte for byte.
    std::string xmp;
    // The size of a packet larger than the one place XMP is written, a JPEG segment, can hold:
    // its bytes are not taken, and xmp is empty.
    uint64_t oversizedXmpBytes = 0;
    // The extended part of the XMP that the packet names, byte for byte.
    std::string xmpExtension;
};

// Exif, IPTC and XMP data of a source file, kept with its image information and
// carried into the output file.
class twMetadata {
public:
    virtual ~twMetadata();

    virtual bool HasExif() const = 0;
    virtual bool HasIptc() const { return false; }
    virtual bool HasXmp() const { return false; }
    // Reads a whole file's metadata in one go through the metadata library; true when Exif or
    // IPTC was found.
    virtual bool Read(IxaFile* stream) = 0;
    // Takes each block that is there, decoded on its own: one that cannot be decoded is left
    // out with a warning and costs none of the others. The XMP packet and its extension are
    // kept as their bytes, an oversized packet as its size alone.
    virtual void DecodeBlocks(const MetadataBlocks& blocks) = 0;
    // The blocks to write into a file; one that cannot be encoded is left out with a warning.
    virtual MetadataBlocks EncodeBlocks() const = 0;
    // The first Exif entry with that tag number, in any directory.
    virtual bool GetExifFloat(uint16_t tag, float& value) const = 0;
    virtual bool GetExifShort(uint16_t tag, int16_t& value) const = 0;
    // Adapts resolution and pixel dimensions to the output image where they exist.
    virtual void UpdateForImage(const BasicImageInfo& info) = 0;
    // For pixels written turned or mirrored, stored as they are to be shown: the image's
    // orientation in Exif and in XMP becomes 1 (top left) where it is stated; none is added.
    virtual void SetOrientationUpright() {}
    // The three containers; none in the base.
    virtual const twExivData* GetData() const { return nullptr; }

    bool IsEmpty() const { return !HasExif() && !HasIptc() && !HasXmp(); }
    std::unique_ptr<twMetadata> Clone() const;
};

// A new, empty metadata object.
std::unique_ptr<twMetadata> CreateMetadata();
// Sets up the metadata library once: its XMP parser and its log, which must never
// print to the terminal. Safe to call from any thread; the application calls it at start-up.
void InitializeMetadataLibrary();
