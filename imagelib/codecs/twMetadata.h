#pragma once

#include <cstdint>
#include <memory>

class BasicImageInfo;
class IxaFile;
struct twExivData;

// Exif, IPTC and XMP data of a source file, kept with its image information and
// carried into the output file.
class twMetadata {
public:
    virtual ~twMetadata();

    virtual bool HasExif() const = 0;
    virtual bool HasIptc() const { return false; }
    // Reads a file's metadata; true when Exif or IPTC was found.
    virtual bool Read(IxaFile* stream) = 0;
    // The first Exif entry with that tag number, in any directory.
    virtual bool GetExifFloat(uint16_t tag, float& value) const = 0;
    virtual bool GetExifShort(uint16_t tag, int16_t& value) const = 0;
    // Writes the metadata into a finished file; library exceptions reach the caller.
    virtual void WriteToFile(const char* /*path*/) {}
    // Adapts resolution and pixel dimensions to the output image where they exist.
    virtual void UpdateForImage(const BasicImageInfo& info) = 0;
    // For pixels written turned or mirrored, stored as they are to be shown: the image's
    // orientation in Exif and in XMP becomes 1 (top left) where it is stated; none is added.
    virtual void SetOrientationUpright() {}
    // The three containers; none in the base.
    virtual const twExivData* GetData() const { return nullptr; }

    std::unique_ptr<twMetadata> Clone() const;
};

// A new, empty metadata object.
std::unique_ptr<twMetadata> CreateMetadata();
// Sets up the metadata library once: its XMP parser and its log, which must never
// print to the terminal. Safe to call from any thread; the application calls it at start-up.
void InitializeMetadataLibrary();
