/*
 * Builds the Toolbar radio submenu and routes its choices to the application. Item ids come from a
 * block reserved once per process and kept in static state. A choice is stored and then applied in
 * pixels, and while a submenu is alive no second one is made.
 */
#include "framework/ToolbarSizeMenu.h"

#include "framework/ToolbarSize.h"
#include "framework/Translations.h"
#include "framework/qlImageApp.h"

#include <wx/menu.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace {

constexpr const char* kSizeLabels[kToolbarSizeCount] = {"Off", "Small", "Medium", "Large"};

// One submenu per process; weak, since it goes with its frame.
struct ToolbarSizeMenuState {
    wxWeakRef<wxMenu> submenu;
    wxWindowID firstId = wxID_NONE;
};

ToolbarSizeMenuState& State() {
    static ToolbarSizeMenuState state;
    return state;
}

// A block of ids that stays reserved, so that an item's size is its id minus the first.
wxWindowID FirstSizeId() {
    ToolbarSizeMenuState& state = State();
    if (state.firstId == wxID_NONE)
        state.firstId = wxWindow::NewControlId(kToolbarSizeCount);
    return state.firstId;
}

void OnToolbarSizeChosen(wxCommandEvent& event) {
    const int index = event.GetId() - State().firstId;
    auto* app = dynamic_cast<qlImageApp*>(wxTheApp);
    // An id outside the block, or an application of another type, is passed on with Skip.
    if (index < 0 || index >= kToolbarSizeCount || app == nullptr) {
        event.Skip();
        return;
    }
    WriteToolbarSizeIndex(index);
    app->SetToolbarSize(ToolbarPixelSize(index));
}

} // namespace

int CreateToolbarSizeMenu(wxMenu* menu, qlImageApp& app) {
    const int index = ReadToolbarSizeIndex();
    ToolbarSizeMenuState& state = State();
    if (state.submenu)
        return 0;
    const wxWindowID firstId = FirstSizeId();
    auto* submenu = new wxMenu;
    for (int size = 0; size < kToolbarSizeCount; ++size)
        submenu->AppendRadioItem(firstId + size, translate(kSizeLabels[size]));
    submenu->Check(firstId + index, true);
    menu->AppendSubMenu(submenu, translate("Toolbar"));
    state.submenu = submenu;

    // Unbinding first leaves exactly one handler bound when a submenu is made again for a new
    // frame, so a choice is not applied twice.
    app.Unbind(wxEVT_MENU, &OnToolbarSizeChosen, firstId, firstId + kToolbarSizeCount - 1);
    app.Bind(wxEVT_MENU, &OnToolbarSizeChosen, firstId, firstId + kToolbarSizeCount - 1);
    return ToolbarPixelSize(index);
}
