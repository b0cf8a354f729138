#pragma once

// When the main window's commands are enabled, decided without the windows, so that the
// menu-open handler and the update-UI handlers (accelerators reach the commands without the
// menu having been opened) give the same answer.

#include <optional>

struct MainMenuState {
    int selectedCount = 0;     // documents selected in the current batch
    bool hasSelection = false; // the navigator's selection rectangle
    bool canUndo = false;      // the single document's history
    bool canRedo = false;
    bool autoPreview = true; // View > Auto Preview is checked
    int recentBatchCount = 0;
};

// Whether the command is enabled; none for commands these rules do not govern (the Batch menu
// has its own, the rest are always enabled).
std::optional<bool> IsMainCommandEnabled(int id, const MainMenuState& state);
