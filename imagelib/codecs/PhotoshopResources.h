#pragma once

// Photoshop image resources, as TIFF files keep them in a field and JPEG files in APP13
// segments: each resource is "8BIM", a 16-bit big-endian identifier, a Pascal name padded to an
// even length (its length byte included), a 32-bit big-endian data size and the data, padded to
// an even length.

#include <cstdint>
#include <functional>
#include <vector>

constexpr uint16_t kPhotoshopIptcId = 0x0404;
constexpr uint16_t kPhotoshopResolutionInfoId = 0x03ED;

// Where one resource's data lies in its block.
struct PhotoshopResource {
    uint16_t id;
    uint64_t dataAt;
    uint64_t dataSize;
    uint64_t end; // where the next one starts, after the data's padding
};

// Visits the resources in order, up to the first that does not start with "8BIM", whose header
// is incomplete or whose data would run past the end; true when they fill the whole block.
bool WalkPhotoshopResources(const uint8_t* block, uint64_t size,
                            const std::function<void(const PhotoshopResource&)>& visit);
// A block of one resource with an empty name.
std::vector<uint8_t> MakePhotoshopResource(uint16_t id, const std::vector<uint8_t>& data);
