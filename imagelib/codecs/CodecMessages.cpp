#include "imagelib/codecs/CodecMessages.h"

CodecMessageHandler CodecErrorHandler = nullptr;
CodecMessageHandler CodecWarningHandler = nullptr;
DiskFullQuestion DiskFullHandler = nullptr;
IxaString LastCodecMessage;

bool ReportCodecMessage(int kind, const char* text) {
    const bool result = kind != CODEC_MESSAGE_ERROR;
    if (text == nullptr) {
        return result;
    }
    LastCodecMessage.Assign(text);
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

bool ReportCodecError(const char* text) {
    return ReportCodecMessage(CODEC_MESSAGE_ERROR, text);
}
