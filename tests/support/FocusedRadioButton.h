#pragma once

// Which radio button has the keyboard focus, as the toolkit's widgets know it: a radio box names
// no window of its own for each of its items.

#include <gtk/gtk.h>
#include <wx/string.h>
#include <wx/toplevel.h>
#include <wx/window.h>

struct FocusedRadioButton {
    // The button's text, empty when the focus is on no radio button.
    wxString label;
    bool chosen = false;
};

// The radio button with the focus in the window's top-level window.
inline FocusedRadioButton FindFocusedRadioButton(wxWindow* window) {
    FocusedRadioButton found;
    wxWindow* topLevel = wxGetTopLevelParent(window);
    if (topLevel == nullptr || topLevel->GetHandle() == nullptr)
        return found;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(topLevel->GetHandle()));
    if (focus == nullptr || !GTK_IS_RADIO_BUTTON(focus))
        return found;
    GtkWidget* text = gtk_bin_get_child(GTK_BIN(focus));
    if (text != nullptr && GTK_IS_LABEL(text))
        found.label = wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(text)));
    found.chosen = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(focus));
    return found;
}
