/*
 * Builds a Languages submenu of radio items, item i standing for language i, and sends their
 * clicks to one handler bound on the application object. Process-wide state holds a weak reference
 * to the submenu, its block of item ids and the language whose item should stay checked. A click
 * is confirmed with the user, then either stored or undone by checking the previous item again.
 */
#include "framework/LanguageMenu.h"

#include "framework/Config.h"
#include "framework/MessageBoxes.h"
#include "framework/TranslatedMessageDialog.h"
#include "framework/Translations.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace {

constexpr const char* kSystemLanguageCode = "EN_US";

struct LanguageMenuState {
    // Weak so that it empties when the submenu is destroyed, after which CreateLanguagesMenu may
    // build a new one.
    wxWeakRef<wxMenu> submenu;
    // Items take the ids firstId to firstId + itemCount - 1, in language order.
    int firstId = wxID_NONE;
    int itemCount = 0;
    // The language whose item shows checked, known from the first choice on.
    int checkedLanguage = -1;
    // Bound on wxTheApp; living in the static state, it outlives every submenu it serves.
    LanguageMenu handler;
};

LanguageMenuState& State() {
    static LanguageMenuState state;
    return state;
}

// The language of an item id; -1 for ids outside the submenu.
int LanguageOfItem(int id) {
    const LanguageMenuState& state = State();
    const int index = id - state.firstId;
    // With firstId 5000 and 12 items, id 5003 gives 3, while ids 4999 or 5012 give -1.
    return index >= 0 && index < state.itemCount ? index : -1;
}

// True when the user confirms: OK in the plain notice, or Yes in the warning shown when the
// language may not display.
bool AskToApply(int language) {
    const wxString caption = ApplicationName();
    if (CanDisplayLanguage(language)) {
        TranslatedMessageDialog box(
            nullptr, translate("This setting will be effective the next time the program is run."),
            caption, wxOK | wxICON_INFORMATION | wxCENTRE);
        return box.ShowModal() == wxID_OK;
    }
    const wxString message = wxString::Format(
        translate("Your current regional setting does not seem capable of displaying text in this "
                  "language.\nAre you sure you want to select %s?\n\nIf you choose Yes, it will be "
                  "effective the next time the program is run."),
        GetLanguageName(language));
    TranslatedMessageDialog box(nullptr, message, caption, wxYES_NO | wxICON_WARNING | wxCENTRE);
    return box.ShowModal() == wxID_YES;
}

} // namespace

void CreateLanguagesMenu(wxMenu* menu, int menuId, int maxCount) {
    LanguageMenuState& state = State();
    if (state.submenu)
        return;
    const int languages = GetLanguageCount();
    const int count = maxCount > 0 && maxCount < languages ? maxCount : languages;
    auto* submenu = new wxMenu;
    const int firstId = menuId == wxID_ANY ? wxWindow::NewControlId(count) : menuId + 1;
    for (int i = 0; i < count; ++i)
        submenu->AppendRadioItem(firstId + i, GetLanguageName(i), wxString());
    menu->Insert(0, menuId, translate("Languages"), submenu);

    // A rebuilt submenu drops the previous id range first, so ids of the destroyed submenu no
    // longer reach the handler.
    if (wxTheApp != nullptr && state.itemCount > 0) {
        wxTheApp->Unbind(wxEVT_MENU, &LanguageMenu::OnLanguageItem, &state.handler, state.firstId,
                         state.firstId + state.itemCount - 1);
    }
    state.submenu = submenu;
    state.firstId = firstId;
    state.itemCount = count;
    state.checkedLanguage = -1;
    CheckLanguageItem(kCurrentLanguage);
    if (wxTheApp != nullptr) {
        wxTheApp->Bind(wxEVT_MENU, &LanguageMenu::OnLanguageItem, &state.handler, firstId,
                       firstId + count - 1);
    }
}

void CheckLanguageItem(int language) {
    LanguageMenuState& state = State();
    const int index = language < 0 ? GetCurrentLanguage() : language;
    if (state.submenu && index < state.itemCount)
        state.submenu->Check(state.firstId + index, true);
}

bool OnLanguageChosen(const wxString& code) {
    if (ReadLanguageSetting(kSystemLanguageCode).IsSameAs(code, false))
        return true;
    LanguageMenuState& state = State();
    if (state.checkedLanguage < 0)
        state.checkedLanguage = GetCurrentLanguage();
    const int chosen = FindLanguage(code, true);
    // The message speaks the language the user reads now: whoever picked a language by mistake
    // may not read the one chosen.
    if (AskToApply(chosen) && WriteLanguageSetting(code)) {
        state.checkedLanguage = chosen;
        return true;
    }
    // The toolkit has already checked the clicked radio item; this moves the check back to the
    // last stored or current language.
    CheckLanguageItem(state.checkedLanguage);
    return false;
}

void LanguageMenu::OnLanguageItem(wxCommandEvent& event) {
    const int language = LanguageOfItem(event.GetId());
    if (language >= 0)
        OnLanguageChosen(GetLanguageCode(language));
}
