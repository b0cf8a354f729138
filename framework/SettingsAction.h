#pragma once

// Every copy of the program the user runs shares the settings, and each copy holds their lock for
// the moment of its own change. A copy that was stopped while it held it (a debugger, Ctrl+Z in a
// terminal, a network folder that froze) or any other process may keep it for good: one action of
// the user (the start-up, one command, the exit) then waits a few seconds in all, with the busy
// cursor while the GUI thread waits, and goes on without storing what it could not. The user is
// told once per action.

#include "platform/Registry.h"

#include <wx/string.h>

class wxWindow;

// The settings changes of one action of the user on the calling thread; an action begun while
// another lives is part of that one.
class SettingsAction {
public:
    // Whether a change was not stored because another copy of the program held the settings.
    bool WasHeldByAnotherCopy() const { return action_.GaveUpWaiting(); }
    // When it was, says so in a box over the window (GUI thread), or on the standard error
    // when there is no window to show it on, once for the action.
    void SayOnce(wxWindow* parent);

private:
    RegistryChangeAction action_;
    bool said_ = false;
};

// Whether the calling thread's last settings change was refused because another copy of the
// program held the settings.
bool LastChangeFoundSettingsHeld();
// What the user is told, in the interface's language.
wxString SettingsHeldByAnotherCopyText();

// On the GUI thread: the busy cursor while a change waits, and what one turn of the event loop
// sets off outside the actions above is an action of its own. Called once at start-up.
void StartSettingsWaitsOfTheGuiThread();
// At the end of each turn of the GUI thread's event loop: logs the text once when the turn's
// changes found the settings held, and starts the next turn's action.
void EndSettingsTurn();
