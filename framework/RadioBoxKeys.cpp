#include "framework/RadioBoxKeys.h"

#include <wx/radiobox.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>

#include <vector>

namespace {

// The box's buttons in the order of its items. The box lays item i out at column i % columns,
// row i / columns, or down the rows when it counts rows.
std::vector<GtkWidget*> ItemButtons(wxRadioBox& box) {
    std::vector<GtkWidget*> buttons(box.GetCount(), nullptr);
    auto* frame = static_cast<GtkWidget*>(box.GetHandle());
    if (frame == nullptr || !GTK_IS_BIN(frame))
        return buttons;
    GtkWidget* grid = gtk_bin_get_child(GTK_BIN(frame));
    if (grid == nullptr || !GTK_IS_CONTAINER(grid))
        return buttons;
    const bool byColumns = box.HasFlag(wxRA_SPECIFY_COLS);
    GList* children = gtk_container_get_children(GTK_CONTAINER(grid));
    for (GList* child = children; child != nullptr; child = child->next) {
        auto* button = static_cast<GtkWidget*>(child->data);
        if (!GTK_IS_RADIO_BUTTON(button))
            continue;
        gint column = 0;
        gint row = 0;
        gtk_container_child_get(GTK_CONTAINER(grid), button, "left-attach", &column, "top-attach",
                                &row, nullptr);
        const unsigned item =
            byColumns
                ? static_cast<unsigned>(row) * box.GetColumnCount() + static_cast<unsigned>(column)
                : static_cast<unsigned>(column) * box.GetRowCount() + static_cast<unsigned>(row);
        if (item < buttons.size())
            buttons[item] = button;
    }
    g_list_free(children);
    return buttons;
}

// -1 for the keys that go to the item before, 1 for those that go to the item after, 0 for the
// others. Only these four: the box leaves the keypad's arrows to the toolkit, which chooses with
// them already.
int ItemStep(guint key) {
    switch (key) {
    case GDK_KEY_Up:
    case GDK_KEY_Left:
        return -1;
    case GDK_KEY_Down:
    case GDK_KEY_Right:
        return 1;
    default:
        return 0;
    }
}

void ChooseItemButton(GtkWidget* button) {
    // Chosen as by a click, so the box tells its handlers.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), TRUE);
    gtk_widget_grab_focus(button);
}

// Comes before the box's own key handler, which would only move the focus.
gboolean OnButtonEvent(GtkWidget* focused, GdkEvent* event, gpointer data) {
    if (event->type != GDK_KEY_PRESS)
        return FALSE;
    const int step = ItemStep(event->key.keyval);
    if (step == 0)
        return FALSE;
    wxRadioBox& box = *static_cast<wxRadioBox*>(data);
    const std::vector<GtkWidget*> buttons = ItemButtons(box);
    const int count = static_cast<int>(buttons.size());
    int current = 0;
    while (current < count && buttons[current] != focused)
        ++current;
    if (current == count)
        return FALSE;
    for (int distance = 1; distance < count; ++distance) {
        const int item = ((current + step * distance) % count + count) % count;
        if (buttons[item] != nullptr && box.IsItemEnabled(item) && box.IsItemShown(item)) {
            ChooseItemButton(buttons[item]);
            break;
        }
    }
    return TRUE;
}

} // namespace

void ChooseWithArrowKeys(wxRadioBox& box) {
    // The buttons, and with them the handlers, go when the box goes.
    for (GtkWidget* button : ItemButtons(box))
        if (button != nullptr)
            g_signal_connect(button, "event", G_CALLBACK(OnButtonEvent), &box);
}

#else

void ChooseWithArrowKeys(wxRadioBox&) {
    // Elsewhere the toolkit's radio box chooses with the arrow keys itself.
}

#endif
