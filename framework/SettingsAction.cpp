/*
 * Reports settings changes refused because another copy held the lock: a warning shown once per
 * action, the shared text of that warning, and the GUI thread's hook-up of the busy cursor to
 * registry waits and of the default action renewed each turn.
 */
#include "framework/SettingsAction.h"

#include "framework/MessageBoxes.h"
#include "framework/Translations.h"

#include <cstdio>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/utils.h>

namespace {

// The toolkit's windows belong to the GUI thread; another thread waits without a sign.
void ShowBusyWhileWaiting(bool waiting) {
    if (!wxThread::IsMain())
        return;
    if (waiting)
        wxBeginBusyCursor();
    else
        wxEndBusyCursor();
}

} // namespace

void SettingsAction::SayOnce(wxWindow* parent) {
    // Nothing is said until a change of this action gave up waiting; said_ then keeps later calls
    // silent.
    if (said_ || !WasHeldByAnotherCopy())
        return;
    said_ = true;
    // Without a window, or off the GUI thread, the text goes to standard error, prefixed with the
    // application name.
    if (parent != nullptr && wxThread::IsMain()) {
        ShowWarning(SettingsHeldByAnotherCopyText(), parent);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", ApplicationName().utf8_str().data(),
                 SettingsHeldByAnotherCopyText().utf8_str().data());
}

bool LastChangeFoundSettingsHeld() {
    return RegistryLastRefusal() == RegistryRefusal::HeldElsewhere;
}

wxString SettingsHeldByAnotherCopyText() {
    return translate("The settings could not be saved: another copy of the program is holding "
                     "them.");
}

void StartSettingsWaitsOfTheGuiThread() {
    RegistrySetWaitObserver(ShowBusyWhileWaiting);
    // Starts the first turn's default action at once, so that changes before the first turn ends
    // also belong to one.
    RegistryRenewDefaultAction();
}

void EndSettingsTurn() {
    if (RegistryRenewDefaultAction())
        wxLogWarning("%s", SettingsHeldByAnotherCopyText());
}
