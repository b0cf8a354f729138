#include "framework/ModalTooltipHider.h"

#include "WidgetFixture.h"

#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace {

// Whether GTK shows a tooltip window at the moment.
bool TooltipShown() {
    GList* toplevels = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* entry = toplevels; entry != nullptr; entry = entry->next) {
        auto* window = static_cast<GtkWidget*>(entry->data);
        if (g_str_equal(G_OBJECT_TYPE_NAME(window), "GtkTooltipWindow") &&
            gtk_widget_get_visible(window))
            shown = true;
    }
    g_list_free(toplevels);
    return shown;
}

// Runs the event loop until GTK shows a tooltip, or long enough past its delay that it never
// will.
bool AwaitTooltip() {
    for (int turn = 0; turn < 600 && !TooltipShown(); ++turn) {
        wxYield();
        wxMilliSleep(10);
    }
    return TooltipShown();
}

} // namespace

class ModalTooltipHiderTest : public WidgetFixture {
protected:
    // A size field with its tooltip, and the pointer resting on it until the tooltip shows.
    void RestPointerOnAFieldWithATooltip() {
        field = new wxTextCtrl(panel_, wxID_ANY, "640", wxPoint(20, 20), wxSize(160, -1));
        field->SetToolTip("Width of the resized image");
        MoveAsideForInput();
        ASSERT_TRUE(MovePointerTo(field->GetScreenRect().GetPosition() + wxPoint(30, 8)));
        ASSERT_TRUE(AwaitTooltip()) << "the toolkit showed no tooltip";
    }

    // Shows a modal dialog over the frame; true when a tooltip was shown over it once it was
    // up and had some turns of its event loop.
    bool TooltipOverModalDialog() {
        wxDialog dialog(frame_, wxID_ANY, "Save As", wxDefaultPosition, wxSize(300, 200));
        bool shown = true;
        int turns = 0;
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (++turns < 20)
                return;
            timer.Stop();
            shown = TooltipShown();
            dialog.EndModal(wxID_OK);
        });
        timer.Start(10);
        dialog.ShowModal();
        return shown;
    }

    wxTextCtrl* field = nullptr;
};

TEST_F(ModalTooltipHiderTest, NoTooltipStaysOverAModalDialog) {
    ModalTooltipHider hider;
    hider.Install();
    // A second start-up of the same application installs it once.
    hider.Install();
    RestPointerOnAFieldWithATooltip();
    EXPECT_FALSE(TooltipOverModalDialog());
}

TEST_F(ModalTooltipHiderTest, HidingWithNoTooltipShownChangesNothing) {
    ASSERT_FALSE(TooltipShown());
    HideShownTooltips();
    EXPECT_FALSE(TooltipShown());
}
