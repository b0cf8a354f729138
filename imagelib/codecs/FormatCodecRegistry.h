#pragma once

#include "imagelib/IxaString.h"
#include "imagelib/PtrList.h"
#include "imagelib/codecs/FormatCodec.h"

#include <memory>

class IxaFile;

// The registered codecs in registration order: the order of probing, of lookup by
// extension and of the dialog entries. Filled once at start-up, emptied at exit,
// only read in between.
extern DynList<FormatCodec> FormatCodecRegistry;

using FormatCodecFactory = std::unique_ptr<FormatCodec> (*)();

void RegisterFormatCodec(FormatCodecFactory factory);
// The factory of a codec class, for RegisterFormatCodec.
template <class Codec> std::unique_ptr<FormatCodec> NewFormatCodec() {
    return std::make_unique<Codec>();
}
// Deletes every codec, the last registered first.
void UnregisterFormatCodecs();

// Extensions compare without regard to ASCII case; internal codecs are included.
FormatCodec* FindFormatCodecByExtension(const char* extension);
// The first codec that is not internal whose decoder accepts the content; the
// stream position is kept.
FormatCodec* FindFormatCodecByProbing(IxaFile* stream);
std::unique_ptr<FormatDecoder> CreateDecoderByProbing(IxaFile* stream);
// Reads a file's header with the codec of the extension, or by probing when the
// extension is empty or null; the stream position is kept.
bool ReadImageInfo(IxaFile* stream, ImageInfo& info, int level, const char* extension);
std::unique_ptr<FormatEncoder> CreateFormatEncoder(const char* extension);
bool FormatSupportsLargeImages(const char* extension);

// Filters of the file dialogs.
IxaString BuildFileFilter(bool forSaving, const char* label);
IxaString BuildOpenFileFilter(const char* label);
IxaString BuildSaveFileFilter();
// The key extension of the index-th codec that can encode; empty out of range.
IxaString GetEncoderExtension(int index);
// Index among the codecs that can encode of the first that lists the extension; -1 when none.
int FindEncoderIndex(const char* extension);
