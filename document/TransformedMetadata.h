#pragma once

class ImageInfo;
class SourceTransform;

// An output whose pixels the transform turned or mirrored holds them as they are shown, so the
// orientation its copied metadata states becomes 1; a source only cropped or resized keeps its
// own. Changes the output's copy of the metadata, never the source's.
void AdaptMetadataToTransform(ImageInfo& output, const SourceTransform& transform);
