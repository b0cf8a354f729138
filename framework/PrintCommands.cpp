/*
 * Adds a Print command beside the Save commands of a menu and a toolbar, and starts the separate
 * print application on a file. The menu and toolbar are kept in one static holder so
 * EnablePrintCommand can reach them later. The holder keeps weak references, so a menu or toolbar
 * deleted since it was added is skipped rather than touched. Adding must come before enabling;
 * enabling with nothing added does nothing.
 */
#include "framework/PrintCommands.h"

#include "framework/EmbeddedImages.h"
#include "framework/NativeWindowId.h"
#include "framework/ProductInstallation.h"
#include "framework/Translations.h"
#include "framework/qlToolBar.h"

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/weakref.h>

namespace {

// Weak: the frame deletes its toolbar whenever the user picks another size.
struct PrintCommandHolders {
    wxWeakRef<wxMenu> menu;
    wxWeakRef<wxToolBarBase> toolBar;
};

PrintCommandHolders& Holders() {
    static PrintCommandHolders holders;
    return holders;
}

int LastSaveItemPosition(const wxMenu& menu) {
    // Searches from the end, so with items New, Open, Save, Save As, Quit it returns 3, the Save
    // As position; -1 when neither item is present.
    for (int position = static_cast<int>(menu.GetMenuItemCount()) - 1; position >= 0; --position) {
        const int id = menu.FindItemByPosition(static_cast<size_t>(position))->GetId();
        if (id == wxID_SAVE || id == wxID_SAVEAS)
            return position;
    }
    return -1;
}

} // namespace

bool AddPrintMenuItem(wxMenu* menu) {
    // Remembered even when no Save item is found, so a later enable looks for a Print item that
    // may not be there.
    Holders().menu = menu;
    const int savePosition = LastSaveItemPosition(*menu);
    if (savePosition < 0)
        return false;
    const size_t position = static_cast<size_t>(savePosition) + 1;
    menu->InsertSeparator(position);
    menu->Insert(position + 1, wxID_PRINT, translate("Print...") + "\tCtrl+P",
                 translate("Prints the image"));
    return true;
}

bool AddPrintTool(qlToolBar* toolBar) {
    Holders().toolBar = toolBar;
    int position = toolBar->GetToolPos(wxID_SAVEAS);
    if (position == wxNOT_FOUND)
        position = toolBar->GetToolPos(wxID_SAVE);
    if (position == wxNOT_FOUND)
        return false;
    toolBar->InsertTool(static_cast<size_t>(position) + 1, wxID_PRINT, translate("Print"),
                        MakeToolBarBitmap(kToolPrintPng, toolBar), translate("Prints the image"));
    return true;
}

void EnablePrintCommand(bool enable) {
    PrintCommandHolders& holders = Holders();
    if (holders.menu && holders.menu->FindItem(wxID_PRINT) != nullptr)
        holders.menu->Enable(wxID_PRINT, enable);
    if (holders.toolBar && holders.toolBar->FindById(wxID_PRINT) != nullptr)
        holders.toolBar->EnableTool(wxID_PRINT, enable);
}

std::vector<wxString> PrintArguments(const wxString& fileName, unsigned long parentWindowId) {
    wxFileName path(fileName);
    path.MakeAbsolute();
    std::vector<wxString> arguments = {"--file=" + path.GetFullPath()};
    // A zero id adds no parent argument, so only the file argument is passed.
    if (parentWindowId != 0)
        arguments.push_back(wxString::Format("--parent=%lu", parentWindowId));
    return arguments;
}

bool RunPrintApplication(const wxString& fileName, const wxWindow* parent) {
    return StartProduct(kPrintApplication, PrintArguments(fileName, X11WindowIdOf(parent)),
                        kStartAndWait);
}
