#pragma once

class wxWindow;

// Tells the user, once per run and unless hidden for good, that zooming only magnifies the
// preview.
void ShowPreviewZoomNoteOnce(wxWindow* parent);
// Whether the note was offered in this run.
bool WasPreviewZoomNoteOffered();
