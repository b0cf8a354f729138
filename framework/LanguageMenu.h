#pragma once

// The Languages submenu: one radio item per language under its native name. A
// choice is stored and takes effect at the next start.

#include <wx/event.h>
#include <wx/string.h>

class wxMenu;

// Inserts the submenu at the top of the menu, once per process while it lives.
// A menu id of -1 takes a reserved block of ids; a count of 0 lists every language.
void CreateLanguagesMenu(wxMenu* menu, int menuId = -1, int maxCount = 0);
// Checks the language's item; -1 means the current language.
void CheckLanguageItem(int language = -1);
// Tells the user when the choice takes effect (or warns that the language may
// not display) and stores it when confirmed. True when stored or unchanged.
bool OnLanguageChosen(const wxString& code);

// The handler of the submenu's items, connected on the application object.
class LanguageMenu : public wxEvtHandler {
public:
    void OnLanguageItem(wxCommandEvent& event);
};
