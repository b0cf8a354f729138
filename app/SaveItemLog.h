#pragma once

// What a batch run logs for an item once its save job has decided over the output: the item's
// information with the output named as the job writes it, then what became of a name that an
// earlier item of the run took, or that the item was skipped. A job gives its output a unique
// name, or skips it, only on its worker, so the lines are written there, after that decision
// and before anything else the job logs.

#include "framework/Units.h"

#include <wx/string.h>

class FilterDoc;

class SaveItemLog {
public:
    // The units the item's sizes are told in; the output the item gave up because an earlier
    // item of the run wrote it, or empty.
    SaveItemLog(SizeUnit printUnit, SizeUnit densityUnit, const wxString& takenOutput);

    // Logs the item's lines; skipped: the job left the file at the item's output as it was.
    void Write(FilterDoc& document, bool skipped) const;

private:
    SizeUnit printUnit_;
    SizeUnit densityUnit_;
    wxString takenOutput_;
};
