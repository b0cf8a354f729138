#pragma once

// Keyboard mnemonics ("&" before a letter) given automatically to menu items,
// menu titles and dialog controls. A set of letters is a string of upper-case
// ASCII letters. Nothing is assigned while a language of complex script is
// current.

#include <vector>
#include <wx/string.h>

class wxMenu;
class wxMenuBar;
class wxWindow;

// Gives each label without one a mnemonic among letters not yet taken: first
// letters of words first, then second letters, and so on. The accelerator text
// after a tab stays. Letters that labels already mark count as taken. Returns
// the letters assigned.
wxString AssignMnemonics(std::vector<wxString>& labels, const wxString& taken);

// The menu's items (and, when descending, first its submenus') get mnemonics
// around the letters of Alt accelerators. Returns the Alt-accelerator letters
// found.
wxString AssignMenuMnemonics(wxMenu* menu, const wxString& taken, bool descend);
// Every menu with its submenus, then the menu titles.
void AssignMenuBarMnemonics(wxMenuBar* menuBar);
// The buttons, check boxes and group boxes among the window's children (and
// theirs when descending), except OK, Cancel and the windows to skip. Returns
// the taken letters with the new ones.
wxString AssignControlMnemonics(wxWindow* window, const std::vector<wxWindow*>& skip,
                                const wxString& taken, bool descend);
