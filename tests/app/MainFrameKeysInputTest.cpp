#include "AppWindowTest.h"

#include "app/MainMenuIds.h"
#include "app/MainPanel.h"
#include "app/amImageNavigator.h"
#include "document/FilterDoc.h"
#include "framework/PreviewWindow.h"

#include <wx/cmdproc.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

// Keys typed on the display, as the user types them into the main window.
class MainFrameKeysInputTest : public AppWindowTest {
protected:
    void StartOnImage() {
        StartApp({CopySample("hopper.png", "photo.png")});
        ASSERT_NE(app->GetSingleDocument(), nullptr);
        Frame().SetSize(100, 100, 900, 700);
        Frame().Raise();
        Frame().GetNavigator()->GetPreviewWindow()->SetFocus();
        Settle();
    }
    static void Settle() {
        for (int turn = 0; turn < 20; ++turn) {
            wxYield();
            wxMilliSleep(5);
        }
    }
    template <class Condition> static bool Await(Condition done) {
        for (int turn = 0; turn < 200 && !done(); ++turn) {
            wxYield();
            wxMilliSleep(5);
        }
        return done();
    }
    void Type(int key, int modifiers = wxMOD_NONE) {
        wxUIActionSimulator simulator;
        simulator.Char(key, modifiers);
        Settle();
    }
    wxCommandProcessor& History() { return *app->GetSingleDocument()->GetCommandProcessor(); }
};

TEST_F(MainFrameKeysInputTest, MSelectsTheSelectionTool) {
    StartOnImage();
    ASSERT_NE(Frame().GetNavigator()->GetTool(), wxImageNavigator::kSelectionTool);
    Type('m');
    EXPECT_TRUE(Await(
        [this] { return Frame().GetNavigator()->GetTool() == wxImageNavigator::kSelectionTool; }));
}

TEST_F(MainFrameKeysInputTest, MInATextFieldIsTypedThere) {
    StartOnImage();
    auto* field = new wxTextCtrl(Frame().GetMainPanel(), wxID_ANY);
    field->SetFocus();
    Settle();
    Type('m');
    EXPECT_TRUE(Await([field] { return field->GetValue() == "m"; }));
    EXPECT_NE(Frame().GetNavigator()->GetTool(), wxImageNavigator::kSelectionTool);
}

TEST_F(MainFrameKeysInputTest, CtrlShiftZRedoesLikeCtrlY) {
    StartOnImage();
    wxCommandEvent rotate(wxEVT_MENU, kMenuRotateRight);
    Frame().GetEventHandler()->ProcessEvent(rotate);
    ASSERT_TRUE(History().CanUndo());

    Type('Z', wxMOD_CONTROL);
    ASSERT_TRUE(Await([this] { return History().CanRedo(); }));
    Type('Z', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(Await([this] { return History().CanUndo() && !History().CanRedo(); }));

    Type('Z', wxMOD_CONTROL);
    ASSERT_TRUE(Await([this] { return History().CanRedo(); }));
    Type('Y', wxMOD_CONTROL);
    EXPECT_TRUE(Await([this] { return History().CanUndo() && !History().CanRedo(); }));
}
