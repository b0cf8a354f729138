#pragma once

// How the program starts from its process arguments: a lone argument naming an existing
// file is the image to open; anything else is read against a small table of start-mode
// switches, silently, so that unknown switches and stray values change nothing.

#include <wx/arrstr.h>
#include <wx/cmdline.h>
#include <wx/string.h>

constexpr int kStartModeNormal = 0; // image mode
constexpr int kStartModeBatch = 1;
// Asks GetStartModeName for the name of the current mode.
constexpr int kCurrentStartMode = 2;

// The five switches "normal", "wizard", "batch", "export" and "cmdline", each with a short
// name, ended by wxCMD_LINE_DESC_END.
extern const wxCmdLineEntryDesc StartModeSwitchTable[];

// The process-wide start mode, initially normal.
int GetStartMode();
void StoreStartMode(int mode);
// "normal" or "batch"; kCurrentStartMode names the current mode; empty for other indexes.
wxString GetStartModeName(int index);

// The arguments after the program's name: the path when there is exactly one and it names
// an existing file, else empty.
wxString FindStartFile(const wxArrayString& arguments);
// The mode the arguments after the program's name select by the first of "normal" and
// "batch" found (short or long name); -1 when neither is given. Nothing is logged or
// printed, whatever the arguments hold.
int FindStartModeSwitch(const wxArrayString& arguments);

// The text the program shows above its command-line help: the application name, the
// version and the build date.
wxString BuildLogo(const wxString& applicationName, const wxString& version);
