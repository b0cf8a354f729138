#pragma once

// The Batch menu's commands as offsets from the menu's base id, their labels and when each is
// enabled, without the windows.

#include <vector>

enum BatchCommand : int {
    kBatchNew = 0,
    kBatchOpen = 1,
    kBatchSave = 2,
    kBatchSaveAs = 3,
    kBatchClose = 4,
    kBatchAddImages = 5,
    kBatchAddFolder = 6,
    kBatchAddCurrentImage = 7,
    kBatchSelectAll = 8,
    kBatchSelectNone = 9,
    kBatchRemoveSelected = 10,
    kBatchRun = 11,
    kBatchCommandCount = 12,
};

struct BatchMenuItem {
    BatchCommand command;
    const char* label;       // English, translated where shown
    const char* accelerator; // appended after the translation; empty for none
    bool separatorBefore;
};

// The menu's items in order.
const std::vector<BatchMenuItem>& GetBatchMenuItems();

struct BatchMenuState {
    bool isBatch = false;         // a real batch is open
    bool hasCurrentImage = false; // an open image that is not an item
    int rowCount = 0;             // rows of the batch list
    int selectedCount = 0;        // the batch document's selected count
};

bool IsBatchCommandEnabled(BatchCommand command, const BatchMenuState& state);
