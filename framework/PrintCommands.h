#pragma once

// Printing goes through the maker's separate print application: the Print menu item and tool,
// and handing it an image file.

#include <vector>
#include <wx/string.h>

class qlToolBar;
class wxMenu;
class wxToolBarBase;
class wxWindow;

// The print application's product code.
constexpr int kPrintApplication = 14;

// After the last Save or Save As item: a separator and "Print..." (Ctrl+P); the menu is
// remembered. False when the menu has no such item.
bool AddPrintMenuItem(wxMenu* menu);
// After the Save As tool, else the Save tool: the Print tool; the toolbar is remembered.
// False when it has neither.
bool AddPrintTool(qlToolBar* toolBar);
// Enables the Print item and tool that were added and still exist.
void EnablePrintCommand(bool enable);

// The print application's arguments for a file and the X11 id of its parent window (0: none).
std::vector<wxString> PrintArguments(const wxString& fileName, unsigned long parentWindowId);
// Runs the print application on the file and waits until it ends.
bool RunPrintApplication(const wxString& fileName, const wxWindow* parent);
