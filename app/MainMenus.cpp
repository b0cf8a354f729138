/*
 * Builds the main window's menu bar from static item tables, where each entry becomes either a
 * separator or an item labelled with its translated text plus its untranslated accelerator.
 * CreateMainMenus assembles File, Edit, the caller's Batch menu, Options, View and Help in that
 * order. It hands the Edit menu to the command processor, sets the bar on the frame, and then lets
 * the frame and the app add their own File items. The returned MainMenus holds non-owning pointers
 * into menus that the bar owns. EnableMainMenuItems and UpdateMainCommand later apply
 * IsMainCommandEnabled to item ids and leave alone the ids it does not govern.
 */
#include "app/MainMenus.h"

#include "app/MainMenuIds.h"
#include "app/MainMenuRules.h"
#include "framework/LanguageMenu.h"
#include "framework/Translations.h"
#include "framework/qlImageApp.h"
#include "framework/twApp.h"
#include "framework/twImageFrame.h"

#include <wx/cmdproc.h>
#include <wx/event.h>
#include <wx/menu.h>

namespace {

// The command processor shows this beside Redo; Ctrl+Shift+Z redoes as well (the frame's own
// accelerator).
constexpr const char* kRedoAccelerator = "\tCtrl+Y";

// Only the label goes through translation; the accelerator is appended as it stands, so
// {"Open...", "\tCtrl+O"} gives the translated "Open..." followed by "\tCtrl+O", and the tab marks
// the rest as the shortcut text.
wxString LabelOf(const MainMenuItem& item) {
    return translate(item.label) + item.accelerator;
}

// The toolkit fills an empty help text of a standard command with its own English one; the
// program's items show only their own texts, translated, or none.
class OwnHelpMenuItem : public wxMenuItem {
public:
    OwnHelpMenuItem(wxMenu* menu, int id, const wxString& label, const wxString& help,
                    wxMenu* submenu = nullptr)
        : wxMenuItem(menu, id, label, help, wxITEM_NORMAL, submenu) {
        // Assigned after the base constructor, so the given text replaces whatever the base
        // stored, even when the given text is empty.
        m_help = help;
    }
};

// Every item the program adds goes through OwnHelpMenuItem; the menu takes ownership of the new
// item and of any submenu attached to it.
void AppendItem(wxMenu* menu, int id, const wxString& label, const wxString& help = wxString(),
                wxMenu* submenu = nullptr) {
    menu->Append(new OwnHelpMenuItem(menu, id, label, help, submenu));
}

// Separator entries carry empty texts that are never used; every other entry has its label and
// help translated.
void AppendItem(wxMenu* menu, const MainMenuItem& item) {
    if (item.id == wxID_SEPARATOR)
        menu->AppendSeparator();
    else
        AppendItem(menu, item.id, LabelOf(item), translate(item.help));
}

// A new submenu is made for each File menu; once it is attached, the File menu owns it, and
// GetRecentBatchesMenu finds it again through kMenuRecentBatches.
wxMenu* CreateRecentBatchesMenu() {
    auto* submenu = new wxMenu;
    AppendItem(submenu, kMenuClearRecentBatches, translate("Clear Menu"));
    return submenu;
}

} // namespace

// The table is built once, on the first call, and returned by reference; its order is the menu's
// order, and the separators are entries with wxID_SEPARATOR.
const std::vector<MainMenuItem>& GetFileMenuItems() {
    static const std::vector<MainMenuItem> items = {
        {kMenuOpen, "Open...", "\tCtrl+O", ""}, {kMenuSaveAs, "Save As...", "\tCtrl+S", ""},
        {wxID_SEPARATOR, "", "", ""},           {kMenuOpenExample, "Open Example Image", "", ""},
        {wxID_SEPARATOR, "", "", ""},           {kMenuRecentBatches, "Recent Batches", "", ""},
        {wxID_SEPARATOR, "", "", ""},           {kMenuExit, "Exit", "", ""},
    };
    return items;
}

// Redo's accelerator text here matches kRedoAccelerator, which the command processor is given when
// it relabels the item.
const std::vector<MainMenuItem>& GetEditMenuItems() {
    static const std::vector<MainMenuItem> items = {
        {kMenuUndo, "Undo", "\tCtrl+Z", "Undoes the last action"},
        {kMenuRedo, "Redo", "\tCtrl+Y", "Redoes the last action"},
        {wxID_SEPARATOR, "", "", ""},
        {kMenuSelect, "Select", "\tM", "Creates a selection"},
        {kMenuCrop, "Crop", "", "Crops the image to the current selection"},
        {kMenuDeselect, "Deselect", "\tCtrl+D", "Deselects the current selection"},
        {wxID_SEPARATOR, "", "", ""},
        {kMenuFlipHorizontal, "Flip Horizontal", "", "Flips the image horizontally"},
        {kMenuFlipVertical, "Flip Vertical", "", "Flips the image vertically"},
        {kMenuRotateLeft, "Rotate Left", "", "Rotates the image 90 degrees counterclockwise"},
        {kMenuRotateRight, "Rotate Right", "", "Rotates the image 90 degrees clockwise"},
        {wxID_SEPARATOR, "", "", ""},
        {kMenuResetImage, "Reset Image", "", "Resets the image to its original state"},
    };
    return items;
}

