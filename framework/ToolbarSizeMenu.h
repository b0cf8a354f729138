#pragma once

// The Toolbar submenu: no toolbar, or small, medium or large icons.

class qlImageApp;
class wxMenu;

// Appends the submenu to the menu, checks the stored size and lets the application apply a
// chosen one. Returns the stored size in pixels, or 0 when the submenu exists already.
int CreateToolbarSizeMenu(wxMenu* menu, qlImageApp& app);
