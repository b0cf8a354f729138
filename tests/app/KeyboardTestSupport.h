#pragma once

// What the tests that type on the display share: typing, where the keyboard focus is, what a
// window draws, which menu of the menu bar is open, and the letter a mnemonic gives a label.

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/utils.h>

class wxMenu;
class wxWindow;

// True when the window, or a part of it that the toolkit focuses on its own (the button inside a
// choice), has the keyboard focus.
bool HoldsFocus(const wxWindow* window);

// Runs the event loop until `done` holds or long enough that it never will, also on a machine
// busy with tests running beside this one; returns `done`.
template <class Condition> bool AwaitOnDisplay(Condition done) {
    constexpr int kMostTurns = 2000;
    for (int turn = 0; turn < kMostTurns && !done(); ++turn) {
        wxYield();
        wxMilliSleep(5);
    }
    return done();
}

// True when the window's top-level window has the keyboard.
bool TopLevelIsActive(wxWindow* window);

// Types a key into the window's top-level window as the user does. The test display has no
// window manager: a window that a test running beside this one raised may have taken the
// keyboard, and then the window is raised back first.
void TypeInto(wxWindow* window, int key, int modifiers);

// Types the key into the window's top-level window until `done` holds. The key is typed again
// only when the top-level window lost the keyboard meanwhile, so the key may have gone elsewhere.
template <class Condition>
bool TypeAndAwait(wxWindow* window, int key, int modifiers, Condition done) {
    constexpr int kMostAttempts = 3;
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        TypeInto(window, key, modifiers);
        if (AwaitOnDisplay(done))
            return true;
        if (TopLevelIsActive(window))
            return false;
    }
    return false;
}

// What the window draws, as the toolkit draws it into a picture of its own (a picture read from
// the display would also show the windows of tests running beside this one).
wxImage DrawnImage(wxWindow* window);

// The letter that a label's "&" marks, upper-cased; 0 without one.
int MnemonicLetter(const wxString& label);

// Notes which menu of the menu bar is open, whoever handles the toolkit's open and close events.
class OpenMenuWatch : public wxEventFilter {
public:
    OpenMenuWatch();
    ~OpenMenuWatch() override;
    OpenMenuWatch(const OpenMenuWatch&) = delete;
    OpenMenuWatch& operator=(const OpenMenuWatch&) = delete;

    int FilterEvent(wxEvent& event) override;

    wxMenu* open = nullptr;
};
