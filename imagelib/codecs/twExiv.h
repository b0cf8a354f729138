#pragma once

#include "imagelib/codecs/twMetadata.h"

#include <memory>

namespace Exiv2 {
class Value;
}

// The metadata container over Exiv2's Exif and IPTC containers and an XMP packet.
class twExiv : public twMetadata {
public:
    twExiv();
    explicit twExiv(twExivData data);
    ~twExiv() override;

    bool HasExif() const override;
    bool HasIptc() const override;
    bool HasXmp() const override;
    bool Read(IxaFile* stream) override;
    void DecodeBlocks(const MetadataBlocks& blocks) override;
    MetadataBlocks EncodeBlocks() const override;
    bool GetExifFloat(uint16_t tag, float& value) const override;
    bool GetExifShort(uint16_t tag, int16_t& value) const override;
    void UpdateForImage(const BasicImageInfo& info) override;
    void SetOrientationUpright() override;
    const twExivData* GetData() const override { return data_.get(); }

    int GetExifCount() const;
    int GetIptcCount() const;
    // The packet's size in bytes, an oversized one's included.
    uint64_t GetXmpSize() const;

    // Replaces type, count and bytes of the first Exif entry with that tag; adds nothing.
    void SetExifValue(uint16_t tag, const Exiv2::Value& value);
    // Stores (value x 10000, truncated) / 10000 as an unsigned rational.
    void SetExifRational(uint16_t tag, float value);

private:
    std::unique_ptr<twExivData> data_;
};
