#pragma once

// The layout the program's dialogs share.

#include <wx/string.h>

class wxButton;
class wxRect;
class wxDialog;
class wxSizer;
class wxStdDialogButtonSizer;
class wxWindow;
class wxStaticBoxSizer;
class wxTopLevelWindow;

// The border of the dialogs' sizer flags, in pixels.
int GetDefaultBorder();

// A vertical sizer with the content above the dialog's OK and Cancel buttons
// (translated), and a space below them when asked. The caller sets it on the
// dialog; the buttons carry the standard ids.
wxSizer* CreateOkCancelSizer(wxDialog* dialog, wxSizer* content, bool bottomSpace);
// Labels the standard buttons in the program's language: the toolkit labels them in the
// process's locale, which the program keeps at "C".
void TranslateStandardButtons(wxStdDialogButtonSizer& buttons);
// The same for the standard buttons of a dialog the toolkit lays out itself (a text entry, a
// progress box), found among the dialog's windows by their ids.
void TranslateStandardButtons(wxWindow& dialog);

// Adds the content of a group box to the box's sizer, the default border away from the frame at
// the sides and below. GTK 3 tells the sizer of no frame, so content laid against it is drawn
// over the frame, and a box inside a box loses a pixel at each side to its parent's frame.
void AddGroupContent(wxStaticBoxSizer* group, wxSizer* content, int proportion = 0);

// The label of a button that shows or hides a dialog's details: "Details >>" while they are
// hidden, "<< Details" while they are shown.
wxString DetailsButtonLabel(bool detailsShown);
// Shows or hides the details in the dialog's sizer, relabels their button, fits the dialog and
// centres it again over the window it is modal over.
void ShowDialogDetails(wxDialog& dialog, wxButton& button, wxWindow& details, bool show);
// Centres the dialog on the window it is modal over (the screen without one), kept on the
// screen.
void CentreOnModalParent(wxDialog& dialog);
// Whether a rectangle of the dialog's stands where CentreOnModalParent puts one of its size,
// give or take the pixel that halving an odd size leaves.
bool IsCentredOnModalParent(const wxDialog& dialog, const wxRect& rect);

// The width of a text in a window's title bar. The window manager draws titles in a font the
// program cannot ask for; the bold of the window's own font stands in for it.
int GetTitleTextWidth(const wxWindow* window, const wxString& text);
// The width a window needs for its whole title to show: the text and the title bar's icon and
// buttons beside it.
int GetTitleBarWidth(const wxWindow* window, const wxString& title);
// Widens the window, when it is narrower than GetTitleBarWidth, and keeps that as its least
// width.
void WidenForTitle(wxTopLevelWindow* window);
