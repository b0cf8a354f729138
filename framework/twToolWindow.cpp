/*
 * Lays out the tool strip in one horizontal sizer and routes its buttons to the navigator. The two
 * toggles report clicks through OnToggle. OnToggle releases the toggle pressed before, held in a
 * file-wide pointer that all tool windows share, and tells the navigator the new tool. Each of the
 * other buttons calls one navigator action passed to AddButton.
 */
#include "framework/twToolWindow.h"

#include "framework/ToolWindowImages.h"
#include "framework/Translations.h"
#include "framework/twToggleButton.h"
#include "framework/wxImageNavigator.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/statline.h>

namespace {

constexpr int kSeparatorBorder = 6;

// The toggle the user pressed last, in whichever tool window; released when another is pressed.
twToggleButton* lastPressedToggle = nullptr;

} // namespace

twToolWindow::twToolWindow(wxWindow* parent, wxImageNavigator& navigator)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL),
      navigator_(navigator) {
    // Made in the order they are shown, which is the order Tab visits them.
    navigationToggle_ = new twToggleButton(this, wxID_ANY, MakeNavigationToolImage());
    navigationToggle_->SetToolTip(translate("Navigation Tool"));
    selectionToggle_ = new twToggleButton(this, wxID_ANY, MakeSelectionToolImage());
    selectionToggle_->SetToolTip(translate("Selection Tool"));
    selectionToggle_->Bind(wxEVT_BUTTON, &twToolWindow::OnToggle, this);
    // Both toggles share one handler, which tells them apart by the event object the button sets.
    navigationToggle_->Bind(wxEVT_BUTTON, &twToolWindow::OnToggle, this);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(navigationToggle_);
    sizer->Add(selectionToggle_);
    sizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
               wxEXPAND | wxLEFT | wxRIGHT, kSeparatorBorder);
    SetSizer(sizer);

    // AddButton appends to the window's sizer, so these calls must come after SetSizer; they place
    // the buttons after the separator, in call order.
    cropButton_ = AddButton(MakeCropImage(), "Crops the image to the current selection",
                            [](wxImageNavigator& n) { n.Crop(); });
    flipHorizontalButton_ = AddButton(MakeFlipHorizontalImage(), "Flips the image horizontally",
                                      [](wxImageNavigator& n) { n.FlipHorizontal(); });
    flipVerticalButton_ = AddButton(MakeFlipVerticalImage(), "Flips the image vertically",
                                    [](wxImageNavigator& n) { n.FlipVertical(); });
    rotateLeftButton_ =
        AddButton(MakeRotateLeftImage(), "Rotates the image 90 degrees counterclockwise",
                  [](wxImageNavigator& n) { n.RotateLeft(); });
    rotateRightButton_ = AddButton(MakeRotateRightImage(), "Rotates the image 90 degrees clockwise",
                                   [](wxImageNavigator& n) { n.RotateRight(); });
}

twToolWindow::~twToolWindow() {
    // A toggle dies with its window; the next press elsewhere must not release it.
    if (lastPressedToggle == selectionToggle_ || lastPressedToggle == navigationToggle_)
        lastPressedToggle = nullptr;
}

wxBitmapButton* twToolWindow::AddButton(const wxBitmap& image, const char* toolTip,
                                        void (*action)(wxImageNavigator&)) {
    auto* button = new wxBitmapButton(this, wxID_ANY, image);
    button->SetToolTip(translate(toolTip));
    // The plain function pointer is captured by value and called with this window's navigator.
    button->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { action(navigator_); });
    GetSizer()->Add(button);
    return button;
}

void twToolWindow::SetTool(int tool) {
    tool_ = tool;
    // Only the faces and tool_ change here. SetValue queues no event, so OnToggle does not run,
    // and neither the navigator nor the remembered toggle is updated.
    selectionToggle_->SetValue(tool == wxImageNavigator::kSelectionTool);
    navigationToggle_->SetValue(tool == wxImageNavigator::kNavigationTool);
}

void twToolWindow::OnToggle(wxCommandEvent& event) {
    auto* pressed = static_cast<twToggleButton*>(event.GetEventObject());
    // The click event is queued, so the toggle may have been released through SetValue before the
    // event arrives; in that case nothing changes.
    if (pressed == nullptr || !pressed->GetValue())
        return;
    // The previous toggle may belong to another tool window.
    if (lastPressedToggle != nullptr && lastPressedToggle != pressed)
        lastPressedToggle->SetValue(false);
    lastPressedToggle = pressed;
    navigator_.SetTool(pressed == selectionToggle_ ? wxImageNavigator::kSelectionTool
                                                   : wxImageNavigator::kNavigationTool);
}
