#include "app/MainMenuRules.h"

#include "app/MainMenuIds.h"

std::optional<bool> IsMainCommandEnabled(int id, const MainMenuState& state) {
    // The image commands work on one document: with several selected there is no single
    // image to change, and the selection rectangle belongs to that one image.
    const bool single = state.selectedCount == 1;
    const bool selection = single && state.hasSelection;
    switch (id) {
    case kMenuClearRecentBatches:
        return state.recentBatchCount > 0;
    case kMenuUndo:
        return single && state.canUndo;
    case kMenuRedo:
        return single && state.canRedo;
    case kMenuSelect:
    case kMenuFlipHorizontal:
    case kMenuFlipVertical:
    case kMenuRotateLeft:
    case kMenuRotateRight:
    case kMenuResetImage:
        return single;
    case kMenuCrop:
    case kMenuDeselect:
        return selection;
    case kMenuSaveAs:
    case kMenuPrint:
        return single;
    case kMenuPreview:
        return single && !state.autoPreview;
    default:
        return std::nullopt;
    }
}
