#pragma once

#include "imagelib/IxaString.h"

// How the codec layer reports: the application sets the hooks once at start-up,
// before any codec runs; every codec reports through them.
enum CodecMessageKind { CODEC_MESSAGE_ERROR = -2, CODEC_MESSAGE_WARNING = 1 };

using CodecMessageHandler = void (*)(const char* text);
using DiskFullQuestion = bool (*)(const char* text);

extern CodecMessageHandler CodecErrorHandler;
extern CodecMessageHandler CodecWarningHandler;
// Told, besides the warning hook, of a part of the file that the output leaves out (a metadata
// block): unlike the libraries' notes, the user is to read it.
extern CodecMessageHandler CodecLeftOutHandler;
extern DiskFullQuestion DiskFullHandler;
// The text of the last error reported, or of the last warning while no error is kept: it
// serves as the reason a failure gives, and a warning raised while the codec gave up (a
// library's note as the file is closed) is no reason. Emptying it forgets the error.
extern IxaString LastCodecMessage;

// Keeps the text (a warning only where no error is kept) and calls the hook of its kind;
// false for errors, true otherwise.
bool ReportCodecMessage(int kind, const char* text);
bool ReportCodecWarning(const char* text);
// A warning that a part of the file is left out of the output.
bool ReportLeftOut(const char* text);

// Decides, within its scope on its thread, whether the parts reported left out are told to the
// user besides the warning: a file whose metadata is read to be shown, not to be carried into an
// output, leaves nothing out, and it may be read many times.
class LeftOutTelling {
public:
    explicit LeftOutTelling(bool told);
    ~LeftOutTelling();
    LeftOutTelling(const LeftOutTelling&) = delete;
    LeftOutTelling& operator=(const LeftOutTelling&) = delete;

private:
    bool previous_;
};
bool ReportCodecError(const char* text);

// The texts the codecs report.
constexpr const char* kMsgFileTruncated = "File truncated";
constexpr const char* kMsgUnknownHeader = "Unknown header";
constexpr const char* kMsgUnknownImageType = "Unknown image type";
constexpr const char* kMsgUnknownError = "Unknown error";
constexpr const char* kMsgFileSeekFailure = "File seek failure";
constexpr const char* kMsgFileWriteError = "File write error";
constexpr const char* kMsgDiskFull = "File write error (disk full?)";
constexpr const char* kMsgImageTooLarge = "Image is too large for image format";
constexpr const char* kMsgNotEnoughMemory = "Not enough memory for the image";

// The texts of the parts the codecs leave out of an output (ReportLeftOut), which the user
// reads in the interface's language.
constexpr const char* kMsgExifUnreadable = "The Exif data cannot be read and is left out.";
constexpr const char* kMsgIptcUnreadable = "The IPTC data cannot be read and is left out.";
constexpr const char* kMsgExifUnwritable = "The Exif data cannot be written and is left out.";
constexpr const char* kMsgIptcUnwritable = "The IPTC data cannot be written and is left out.";
constexpr const char* kMsgExifTooLarge =
    "The Exif data is too large for a JPEG segment and is left out.";
constexpr const char* kMsgXmpTooLarge =
    "The XMP packet is too large for a JPEG segment and is left out.";
constexpr const char* kMsgXmpOrientationUnknown =
    "The XMP packet cannot be read to set its orientation upright and is left out.";
constexpr const char* kMsgXmpExtensionUnreadable =
    "The extended XMP cannot be read and is left out.";
constexpr const char* kMsgXmpExtensionOrientationUnknown =
    "The extended XMP cannot be read to set its orientation upright and is left out.";
inline constexpr const char* kLeftOutTexts[] = {
    kMsgExifUnreadable,        kMsgIptcUnreadable,         kMsgExifUnwritable,
    kMsgIptcUnwritable,        kMsgExifTooLarge,           kMsgXmpTooLarge,
    kMsgXmpOrientationUnknown, kMsgXmpExtensionUnreadable, kMsgXmpExtensionOrientationUnknown};
