/*
 * Offers the note that zooming only magnifies the preview at most once per run, through a static
 * flag that ShowPreviewZoomNoteOnce sets and WasPreviewZoomNoteOffered reports.
 */
#include "framework/PreviewZoomNote.h"

#include "framework/Config.h"
#include "framework/HideableMessage.h"
#include "framework/Translations.h"

#include <wx/app.h>
#include <wx/confbase.h>

namespace {
bool noteOffered = false;
} // namespace

void ShowPreviewZoomNoteOnce(wxWindow* parent) {
    if (noteOffered)
        return;
    // Set before the box is asked for, so the flag is true whether or not the box then appears.
    noteOffered = true;
    HideableMessageOptions options;
    options.checkBoxLabel = translate("Don't display this message again");
    const std::unique_ptr<wxConfigBase> common = GetCommonConfig();
    ShowHideableMessage("PreviewZoomWarning",
                        translate("Note that this option doesn't actually resize the image. It "
                                  "merely magnifies the preview temporarily."),
                        wxTheApp->GetAppDisplayName(), wxOK | wxICON_EXCLAMATION, parent,
                        common.get(), &options);
}

bool WasPreviewZoomNoteOffered() {
    return noteOffered;
}
