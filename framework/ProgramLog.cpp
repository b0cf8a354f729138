/*
 * Routes the toolkit's collected log messages into the program's own dialogs. Each message's
 * quoted paths are isolated first, and the caption is chosen from the style's icon bit.
 */
#include "framework/ProgramLog.h"

#include "framework/LayoutDirection.h"
#include "framework/LogCapture.h"
#include "framework/LogMessagesDialog.h"
#include "framework/MessageBoxes.h"
#include "framework/TranslatedMessageDialog.h"

wxString LogCaption(long style) {
    // The error bit is checked first, so a style carrying both bits gets the error caption.
    if (style & wxICON_ERROR)
        return MessageCaption(kMessageError);
    if (style & wxICON_WARNING)
        return MessageCaption(kMessageWarning);
    return ApplicationName();
}

void ProgramLog::Flush() {
    // While a capture holds the GUI thread nothing is shown, and the collected messages wait for a
    // later flush.
    if (!LogCapture::IsHoldingGuiThread())
        wxLogGui::Flush();
}

void ProgramLog::DoShowSingleLogMessage(const wxString& message, const wxString&, int style) {
    TranslatedMessageDialog box(nullptr, IsolateQuotedPaths(message), LogCaption(style),
                                wxOK | wxCENTRE | style);
    box.ShowModal();
}

void ProgramLog::DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt&,
                                           const wxArrayLong&, const wxString&, int style) {
    wxArrayString shown;
    for (const wxString& message : messages)
        shown.push_back(IsolateQuotedPaths(message));
    LogMessagesDialog box(nullptr, shown, LogCaption(style), style);
    box.ShowModal();
}
