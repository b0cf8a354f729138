#pragma once

// The strip of tools above the preview: the navigation and the selection tool as toggles,
// then crop, the two flips and the two rotations.

#include <wx/panel.h>

class twToggleButton;
class wxBitmapButton;
class wxImageNavigator;

class twToolWindow : public wxPanel {
public:
    twToolWindow(wxWindow* parent, wxImageNavigator& navigator);
    // Forgets its toggle when it is the one remembered as pressed.
    ~twToolWindow() override;

    // Presses the toggle of the tool (0 selection, 1 navigation) and releases the other.
    void SetTool(int tool);
    int GetTool() const { return tool_; }

    twToggleButton* GetSelectionToggle() const { return selectionToggle_; }
    twToggleButton* GetNavigationToggle() const { return navigationToggle_; }
    wxBitmapButton* GetCropButton() const { return cropButton_; }
    wxBitmapButton* GetFlipHorizontalButton() const { return flipHorizontalButton_; }
    wxBitmapButton* GetFlipVerticalButton() const { return flipVerticalButton_; }
    wxBitmapButton* GetRotateLeftButton() const { return rotateLeftButton_; }
    wxBitmapButton* GetRotateRightButton() const { return rotateRightButton_; }

private:
    void OnToggle(wxCommandEvent& event);
    wxBitmapButton* AddButton(const wxBitmap& image, const char* toolTip,
                              void (*action)(wxImageNavigator&));

    twToggleButton* selectionToggle_ = nullptr;
    twToggleButton* navigationToggle_ = nullptr;
    wxBitmapButton* cropButton_ = nullptr;
    wxBitmapButton* flipHorizontalButton_ = nullptr;
    wxBitmapButton* flipVerticalButton_ = nullptr;
    wxBitmapButton* rotateLeftButton_ = nullptr;
    wxBitmapButton* rotateRightButton_ = nullptr;
    wxImageNavigator& navigator_;
    int tool_ = 0;
};
