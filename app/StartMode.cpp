/*
 * Keeps the process-wide start mode and reads it from the arguments. A single existing file wins
 * over any switch, and of the five switches only "normal" and "batch" pick a mode. The parse runs
 * silenced, and only over the arguments before the first one FindUnreadableArgument reports.
 */
#include "app/StartMode.h"

#include "document/ItemCommandLine.h"
#include "framework/CommandLineArguments.h"
#include "framework/SilentMessageScope.h"

#include <wx/filename.h>

namespace {

const char* const kBuildDate = "Jun 13 2008";
// Indexed by mode (kStartModeNormal 0, kStartModeBatch 1); the same words are the switches' long
// names that Found looks for.
const char* const kStartModeNames[] = {"normal", "batch"};

int startMode = kStartModeNormal;

} // namespace

const wxCmdLineEntryDesc StartModeSwitchTable[] = {
    {wxCMD_LINE_SWITCH, "nor", "normal", "Start in normal mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "wiz", "wizard", "Start in Wizard mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "batch", "batch", "Start in Batch mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "exp", "export", "Start in Export mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "cmd", "cmdline", "Start in command line mode", wxCMD_LINE_VAL_NONE, 0},
    wxCMD_LINE_DESC_END};

int GetStartMode() {
    return startMode;
}

void StoreStartMode(int mode) {
    startMode = mode;
}

wxString GetStartModeName(int index) {
    // The stored mode is range-checked like any index, so a mode outside 0..1 given to
    // StoreStartMode names nothing.
    if (index == kCurrentStartMode)
        index = startMode;
    if (index < kStartModeNormal || index > kStartModeBatch)
        return wxString();
    return kStartModeNames[index];
}

wxString FindStartFile(const wxArrayString& arguments) {
    if (arguments.size() == 1 && wxFileName::FileExists(arguments[0]))
        return arguments[0];
    return wxString();
}

int FindStartModeSwitch(const wxArrayString& arguments) {
    if (arguments.empty())
        return -1;
    // The parser stops at the first argument it cannot read; one that it cannot read safely
    // or in time is kept from it, with what follows.
    wxArrayString readable = arguments;
    // For example, with the unreadable index at 1, {"--batch", X, "--normal"} becomes {"--batch"}.
    const int unreadable = FindUnreadableArgument(arguments);
    if (unreadable >= 0)
        readable.resize(static_cast<size_t>(unreadable));
    wxCmdLineParser parser(StartModeSwitchTable);
    SetParserArguments(parser, readable);
    {
        SilentMessageScope silent;
        // Unknown switches and values are not an error here: what was found still counts.
        parser.Parse(false);
    }
    // Normal is tried first, so when both switches are given the result is 0, whatever their
    // order.
    for (int mode = kStartModeNormal; mode <= kStartModeBatch; ++mode) {
        if (parser.Found(kStartModeNames[mode]))
            return mode;
    }
    return -1;
}

wxString BuildLogo(const wxString& applicationName, const wxString& version) {
    return wxString::Format("%s %s\nBuild date: %s", applicationName, version, kBuildDate);
}
