/*
 * Clones metadata by copying the twExiv containers when GetData returns any, otherwise by making a
 * fresh, empty one through CreateMetadata.
 */
#include "imagelib/codecs/twMetadata.h"

#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"

twMetadata::~twMetadata() = default;

std::unique_ptr<twMetadata> twMetadata::Clone() const {
    const twExivData* data = GetData();
    if (data == nullptr) {
        return CreateMetadata();
    }
    return std::make_unique<twExiv>(*data);
}

std::unique_ptr<twMetadata> CreateMetadata() {
    return std::make_unique<twExiv>();
}
