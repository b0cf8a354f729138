#pragma once

// The command ids of the main window's menus and toolbar. The standard commands take the
// toolkit's own ids, so that its stock behaviour (and the framework's print item) knows them;
// the program's own commands have fixed numbers of their own.

#include "app/BatchMenuRules.h"

#include <wx/defs.h>

enum MainMenuId : int {
    kMenuOpen = wxID_OPEN,
    kMenuSaveAs = wxID_SAVEAS,
    kMenuExit = wxID_EXIT,
    kMenuUndo = wxID_UNDO,
    kMenuRedo = wxID_REDO,
    kMenuHelp = wxID_HELP,
    kMenuPrint = wxID_PRINT,
    kMenuAbout = wxID_ABOUT,
    kMenuPreferences = wxID_PREFERENCES,

    kMenuOpenExample = 6256,
    kMenuRecentBatches = 6257, // the submenu
    kMenuClearRecentBatches = 6258,
    kMenuRecentBatchFirst = 6259, // the history, up to nine batch files
    kMenuRecentBatchLast = 6267,

    kMenuSelect = 6268,
    kMenuCrop = 6269,
    kMenuDeselect = 6270,
    kMenuFlipHorizontal = 6271,
    kMenuFlipVertical = 6272,
    kMenuRotateLeft = 6273,
    kMenuRotateRight = 6274,
    kMenuResetImage = 6275,

    // The Batch menu's commands are this base plus their offsets (BatchMenuRules.h).
    kMenuBatchFirst = 6276,
    kMenuBatchLast = 6295,

    kMenuPreview = 6298,
    kMenuAutoPreview = 6299,
    kMenuCheckForUpdates = 6300,
    kMenuSupport = 6302,

    // Not a command: the main window's preview timer.
    kPreviewTimerId = 6304,
};

// The New Batch tool shares the Batch menu's command.
constexpr int kToolNewBatch = kMenuBatchFirst + kBatchNew;

constexpr int kRecentBatchCount = kMenuRecentBatchLast - kMenuRecentBatchFirst + 1;
