#pragma once

#include "imagelib/IxaString.h"
#include "imagelib/codecs/BasicImageInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

class twMetadata;

// An ICC colour profile carried from a source file into an output file.
class IccProfile {
public:
    IccProfile(std::vector<uint8_t> data, const IxaString& name);

    const uint8_t* GetData() const { return data_.data(); }
    int GetSize() const { return static_cast<int>(data_.size()); }
    const IxaString& GetName() const { return name_; }

private:
    std::vector<uint8_t> data_;
    IxaString name_;
};

// The image-resource block of a Photoshop-written file, kept as bytes.
class ResourceBlock {
public:
    // Copies the bytes; the block stays empty when the copy cannot be allocated.
    ResourceBlock(const uint8_t* data, int size);

    const uint8_t* GetData() const { return data_.data(); }
    int GetSize() const { return static_cast<int>(data_.size()); }

private:
    std::vector<uint8_t> data_;
};

// How the alpha channel is to be read, with the values of the TIFF ExtraSamples field.
enum AlphaKind { ALPHA_UNSPECIFIED = 0, ALPHA_ASSOCIATED = 1, ALPHA_UNASSOCIATED = 2 };

// The description that travels with every image read or written: the basic
// description plus the extras carried from source to output.
class ImageInfo : public BasicImageInfo {
public:
    ImageInfo();
    ImageInfo(const ImageInfo& other);
    ImageInfo& operator=(const ImageInfo& other);
    ~ImageInfo() override;

    void Assign(const ImageInfo& other);
    // Copies alpha kind, ICC profile, Photoshop resources and metadata; extras the
    // other lacks are left as they are.
    void CopyExtras(const ImageInfo& other);
    void FreeExtras();

    int GetAlphaKind() const { return alphaKind_; }
    void SetAlphaKind(int alphaKind) { alphaKind_ = alphaKind; }

    // False only when the bytes cannot be copied; null data or size 0 changes nothing.
    bool SetIccProfile(const uint8_t* data, int size, const IxaString& name);
    bool HasIccProfile() const { return iccProfile_ != nullptr; }
    const uint8_t* GetIccData() const { return iccProfile_->GetData(); }
    int GetIccSize() const { return iccProfile_->GetSize(); }
    IxaString GetIccName() const { return iccProfile_->GetName(); }

    bool SetPhotoshopResources(const uint8_t* data, int size);
    const ResourceBlock* GetPhotoshopResources() const { return photoshopResources_.get(); }

    // Keeps a clone; the caller keeps what it passed. None changes nothing.
    void SetMetadata(const twMetadata* metadata);
    twMetadata* GetMetadata() const { return metadata_.get(); }

private:
    int alphaKind_ = ALPHA_UNSPECIFIED;
    std::unique_ptr<twMetadata> metadata_;
    std::unique_ptr<IccProfile> iccProfile_;
    std::unique_ptr<ResourceBlock> photoshopResources_;
};
