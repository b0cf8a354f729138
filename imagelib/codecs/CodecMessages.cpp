/*
 * Holds the reporting hooks and the last message. An error's text is remembered in lastError, so
 * later warnings do not overwrite LastCodecMessage while it still holds that error. ReportLeftOut
 * also calls the left-out hook while the thread's telling flag is on; LeftOutTelling sets that
 * flag for its scope.
 */
#include "imagelib/codecs/CodecMessages.h"

CodecMessageHandler CodecErrorHandler = nullptr;
CodecMessageHandler CodecWarningHandler = nullptr;
CodecMessageHandler CodecLeftOutHandler = nullptr;
DiskFullQuestion DiskFullHandler = nullptr;
IxaString LastCodecMessage;

namespace {
// Starts true, so left-out parts are told unless a LeftOutTelling turns this off.
thread_local bool leftOutTold = true;

// The text of the last error, to tell whether LastCodecMessage holds an error: callers empty
// LastCodecMessage itself before the work whose reason they want.
IxaString lastError;

// The error is kept only while LastCodecMessage still equals it; a caller that empties it, or any
// differing text, ends this.
bool KeepsError() {
    return !LastCodecMessage.IsEmpty() && LastCodecMessage == lastError;
}
} // namespace

bool ReportCodecMessage(int kind, const char* text) {
    // Errors give false, so a caller can return the report's result directly.
    const bool result = kind != CODEC_MESSAGE_ERROR;
    if (text == nullptr) {
        return result;
    }
    if (kind == CODEC_MESSAGE_ERROR) {
        lastError.Assign(text);
        LastCodecMessage.Assign(text);
    } else if (!KeepsError()) {
        LastCodecMessage.Assign(text);
    }
    if (kind == CODEC_MESSAGE_ERROR && CodecErrorHandler != nullptr) {
        CodecErrorHandler(text);
    } else if (kind == CODEC_MESSAGE_WARNING && CodecWarningHandler != nullptr) {
        CodecWarningHandler(text);
    }
    return result;
}

bool ReportCodecWarning(const char* text) {
    return ReportCodecMessage(CODEC_MESSAGE_WARNING, text);
}

bool ReportLeftOut(const char* text) {
    ReportCodecWarning(text);
    if (text != nullptr && leftOutTold && CodecLeftOutHandler != nullptr) {
        CodecLeftOutHandler(text);
    }
    return true;
}

bool ReportCodecError(const char* text) {
    return ReportCodecMessage(CODEC_MESSAGE_ERROR, text);
}

// Saves the previous flag so nested scopes restore it in reverse order.
LeftOutTelling::LeftOutTelling(bool told) : previous_(leftOutTold) {
    leftOutTold = told;
}

LeftOutTelling::~LeftOutTelling() {
    leftOutTold = previous_;
}
