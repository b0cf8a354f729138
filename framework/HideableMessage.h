#pragma once

// Notices the user may hide for good. The box carries a check box; once it is
// ticked, the answer is kept in the configuration's group "HiddenDialogs", and
// later calls return that answer without showing anything.

#include <array>
#include <wx/string.h>

class wxConfigBase;
class wxWindow;

// The results: the toolkit's wxYES, wxOK, wxNO and wxCANCEL.
constexpr int kMessageYes = 2;
constexpr int kMessageOk = 4;
constexpr int kMessageNo = 8;
constexpr int kMessageCancel = 16;

constexpr int kMaxMessageChoices = 6;

struct HideableMessageOptions {
    wxString checkBoxLabel = "Don't show this message again ";
    // Two or more texts are offered as radio buttons below the check box.
    std::array<wxString, kMaxMessageChoices> choices;
    // In: the choice selected at first. Out: the choice made; -1 when the box
    // was not ticked, 0 without choices.
    int answer = -1;
    // A No answer is never remembered; ticking the check box disables No.
    bool keepNoUnremembered = false;
};

// The result of a message box for a button id; Cancel for anything but OK, Yes and No.
int MessageResultOfButton(int buttonId);
// The answer a stored value stands for: 0 when the box is to be shown.
int RememberedMessageAnswer(long stored);

// Shows the message unless its answer is remembered under `key`. Without a key
// or a configuration (the given one, else the default one) it is an ordinary
// message box. The configuration's current path is the same afterwards.
int ShowHideableMessage(const wxString& key, const wxString& message, const wxString& caption,
                        long style, wxWindow* parent, wxConfigBase* configuration,
                        HideableMessageOptions* options = nullptr);
