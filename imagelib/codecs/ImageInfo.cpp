/*
 * Holds the extras that travel with an image description beyond the basic fields: an alpha kind,
 * an owned ICC profile, Photoshop resource bytes and a cloned metadata object. The copy
 * constructor and assignment both go through Assign, which frees the current extras, copies the
 * basics and then copies the other's extras.
 */
#include "imagelib/codecs/ImageInfo.h"

#include "imagelib/codecs/twMetadata.h"

#include <new>

namespace {
constexpr const char* kNewProfileName = "ICC Color Profile";
constexpr const char* kCopiedProfileName = "ICC Profile";
} // namespace

IccProfile::IccProfile(std::vector<uint8_t> data, const IxaString& name)
    : data_(std::move(data)), name_(name) {}

ResourceBlock::ResourceBlock(const uint8_t* data, int size) {
    try {
        data_.assign(data, data + size);
    } catch (const std::bad_alloc&) {
        data_.clear();
    }
}

ImageInfo::ImageInfo() = default;

ImageInfo::ImageInfo(const ImageInfo& other) : BasicImageInfo() {
    Assign(other);
}

ImageInfo& ImageInfo::operator=(const ImageInfo& other) {
    // Needed because Assign frees this object's extras before it reads the other's, so
    // self-assignment would copy from what it had just freed.
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

ImageInfo::~ImageInfo() {
    FreeExtras();
}

void ImageInfo::Assign(const ImageInfo& other) {
    FreeExtras();
    CopyBasics(other);
    CopyExtras(other);
}

void ImageInfo::CopyExtras(const ImageInfo& other) {
    alphaKind_ = other.alphaKind_;
    if (other.iccProfile_) {
        // The copy takes the fixed copied-profile name, not the other profile's name.
        SetIccProfile(other.GetIccData(), other.GetIccSize(), IxaString(kCopiedProfileName));
    }
    if (other.photoshopResources_) {
        SetPhotoshopResources(other.photoshopResources_->GetData(),
                              other.photoshopResources_->GetSize());
    }
    // Unlike the profile and the resources, metadata is cleared even when the other has none.
    metadata_.reset();
    if (other.metadata_) {
        metadata_ = other.metadata_->Clone();
    }
}

void ImageInfo::FreeExtras() {
    iccProfile_.reset();
    photoshopResources_.reset();
    metadata_.reset();
}

bool ImageInfo::SetIccProfile(const uint8_t* data, int size, const IxaString& name) {
    if (data == nullptr || size <= 0) {
        return true;
    }
    try {
        std::vector<uint8_t> bytes(data, data + size);
        // An empty name gets the default new-profile name, and the old profile is replaced only
        // once the new one is built, so a failed allocation leaves it in place.
        const bool unnamed = name.IsSameAs("");
        iccProfile_ = std::make_unique<IccProfile>(std::move(bytes),
                                                   unnamed ? IxaString(kNewProfileName) : name);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Always reports success; a failed copy shows up as an empty block.
bool ImageInfo::SetPhotoshopResources(const uint8_t* data, int size) {
    if (data != nullptr && size > 0) {
        photoshopResources_ = std::make_unique<ResourceBlock>(data, size);
    }
    return true;
}

void ImageInfo::SetMetadata(const twMetadata* metadata) {
    if (metadata != nullptr) {
        metadata_ = metadata->Clone();
    }
}
