/*
 * Writes one batch item's log lines once its save job has settled the output. The output path goes
 * through IsolateLeftToRight. A skip or an output renamed after an earlier item is reported in the
 * interface's language, and an item that was neither gets no line from the branch below.
 */
#include "app/SaveItemLog.h"

#include "document/FilterDoc.h"
#include "framework/LayoutDirection.h"
#include "framework/Translations.h"

#include <wx/log.h>

SaveItemLog::SaveItemLog(SizeUnit printUnit, SizeUnit densityUnit, const wxString& takenOutput)
    : printUnit_(printUnit), densityUnit_(densityUnit), takenOutput_(takenOutput) {}

void SaveItemLog::Write(FilterDoc& document, bool skipped) const {
    document.GetInfoText(printUnit_, densityUnit_);
    const wxString output = IsolateLeftToRight(document.GetOutputPath());
    // In the words of the file-exists action the user chose, which the item's lines name above.
    if (skipped)
        wxLogMessage("%s", translate("Skip file") + ": '" + output + "'");
    else if (!takenOutput_.empty())
        wxLogMessage("%s", wxString::Format(translate("The name '%s' was taken by an earlier item "
                                                      "of this run; the image is saved as '%s'."),
                                            IsolateLeftToRight(takenOutput_), output));
}
