/*
 * Shows a message box with a "don't show again" check box and, once the box is ticked, stores the
 * answer in the configuration's HiddenDialogs group. ShowHideableMessage reads the stored value
 * first and returns a remembered answer without showing anything. Otherwise it shows the dialog
 * and writes back either the result or kAsk.
 */
#include "framework/HideableMessage.h"

#include "framework/ConfigEntryHandler.h"
#include "framework/TranslatedMessageDialog.h"
#include "framework/wxPMessageDialog.h"

#include <wx/confbase.h>

namespace {
constexpr const char* kHiddenDialogsGroup = "HiddenDialogs";
// kAsk and kAskToo both mean that the box is to be shown.
constexpr long kAsk = -1;
constexpr long kAskToo = 0;
// Older answers that are still understood.
constexpr long kOldYes = 32;
constexpr long kOldNo = 64;

// The mouse is free while the box is up, even when a window held it.
void ReleaseMouseCapture() {
    // Loops because releasing one capture can hand it back to an earlier holder on the toolkit's
    // capture stack.
    while (wxWindow* holder = wxWindow::GetCapture()) {
        holder->ReleaseMouse();
    }
}
} // namespace

int MessageResultOfButton(int buttonId) {
    switch (buttonId) {
    case wxID_OK:
        return kMessageOk;
    case wxID_YES:
        return kMessageYes;
    case wxID_NO:
        return kMessageNo;
    default:
        return kMessageCancel;
    }
}

int RememberedMessageAnswer(long stored) {
    switch (stored) {
    case kAsk:
    case kAskToo:
        return 0;
    case kOldYes:
        return kMessageYes;
    case kOldNo:
        return kMessageNo;
    default:
        // Any other stored value, such as the kMessageYes that ShowHideableMessage writes, is
        // returned as it is.
        return static_cast<int>(stored);
    }
}

int ShowHideableMessage(const wxString& key, const wxString& message, const wxString& caption,
                        long style, wxWindow* parent, wxConfigBase* configuration,
                        HideableMessageOptions* options) {
    // Without a key there is no entry name, and without any configuration there is nowhere to
    // store an answer.
    if (key.empty() || (configuration == nullptr && wxConfigBase::Get(false) == nullptr)) {
        return ShowTranslatedMessage(message, caption, style, parent);
    }
    // Restore at the end puts the configuration's path back as the caller had it.
    ConfigEntryHandler entry(key, kHiddenDialogsGroup, configuration);
    wxConfigBase* config = entry.GetConfig();
    const int remembered = RememberedMessageAnswer(config->ReadLong(entry.GetEntryName(), kAsk));
    if (remembered != 0) {
        return remembered;
    }

    HideableMessageOptions defaults;
    HideableMessageOptions& chosen = options != nullptr ? *options : defaults;
    ReleaseMouseCapture();
    wxPMessageDialog dialog(parent, message, caption, style, chosen);
    const int result = dialog.ShowModal();
    // A cancelled box stores nothing and leaves chosen.answer as it came in.
    if (result != kMessageCancel) {
        const bool checked = dialog.IsChecked();
        // Ticked with choices gives GetChoice(); ticked without choices gives 0; unticked gives
        // -1.
        chosen.answer = !checked ? -1 : dialog.GetChoiceButtons().empty() ? 0 : dialog.GetChoice();
        if (!checked) {
            config->Write(entry.GetEntryName(), kAsk);
        } else if (result != kMessageNo || !chosen.keepNoUnremembered) {
            config->Write(entry.GetEntryName(), static_cast<long>(result));
        }
    }
    entry.Restore();
    return result;
}
