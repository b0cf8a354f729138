/*
 * Lists the Batch menu's items in their order with labels, accelerators and separators, and
 * decides from a BatchMenuState whether each command is enabled, so the rules can be used and
 * tested without the windows.
 */
#include "app/BatchMenuRules.h"

const std::vector<BatchMenuItem>& GetBatchMenuItems() {
    // Built on the first call and kept for the process, so the returned reference stays valid.
    static const std::vector<BatchMenuItem> items = {
        {kBatchNew, "New", "", false},
        {kBatchOpen, "Open...", "", false},
        {kBatchSave, "Save", "", false},
        {kBatchSaveAs, "Save As...", "", false},
        {kBatchClose, "Close", "", false},
        {kBatchAddImages, "Add Images...", "", true},
        {kBatchAddFolder, "Add Folder...", "", false},
        {kBatchAddCurrentImage, "Add Image to Batch", "", false},
        {kBatchSelectAll, "Select All", "\tCtrl+A", true},
        {kBatchSelectNone, "Select None", "", false},
        {kBatchRemoveSelected, "Remove Selected", "", false},
        {kBatchRun, "Run...", "\tF5", true},
    };
    return items;
}

bool IsBatchCommandEnabled(BatchCommand command, const BatchMenuState& state) {
    switch (command) {
    case kBatchNew:
    case kBatchOpen:
        return true;
    case kBatchSave:
    case kBatchSaveAs:
    case kBatchClose:
    case kBatchAddImages:
    case kBatchAddFolder:
        return state.isBatch;
    case kBatchAddCurrentImage:
        return state.isBatch && state.hasCurrentImage;
    case kBatchSelectAll:
    case kBatchRun:
        return state.isBatch && state.rowCount > 0;
    case kBatchSelectNone:
    case kBatchRemoveSelected:
        return state.isBatch && state.selectedCount != 0;
    // kBatchCommandCount is a count, not a command; it and any value outside the enum end at
    // false.
    case kBatchCommandCount:
        break;
    }
    return false;
}
