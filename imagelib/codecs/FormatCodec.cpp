/*
 * Builds the text a codec offers from two subclass hooks: a description and a ';'-separated
 * extension string. The extension list feeds HasExtension, the wildcard and the filter entry.
 * CanDecode and CanEncode create a coder and discard it at once.
 */
#include "imagelib/codecs/FormatCodec.h"

FormatCodec::~FormatCodec() = default;

IxaString FormatCodec::GetDescription() const {
    IxaString description;
    DoGetDescription(description);
    return description;
}

bool FormatCodec::CanDecode() const {
    return CreateDecoder() != nullptr;
}

bool FormatCodec::CanEncode() const {
    return CreateEncoder() != nullptr;
}

std::unique_ptr<FormatDecoder> FormatCodec::CreateDecoderFor(IxaFile* stream) const {
    std::unique_ptr<FormatDecoder> decoder = CreateDecoder();
    if (decoder) {
        decoder->Bind(stream);
    }
    return decoder;
}

void FormatCodec::GetExtensionList(IxaStringList& extensions) const {
    IxaString text;
    DoGetExtensions(text);
    const char* start = text.GetText();
    // Splits on ';'. "bmp;dib" gives "bmp" and "dib", and an empty string gives one empty entry.
    for (const char* cursor = start;; ++cursor) {
        if (*cursor == ';' || *cursor == '\0') {
            extensions.Add(IxaString(start, static_cast<int>(cursor - start)));
            if (*cursor == '\0') {
                break;
            }
            start = cursor + 1;
        }
    }
}

bool FormatCodec::HasExtension(const char* extension) const {
    IxaStringList extensions;
    GetExtensionList(extensions);
    return extensions.Find(extension, 0, false) >= 0;
}

IxaString FormatCodec::GetWildcard() const {
    IxaStringList extensions;
    GetExtensionList(extensions);
    IxaString wildcard;
    for (int i = 0; i < extensions.GetCount(); ++i) {
        // Joins the patterns, for example "*.bmp;*.dib".
        if (i > 0) {
            wildcard.AppendChar(';');
        }
        wildcard.Append("*.");
        wildcard.Append(extensions[i].GetText());
    }
    return wildcard;
}

// For a description D and the extensions bmp and dib, this builds "D
// (*.bmp;*.dib)|*.bmp;*.dib;*.bmp". With more than one extension, the first pattern is repeated at
// the end; with one, nothing is added.
IxaString FormatCodec::GetFilterEntry() const {
    const IxaString wildcard = GetWildcard();
    IxaString entry = GetDescription();
    entry.Append(" (");
    entry.Append(wildcard.GetText());
    entry.Append(")|");
    entry.Append(wildcard.GetText());
    const int firstSeparator = wildcard.FindChar(';', 0);
    if (firstSeparator >= 0) {
        entry.AppendChar(';');
        entry.Append(wildcard.Left(firstSeparator).GetText());
    }
    return entry;
}
