#pragma once

// Message boxes with the program's captions, centred over their parent.

#include <wx/string.h>

class wxWindow;

enum MessageKind { kMessageWarning = 0, kMessageError = 1 };

// With a caption: that caption, OK and no icon. Without one: the application
// name, " - " and "Warning" or "Error", with the matching icon.
void ShowMessageBox(MessageKind kind, const wxString& message, wxWindow* parent = nullptr,
                    const wxString& caption = wxString());
void ShowWarning(const wxString& message, wxWindow* parent = nullptr,
                 const wxString& caption = wxString());
// Yes and No with the question icon; an empty caption means the application
// name. True for Yes.
bool AskYesNo(const wxString& message, wxWindow* parent = nullptr,
              const wxString& caption = wxString());

// The caption most boxes use: the application's name, empty without an application.
wxString ApplicationName();
// The caption of a box without one of its own: the application's name, " - " and "Warning" or
// "Error".
wxString MessageCaption(MessageKind kind);
