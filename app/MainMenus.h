#pragma once

// The main window's menu bar, menu by menu, from tables of their items: labels and help texts
// are translated where shown, accelerator texts are appended untranslated.

#include <vector>

struct MainMenuState;
class qlImageApp;
class twImageFrame;
class wxCommandProcessor;
class wxMenu;
class wxMenuBar;
class wxUpdateUIEvent;

struct MainMenuItem {
    int id;                  // wxID_SEPARATOR for a separator
    const char* label;       // English
    const char* accelerator; // empty for none
    const char* help;        // English; empty for none
};

// The plain items of each menu in order; the submenus and the framework's items are added by
// the builders below.
const std::vector<MainMenuItem>& GetFileMenuItems();
const std::vector<MainMenuItem>& GetEditMenuItems();
const std::vector<MainMenuItem>& GetHelpMenuItems();

// Open, Save As, Open Example Image, the "Recent Batches" submenu and Exit.
wxMenu* CreateFileMenu();
// The File menu's "Recent Batches" submenu: "Clear Menu", after which the recent batches go.
wxMenu* GetRecentBatchesMenu(const wxMenu& fileMenu);
// Undo, Redo, the selection and the image's transformations.
wxMenu* CreateEditMenu();
// The Languages submenu and Preferences.
wxMenu* CreateOptionsMenu();
// Preview, Auto Preview and the Toolbar submenu; toolbarSize receives the stored toolbar icon
// size (0 for none, or when the submenu existed already).
wxMenu* CreateViewMenu(qlImageApp& app, int& toolbarSize);
// Help, Check for Updates, Support and About.
wxMenu* CreateHelpMenu();

// The menus the main window keeps; the menu bar owns them all.
struct MainMenus {
    wxMenuBar* menuBar = nullptr;
    wxMenu* file = nullptr;
    wxMenu* recentBatches = nullptr;
    wxMenu* edit = nullptr;
    wxMenu* options = nullptr;
    wxMenu* view = nullptr;
    int toolbarSize = 0; // as CreateViewMenu gives it
};

// Sets the menu bar File, Edit, Batch, Options, View, Help on the frame. The File menu also
// gets the frame's Recent Images and, when printing is available, "Print..."; the command
// processor (when given) labels and enables Undo and Redo of the Edit menu.
MainMenus CreateMainMenus(twImageFrame& frame, qlImageApp& app, wxMenu* batchMenu,
                          wxCommandProcessor* commands);

// Enables the items of the menu (and of its submenus) that the rules of MainMenuRules.h govern;
// the others keep their state. For the menu-open event.
void EnableMainMenuItems(wxMenu& menu, const MainMenuState& state);
// Enables or disables the event's command when the rules govern it, for the update-UI events
// that keep menus and tools current before an accelerator; false when they do not.
bool UpdateMainCommand(wxUpdateUIEvent& event, const MainMenuState& state);
