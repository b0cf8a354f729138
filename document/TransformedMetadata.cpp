/*
 * Marks an output's metadata upright once the source transform has turned or mirrored its pixels.
 */
#include "document/TransformedMetadata.h"

#include "document/SourceTransform.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/twMetadata.h"

void AdaptMetadataToTransform(ImageInfo& output, const SourceTransform& transform) {
    twMetadata* metadata = output.GetMetadata();
    const bool turnedOrMirrored = transform.GetQuarterTurns() != 0 || transform.GetFlip();
    // An output that carries no metadata is left alone.
    if (metadata != nullptr && turnedOrMirrored)
        metadata->SetOrientationUpright();
}