const std::vector<MainMenuItem>& GetHelpMenuItems() {
    // The builder takes the help item's label, F1 included, from the framework.
    static const std::vector<MainMenuItem> items = {
        {kMenuHelp, "Help", "\tF1", ""},
        {wxID_SEPARATOR, "", "", ""},
        {kMenuCheckForUpdates, "Check for Updates", "", ""},
        {kMenuSupport, "Support...", "", ""},
        {wxID_SEPARATOR, "", "", ""},
        {kMenuAbout, "About", "", ""},
    };
    return items;
}

wxMenu* CreateFileMenu() {
    auto* menu = new wxMenu;
    for (const MainMenuItem& item : GetFileMenuItems()) {
        // The Recent Batches entry is replaced by an item that carries the submenu and has no help
        // text; every other entry is appended as the table gives it.
        if (item.id == kMenuRecentBatches)
            AppendItem(menu, item.id, LabelOf(item), wxString(), CreateRecentBatchesMenu());
        else
            AppendItem(menu, item);
    }
    return menu;
}

wxMenu* GetRecentBatchesMenu(const wxMenu& fileMenu) {
    // FindChildItem looks only at this menu's own items, and a File menu without the Recent
    // Batches item gives null here.
    const wxMenuItem* item = fileMenu.FindChildItem(kMenuRecentBatches);
    return item != nullptr ? item->GetSubMenu() : nullptr;
}

wxMenu* CreateEditMenu() {
    auto* menu = new wxMenu;
    for (const MainMenuItem& item : GetEditMenuItems())
        AppendItem(menu, item);
    return menu;
}

wxMenu* CreateOptionsMenu() {
    auto* menu = new wxMenu;
    // The Languages submenu is added first, so Preferences always follows it.
    CreateLanguagesMenu(menu);
    AppendItem(menu, kMenuPreferences, translate("Preferences..."),
               translate("Changes preferences"));
    return menu;
}

wxMenu* CreateViewMenu(qlImageApp& app, int& toolbarSize) {
    auto* menu = new wxMenu;
    AppendItem(menu, kMenuPreview, translate("Preview"));
    menu->AppendCheckItem(kMenuAutoPreview, translate("Auto Preview"));
    menu->AppendSeparator();
    // The toolbar submenu is added after the separator, and its stored icon size comes back
    // through toolbarSize.
    toolbarSize = app.CreateToolbarMenu(menu);
    return menu;
}

wxMenu* CreateHelpMenu() {
    auto* menu = new wxMenu;
    for (const MainMenuItem& item : GetHelpMenuItems()) {
        if (item.id == kMenuHelp)
            AppendItem(menu, item.id, GetHelpMenuLabel());
        else
            AppendItem(menu, item);
    }
    return menu;
}

// The steps run in order: recentBatches is read from the new File menu, the Edit menu exists
// before the command processor is given it, and SetMenuStrings runs after the redo accelerator is
// set, so the Redo label includes that accelerator.
MainMenus CreateMainMenus(twImageFrame& frame, qlImageApp& app, wxMenu* batchMenu,
                          wxCommandProcessor* commands) {
    MainMenus menus;
    menus.menuBar = new wxMenuBar;
    menus.file = CreateFileMenu();
    menus.recentBatches = GetRecentBatchesMenu(*menus.file);
    menus.edit = CreateEditMenu();
    // Without a command processor, Undo and Redo keep the labels from the table.
    if (commands != nullptr) {
        commands->SetEditMenu(menus.edit);
        commands->SetRedoAccelerator(kRedoAccelerator);
        commands->SetMenuStrings();
    }
    menus.options = CreateOptionsMenu();
    menus.view = CreateViewMenu(app, menus.toolbarSize);

    menus.menuBar->Append(menus.file, translate("File"));
    menus.menuBar->Append(menus.edit, translate("Edit"));
    // The caller's Batch menu becomes part of the bar but is not kept in MainMenus.
    menus.menuBar->Append(batchMenu, translate("Batch"));
    menus.menuBar->Append(menus.options, translate("Options"));
    menus.menuBar->Append(menus.view, translate("View"));
    menus.menuBar->Append(CreateHelpMenu(), translate("Help"));
    // From here on the frame owns the bar and, through it, every menu; the pointers in MainMenus
    // are only views.
    frame.SetMenuBar(menus.menuBar);

    frame.CreateRecentImagesMenu(menus.file);
    // With a null toolbar, only the File menu receives the print commands.
    app.AddPrintCommands(menus.file, nullptr);
    return menus;
}

// Submenus are walked recursively. An item that holds a submenu is never enabled or disabled here,
// and an item whose id gets no answer from the rules keeps its current state.
void EnableMainMenuItems(wxMenu& menu, const MainMenuState& state) {
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (wxMenu* submenu = item->GetSubMenu())
            EnableMainMenuItems(*submenu, state);
        else if (const std::optional<bool> enabled = IsMainCommandEnabled(item->GetId(), state))
            item->Enable(*enabled);
    }
}

// Returns false and leaves the event untouched when the rules do not cover the id, so the caller
// can let other handlers decide.
bool UpdateMainCommand(wxUpdateUIEvent& event, const MainMenuState& state) {
    const std::optional<bool> enabled = IsMainCommandEnabled(event.GetId(), state);
    if (!enabled)
        return false;
    event.Enable(*enabled);
    return true;
}
