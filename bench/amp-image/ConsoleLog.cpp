/*
 * Writes each log record's text as UTF-8 on a line of its own, with warnings and errors going to
 * stderr.
 */
#include "ConsoleLog.h"

#include "framework/OutsideText.h"

#include <cstdio>

void ConsoleLog::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) {
    std::FILE* stream = level <= wxLOG_Warning ? stderr : stdout;
    std::fprintf(stream, "%s\n", ConvertibleUtf8(message).c_str());
}
