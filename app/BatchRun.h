#pragma once

// Batch > Run...: the user confirms the output folder, format and file-exists action, the
// settings go into the batch and every item, and every item is saved in one run.

#include "document/FilterDoc.h"

#include <wx/string.h>

class BatchDoc;
class wxWindow;

// The run's settings as the batch keeps them and the settings dialog shows them.
struct BatchRunSettings {
    wxString folder; // as typed
    bool createSubfolders = false;
    wxString formatKey;
    FileExistsAction fileExistsAction = kFileExistsSkip;
};

// Runs the batch with the preview's render stopped throughout; nothing changes when the user
// cancels or names an invalid folder.
void RunBatch(BatchDoc& batch, wxWindow* parent);

// Gives the batch the settings, marking it modified only by a value that differs from its own,
// and every item its output folder (keeping the file name), format, extension (the format key;
// none for an empty key), create-subfolders flag and file-exists action.
void ApplyBatchRunSettings(BatchDoc& batch, const BatchRunSettings& settings);
