#pragma once

// The layout the program's dialogs share.

class wxDialog;
class wxSizer;

// The border of the dialogs' sizer flags, in pixels.
int GetDefaultBorder();

// A vertical sizer with the content above the dialog's OK and Cancel buttons
// (translated), and a space below them when asked. The caller sets it on the
// dialog; the buttons carry the standard ids.
wxSizer* CreateOkCancelSizer(wxDialog* dialog, wxSizer* content, bool bottomSpace);
