#pragma once

// The main window's toolbar: the program's tools, each with its own image scaled to the
// toolbar's icon size, and the framework's print tool when printing is available.

#include <vector>

class qlImageApp;
class qlToolBar;
class wxFrame;

struct MainToolItem {
    int id;                   // wxID_SEPARATOR for a separator
    const char* label;        // English, translated where shown
    const char* help;         // English; empty for none
    const unsigned char* png; // the embedded image
};

// The program's tools in order.
const std::vector<MainToolItem>& GetMainToolItems();

// Creates the toolbar of the icon size (16, 32 or 64) on the frame, realised and attached.
qlToolBar* CreateMainToolBar(wxFrame& frame, int iconSize, qlImageApp& app);
