/*
 * Loads the JPEG, PNG and TIFF save settings from the configuration into the process-wide encoder
 * values. Integers are checked against their ranges, and TIFF text is matched without regard to
 * case. The hidden flag of the save-options dialog is cached in a function-local optional: the
 * first query fills it, SetSaveOptionsDialogHidden overwrites it and writes the configuration, and
 * ForgetSaveOptionsDialogHidden empties it so the next query reads again.
 */
#include "framework/SaveOptions.h"

#include "framework/Config.h"
#include "imagelib/codecs/SaveFormatSettings.h"

#include <optional>

namespace {
constexpr long kMinQuality = 0;
constexpr long kMaxQuality = 100;
constexpr long kMinPngLevel = 0;
constexpr long kMaxPngLevel = 9;

// The stored integer when it lies in the accepted range, else the default.
int ReadRangedInt(const char* key, long low, long high, int defaultValue) {
    long value = 0;
    // A stored value outside the range, for example quality 150 against 0..100, is ignored and the
    // default returned, just as a missing entry is.
    if (CommonReadInt(key, value) && value >= low && value <= high) {
        return static_cast<int>(value);
    }
    return defaultValue;
}

int ReadTiffCompression() {
    wxString text;
    if (!CommonReadString(kTiffCompressionKey, text)) {
        return kDefaultTiffCompression;
    }
    // Compared lower-cased, so "LZW" or "Zip" match; stored text that matches none of the names
    // gives no compression, not the default.
    text.MakeLower();
    if (text == "lzw") {
        return kTiffCompressionLzw;
    }
    if (text == "zip") {
        return kTiffCompressionZip;
    }
    if (text == "jpeg") {
        return kTiffCompressionJpeg;
    }
    return kTiffCompressionNone;
}

// Whether the save-options dialog is hidden, once read; only the GUI thread asks.
std::optional<bool>& SaveOptionsHidden() {
    static std::optional<bool> hidden;
    return hidden;
}

char ReadTiffByteOrder() {
    wxString text;
    if (!CommonReadString(kTiffByteOrderKey, text)) {
        return kDefaultTiffByteOrder;
    }
    text.MakeUpper();
    // Only "BE", in any case, selects big-endian; any other stored text gives little-endian.
    return text == "BE" ? kTiffByteOrderBig : kTiffByteOrderLittle;
}
} // namespace

void LoadSaveFormatSettings() {
    JpegQuality = ReadRangedInt(kJpegQualityKey, kMinQuality, kMaxQuality, kDefaultJpegQuality);
    PngCompressionLevel =
        ReadRangedInt(kPngCompressionKey, kMinPngLevel, kMaxPngLevel, kDefaultPngCompressionLevel);
    TiffCompression = ReadTiffCompression();
    TiffJpegQuality =
        ReadRangedInt(kTiffJpegQualityKey, kMinQuality, kMaxQuality, kDefaultTiffJpegQuality);
    TiffByteOrder = ReadTiffByteOrder();
}

bool HasSaveOptions(const wxString& formatKey) {
    return formatKey == "jpg" || formatKey == "png" || formatKey == "tif";
}

bool IsTiffJpegCompressible(PixelFormat format) {
    return !FormatHasAlpha(format);
}

bool IsSaveOptionsDialogHidden() {
    std::optional<bool>& hidden = SaveOptionsHidden();
    if (!hidden) {
        long stored = 0;
        // A missing entry counts as not hidden, and any non-zero integer counts as hidden.
        hidden = CommonReadInt(kSaveOptionsHiddenKey, stored) && stored != 0;
    }
    return *hidden;
}

void SetSaveOptionsDialogHidden(bool hidden) {
    SaveOptionsHidden() = hidden;
    CommonWriteInt(kSaveOptionsHiddenKey, hidden ? 1 : 0);
}

void ForgetSaveOptionsDialogHidden() {
    SaveOptionsHidden().reset();
}
