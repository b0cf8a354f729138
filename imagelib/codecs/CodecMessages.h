#pragma once

#include "imagelib/IxaString.h"

// How the codec layer reports: the application sets the hooks once at start-up,
// before any codec runs; every codec reports through them.
enum CodecMessageKind { CODEC_MESSAGE_ERROR = -2, CODEC_MESSAGE_WARNING = 1 };

using CodecMessageHandler = void (*)(const char* text);
using DiskFullQuestion = bool (*)(const char* text);

extern CodecMessageHandler CodecErrorHandler;
extern CodecMessageHandler CodecWarningHandler;
extern DiskFullQuestion DiskFullHandler;
// The text of the last error reported, or of the last warning while no error is kept: it
// serves as the reason a failure gives, and a warning raised while the codec gave up (a
// library's note as the file is closed) is no reason. Emptying it forgets the error.
extern IxaString LastCodecMessage;

// Keeps the text (a warning only where no error is kept) and calls the hook of its kind;
// false for errors, true otherwise.
bool ReportCodecMessage(int kind, const char* text);
bool ReportCodecWarning(const char* text);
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
