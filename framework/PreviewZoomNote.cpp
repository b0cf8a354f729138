#include "framework/PreviewZoomNote.h"

namespace {
bool noteOffered = false;
} // namespace

void ShowPreviewZoomNoteOnce(wxWindow*) {
    if (noteOffered)
        return;
    noteOffered = true;
}

bool WasPreviewZoomNoteOffered() {
    return noteOffered;
}
