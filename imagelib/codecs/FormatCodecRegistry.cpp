/*
 * Keeps the process-wide list of codecs and answers every lookup over it in registration order: by
 * extension, by probing a stream's content, by position among the codecs that can encode, and when
 * building dialog filters. Probing gives each non-internal codec a fresh decoder, asks it to
 * Probe, ends it with DeleteFormatDecoder and seeks back, so every codec sees the same bytes and
 * the caller gets the stream where it was.
 */
#include "imagelib/codecs/FormatCodecRegistry.h"

#include "imagelib/IxaFile.h"

DynList<FormatCodec> FormatCodecRegistry;

namespace {
constexpr const char* kDefaultOpenLabel = "All Formats (%s)";
constexpr const char* kAllFilesEntry = "All Files (*.*)|*.*";

bool IsEmptyText(const char* text) {
    return text == nullptr || *text == '\0';
}

// Puts the wildcards into the label where it holds "%s".
IxaString FormatLabel(const char* label, const IxaString& wildcards) {
    IxaString text(label);
    return text.Replace("%s", wildcards.GetText(), true);
}
} // namespace

void RegisterFormatCodec(FormatCodecFactory factory) {
    // The list takes over the released codec; UnregisterFormatCodecs deletes it through DeleteAt.
    FormatCodecRegistry.Add(factory().release());
}

void UnregisterFormatCodecs() {
    // Going from the end keeps the remaining indices valid while entries are removed.
    for (int i = FormatCodecRegistry.GetCount() - 1; i >= 0; --i) {
        FormatCodecRegistry.DeleteAt(i);
    }
}

FormatCodec* FindFormatCodecByExtension(const char* extension) {
    // A null or empty extension matches no codec and never reaches HasExtension.
    if (IsEmptyText(extension)) {
        return nullptr;
    }
    // When two codecs list the same extension, the one registered first wins.
    for (int i = 0; i < FormatCodecRegistry.GetCount(); ++i) {
        FormatCodec* codec = FormatCodecRegistry.GetAt(i);
        if (codec->HasExtension(extension)) {
            return codec;
        }
    }
    return nullptr;
}

FormatCodec* FindFormatCodecByProbing(IxaFile* stream) {
    const int64_t position = stream->Tell();
    FormatCodec* found = nullptr;
    for (int i = 0; i < FormatCodecRegistry.GetCount() && found == nullptr; ++i) {
        FormatCodec* codec = FormatCodecRegistry.GetAt(i);
        if (codec->IsInternal()) {
            continue;
        }
        std::unique_ptr<FormatDecoder> decoder = codec->CreateDecoderFor(stream);
        if (decoder && decoder->Probe()) {
            found = codec;
        }
        DeleteFormatDecoder(decoder);
        // The seek follows every codec, the matching one included, so the stream ends at the saved
        // position whichever codec stops the loop.
        stream->Seek(position, kSeekFromStart);
    }
    return found;
}

std::unique_ptr<FormatDecoder> CreateDecoderByProbing(IxaFile* stream) {
    FormatCodec* codec = FindFormatCodecByProbing(stream);
    // The probing decoder is already deleted; this is a second decoder, bound to the stream at its
    // original position.
    return codec != nullptr ? codec->CreateDecoderFor(stream) : nullptr;
}

bool ReadImageInfo(IxaFile* stream, ImageInfo& info, int level, const char* extension) {
    FormatCodec* codec = IsEmptyText(extension) ? FindFormatCodecByProbing(stream)
                                                : FindFormatCodecByExtension(extension);
    if (codec == nullptr) {
        return false;
    }
    std::unique_ptr<FormatDecoder> decoder = codec->CreateDecoderFor(stream);
    if (!decoder) {
        return false;
    }
    // A fresh info is created before ReadHeader fills it, as Begin does.
    decoder->CreateImageInfo();
    const int64_t position = stream->Tell();
    const bool ok = decoder->ReadHeader(level);
    if (ok) {
        // The info is copied out before DeleteFormatDecoder, because End releases the decoder's
        // image information.
        info = *decoder->GetImageInfo();
    }
    DeleteFormatDecoder(decoder);
    stream->Seek(position, kSeekFromStart);
    return ok;
}

std::unique_ptr<FormatEncoder> CreateFormatEncoder(const char* extension) {
    const FormatCodec* codec = FindFormatCodecByExtension(extension);
    return codec != nullptr ? codec->CreateEncoder() : nullptr;
}

bool FormatSupportsLargeImages(const char* extension) {
    const std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder(extension);
    // An unknown extension or a codec without an encoder gives false.
    return encoder && encoder->SupportsLargeImages();
}

// The combined wildcards take every non-internal codec whatever the direction, while an entry is
// added only for codecs that can decode when opening or encode when saving. Example with codec A
// (decode only) and B (both): opening gives the label holding both wildcards, the wildcards again,
// A's and B's entries, then the all-files entry; saving gives only B's entry.
IxaString BuildFileFilter(bool forSaving, const char* label) {
    IxaString wildcards;
    IxaString entries;
    int entryCount = 0;
    for (int i = 0; i < FormatCodecRegistry.GetCount(); ++i) {
        const FormatCodec* codec = FormatCodecRegistry.GetAt(i);
        if (codec->IsInternal()) {
            continue;
        }
        if (!IsEmptyText(wildcards.GetText())) {
            wildcards.AppendChar(';');
        }
        wildcards.Append(codec->GetWildcard().GetText());
        if (forSaving ? codec->CanEncode() : codec->CanDecode()) {
            // The post-increment puts '|' only between entries, never before the first.
            if (entryCount++ > 0) {
                entries.AppendChar('|');
            }
            entries.Append(codec->GetFilterEntry().GetText());
        }
    }
    if (forSaving) {
        return entries;
    }
    // A null or empty label falls back to the default, whose "%s" receives the wildcards.
    IxaString filter = FormatLabel(IsEmptyText(label) ? kDefaultOpenLabel : label, wildcards);
    filter.AppendChar('|');
    filter.Append(wildcards.GetText());
    filter.AppendChar('|');
    // With no entry, the entries part and its separator are left out so the filter has no empty
    // field.
    if (entryCount > 0) {
        filter.Append(entries.GetText());
        filter.AppendChar('|');
    }
    filter.Append(kAllFilesEntry);
    return filter;
}

IxaString BuildOpenFileFilter(const char* label) {
    return BuildFileFilter(false, label);
}

IxaString BuildSaveFileFilter() {
    return BuildFileFilter(true, nullptr);
}

IxaString GetEncoderExtension(int index) {
    // Positions count only codecs that can encode, in registry order, exactly as FindEncoderIndex
    // counts them, so an index from one fits the other.
    int encoderIndex = 0;
    for (int i = 0; i < FormatCodecRegistry.GetCount(); ++i) {
        const FormatCodec* codec = FormatCodecRegistry.GetAt(i);
        if (!codec->CanEncode()) {
            continue;
        }
        if (encoderIndex++ == index) {
            IxaStringList extensions;
            codec->GetExtensionList(extensions);
            return extensions[0];
        }
    }
    return IxaString();
}

int FindEncoderIndex(const char* extension) {
    int encoderIndex = 0;
    for (int i = 0; i < FormatCodecRegistry.GetCount(); ++i) {
        const FormatCodec* codec = FormatCodecRegistry.GetAt(i);
        if (!codec->CanEncode()) {
            continue;
        }
        if (codec->HasExtension(extension)) {
            return encoderIndex;
        }
        ++encoderIndex;
    }
    return -1;
}
