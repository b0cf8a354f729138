#pragma once

// The program's log target: the toolkit's collecting of messages until the next flush, shown
// in the program's own boxes, with the captions every other box has and the paths the messages
// quote kept whole in a language that reads right to left.

#include <wx/log.h>

class ProgramLog : public wxLogGui {
public:
    // Shows what was logged since the last flush, unless a capture holds the messages back.
    void Flush() override;

private:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;
    void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& severities,
                                   const wxArrayLong& times, const wxString& title,
                                   int style) override;
};

// The caption of a log box whose icon bit in the style is the toolkit's choice: the one of the
// program's warnings or errors, or the application's name for other messages.
wxString LogCaption(long style);
