#pragma once

#include "imagelib/IxaString.h"
#include "imagelib/IxaStringList.h"
#include "imagelib/codecs/FormatDecoder.h"
#include "imagelib/codecs/FormatEncoder.h"

#include <cstdint>
#include <memory>

class IxaFile;

// Describes one file format: its name, extensions, type code and the factories
// of its decoder and encoder. Codecs hold no state.
class FormatCodec {
public:
    virtual ~FormatCodec();

    // Internal codecs are never probed and never listed in the file dialogs.
    virtual bool IsInternal() const { return false; }
    virtual void DoGetDescription(IxaString& description) const = 0;
    virtual std::unique_ptr<FormatDecoder> CreateDecoder() const = 0;
    // None for read-only formats.
    virtual std::unique_ptr<FormatEncoder> CreateEncoder() const { return nullptr; }
    // Extensions without dots, separated by ';', the first being the format's key.
    virtual void DoGetExtensions(IxaString& extensions) const = 0;
    // Four characters packed into 32 bits, the first in the highest byte.
    virtual uint32_t GetTypeCode() const = 0;

    IxaString GetDescription() const;
    bool CanDecode() const;
    bool CanEncode() const;
    // A new decoder in state 1 bound to the stream, or none.
    std::unique_ptr<FormatDecoder> CreateDecoderFor(IxaFile* stream) const;
    void GetExtensionList(IxaStringList& extensions) const;
    bool HasExtension(const char* extension) const;
    // "*." before each extension, joined with ';'.
    IxaString GetWildcard() const;
    // "Description (wildcard)|wildcard", repeating the first pattern when there are several.
    IxaString GetFilterEntry() const;
};

// Packs four characters into a type code, the first in the highest byte.
constexpr uint32_t MakeTypeCode(const char (&code)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}
