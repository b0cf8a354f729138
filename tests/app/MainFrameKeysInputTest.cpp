/*
 * Tests that type real keys and make real clicks on the display, then check the main window's
 * response. They cover the M shortcut, the redo keys, menu mnemonics typed from a size field, the
 * Tab order in both directions, the focus mark on the preview and the navigation box, and focus
 * taken by a click. The fixture starts the application on a copied sample image, sizes and raises
 * the frame, and types through TypeInto, so a window raised by a parallel test does not swallow
 * the keys. Every check waits on a condition, because each effect arrives only after the event
 * loop runs. A second fixture runs on a display of its own to cover the first start and its update
 * question.
 */
#include "AppWindowTest.h"
#include "KeyboardTestSupport.h"

#include "app/MainMenuIds.h"
#include "app/MainPanel.h"
#include "app/amChoicebook.h"
#include "app/amDestSizePanel.h"
#include "app/amDestSizeView.h"
#include "app/amImageNavigator.h"
#include "app/amMethodView.h"
#include "app/amOriginalView.h"
#include "app/amPresetCombo.h"
#include "app/amResizeMethodPanel.h"
#include "document/FilterDoc.h"
#include "framework/ComboBoxPreviewZoom.h"
#include "framework/FocusMark.h"
#include "framework/NavigationWindow.h"
#include "framework/PreviewWindow.h"
#include "framework/twEditDimension.h"
#include "framework/twOriginalPanel.h"
#include "framework/twToggleButton.h"
#include "framework/twToolWindow.h"
#include "support/PrivateDisplay.h"
#include "support/Screenshot.h"

#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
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
        // With focus on the preview, the next keys reach the frame's shortcuts rather than a text
        // field.
        Frame().GetNavigator()->GetPreviewWindow()->SetFocus();
        Settle();
    }
    // Settle makes a fixed 20 turns of about 5 ms each, for steps that have no condition to wait
    // on.
    static void Settle() {
        for (int turn = 0; turn < 20; ++turn) {
            wxYield();
            wxMilliSleep(5);
        }
    }
    // Await waits up to 2000 turns of 5 ms, about ten seconds plus the time spent handling events.
    template <class Condition> static bool Await(Condition done) { return AwaitOnDisplay(done); }
    // Puts the keyboard focus on the control, with the window raised back when a test running
    // beside this one took the keyboard.
    void FocusOn(wxWindow* control) {
        // The frame is raised only when it lost the keyboard. The assertion below fails the test
        // if the focus never arrives.
        if (!Frame().IsActive())
            Frame().Raise();
        control->SetFocus();
        ASSERT_TRUE(Await([control] { return wxWindow::FindFocus() == control; }));
    }
    void Type(int key, int modifiers = wxMOD_NONE) {
        // Type settles after every key, so the next key or check comes after this key has been
        // handled.
        TypeInto(&Frame(), key, modifiers);
        Settle();
    }
    // History dereferences the document, so it needs an open image, which StartOnImage asserts.
    wxCommandProcessor& History() { return *app->GetSingleDocument()->GetCommandProcessor(); }
};

TEST_F(MainFrameKeysInputTest, MSelectsTheSelectionTool) {
    StartOnImage();
    ASSERT_NE(Frame().GetNavigator()->GetTool(), wxImageNavigator::kSelectionTool);
    // With the preview focused, M reaches the frame's shortcut and switches the navigator to the
    // selection tool.
    Type('m');
    EXPECT_TRUE(Await(
        [this] { return Frame().GetNavigator()->GetTool() == wxImageNavigator::kSelectionTool; }));
}

TEST_F(MainFrameKeysInputTest, MInATextFieldIsTypedThere) {
    StartOnImage();
    auto* field = new wxTextCtrl(Frame().GetMainPanel(), wxID_ANY);
    field->SetFocus();
    Settle();
    // A text field keeps plain letters: M is typed into the field, and the tool stays as it was.
    Type('m');
    EXPECT_TRUE(Await([field] { return field->GetValue() == "m"; }));
    EXPECT_NE(Frame().GetNavigator()->GetTool(), wxImageNavigator::kSelectionTool);
}

TEST_F(MainFrameKeysInputTest, CtrlShiftZRedoesLikeCtrlY) {
    StartOnImage();
    // A menu event sent directly gives one undoable rotation without typing.
    wxCommandEvent rotate(wxEVT_MENU, kMenuRotateRight);
    Frame().GetEventHandler()->ProcessEvent(rotate);
    ASSERT_TRUE(History().CanUndo());

    // Ctrl+Z first leaves something to redo. Ctrl+Shift+Z must then redo it, so undo is available
    // and redo is not. The second half repeats this with Ctrl+Y, so both redo keys must reach the
    // same state.
    Type('Z', wxMOD_CONTROL);
    ASSERT_TRUE(Await([this] { return History().CanRedo(); }));
    Type('Z', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(Await([this] { return History().CanUndo() && !History().CanRedo(); }));

    Type('Z', wxMOD_CONTROL);
    ASSERT_TRUE(Await([this] { return History().CanRedo(); }));
    Type('Y', wxMOD_CONTROL);
    EXPECT_TRUE(Await([this] { return History().CanUndo() && !History().CanRedo(); }));
}

TEST_F(MainFrameKeysInputTest, MenuMnemonicsOpenTheMenusFromASizeField) {
    StartOnImage();
    amDestSizePanel& panel = *Frame().GetDestSizeView()->GetPanel();
    // The argument false selects the field that holds the value. The unit control of the same row
    // is reached with true, as ExpectedTabCycle shows.
    auto* width = static_cast<twEditDimension*>(panel.GetValueControl(kValuePixelWidth, false));

    // The watch exists before the first key, so it sees every open and close.
    OpenMenuWatch watch;
    wxMenuBar& menuBar = *Frame().GetMenuBar();
    for (size_t index = 0; index < menuBar.GetMenuCount(); ++index) {
        const wxString title = menuBar.GetMenuLabel(index);
        SCOPED_TRACE(title.utf8_string());
        const int letter = MnemonicLetter(title);
        // Every menu title must carry a mnemonic, and the loop stops at the first title without
        // one.
        ASSERT_NE(letter, 0);
        // Focus returns to the width field on every turn, because opening and closing a menu can
        // move it.
        FocusOn(width->GetTextField());
        // The key is typed again only if the frame lost the keyboard, and the menu reported open
        // must be the one at this index.
        EXPECT_TRUE(TypeAndAwait(&Frame(), letter, wxMOD_ALT,
                                 [&] { return watch.open == menuBar.GetMenu(index); }));
        Type(WXK_ESCAPE);
        // Waiting for the close keeps the next Alt key from landing inside a menu that is still
        // open.
        ASSERT_TRUE(Await([&] { return watch.open == nullptr; }));
    }

    // The field's own keys stay its own: Alt+Up steps by a hundred steps.
    FocusOn(width->GetTextField());
    const double before = width->GetValue();
    Type(WXK_UP, wxMOD_ALT);
    // The comparison is exact: the value must be exactly 100 above the value read before the key.
    EXPECT_TRUE(Await([&] { return width->GetValue() == before + 100; }));
}

namespace {

// A stop of the Tab cycle, named for the message of a failure.
struct TabStop {
    // The name is used only in failure messages.
    std::string name;
    // Not owned; it points at a control that the frame owns.
    wxWindow* window;
};

void AddFieldStops(std::vector<TabStop>& stops, const std::string& name, wxWindow* control) {
    // The cast assumes each value control is a twEditDimension. Every field adds three stops in
    // this order: text, spin button, drop button.
    auto* field = static_cast<twEditDimension*>(control);
    stops.push_back({name, field->GetTextField()});
    stops.push_back({name + " spin", field->GetSpinButton()});
    stops.push_back({name + " drop button", field->GetDropButton()});
}

// Reading order from the pixel width: the size rows, the aspect box, the method, the preview
// with its tools, and round through the original size's units.
std::vector<TabStop> ExpectedTabCycle(MainFrame& frame) {
    amDestSizePanel& size = *frame.GetDestSizeView()->GetPanel();
    amMethodView& methods = *frame.GetMethodView();
    // Only the page of the selected method is in the cycle, so its preset choice and details
    // button come from that page.
    amResizeMethodPanel& method = *methods.GetPage(methods.GetSelectedMethodIndex());
    amImageNavigator& navigator = *frame.GetNavigator();
    twToolWindow& tools = *navigator.GetToolWindow();
    twOriginalPanel& original = *frame.GetOriginalView()->GetPanel();
    std::vector<TabStop> stops;
    AddFieldStops(stops, "pixel width", size.GetValueControl(kValuePixelWidth, false));
    AddFieldStops(stops, "pixel height", size.GetValueControl(kValuePixelHeight, false));
    // For each row only the width's unit control is a stop; the height has none of its own.
    stops.push_back({"pixel unit", size.GetValueControl(kValuePixelWidth, true)});
    stops.push_back({"pixel presets", size.GetPresetButton(false)});
    AddFieldStops(stops, "print width", size.GetValueControl(kValuePrintWidth, false));
    AddFieldStops(stops, "print height", size.GetValueControl(kValuePrintHeight, false));
    stops.push_back({"print unit", size.GetValueControl(kValuePrintWidth, true)});
    stops.push_back({"print presets", size.GetPresetButton(true)});
    AddFieldStops(stops, "resolution", size.GetValueControl(kValueHorizontalResolution, false));
    stops.push_back({"resolution unit", size.GetValueControl(kValueHorizontalResolution, true)});
    stops.push_back({"aspect box", size.GetAspectBox()});
    stops.push_back({"method", methods.GetChoicebook()->GetChoiceCtrl()});
    stops.push_back({"presets", method.GetPresetChoice()});
    stops.push_back({">>", method.GetDetailsButton()});
    stops.push_back({"navigation box", navigator.GetNavigationWindow()});
    stops.push_back({"preview", navigator.GetPreviewWindow()});
    stops.push_back({"zoom", navigator.GetZoomChoice()});
    stops.push_back({"navigation tool", tools.GetNavigationToggle()});
    stops.push_back({"selection tool", tools.GetSelectionToggle()});
    // Crop waits for a selection; a disabled button is no stop.
    if (tools.GetCropButton()->IsEnabled())
        stops.push_back({"crop", tools.GetCropButton()});
    stops.push_back({"flip horizontally", tools.GetFlipHorizontalButton()});
    stops.push_back({"flip vertically", tools.GetFlipVerticalButton()});
    stops.push_back({"rotate left", tools.GetRotateLeftButton()});
    stops.push_back({"rotate right", tools.GetRotateRightButton()});
    stops.push_back({"original print unit", original.GetPrintUnitChoice()});
    stops.push_back({"original resolution unit", original.GetResolutionUnitChoice()});
    return stops;
}

// How many pixels of what the window draws have the colour of the focus mark.
long FocusColouredPixels(wxWindow* window) {
    // An empty drawn image gives 0. All three channels must match exactly, so blended edges of the
    // mark are not counted.
    const wxImage drawn = DrawnImage(window);
    const wxColour mark = FocusMarkColour();
    long count = 0;
    for (int y = 0; y < drawn.GetHeight(); ++y)
        for (int x = 0; x < drawn.GetWidth(); ++x)
            count += drawn.GetRed(x, y) == mark.Red() && drawn.GetGreen(x, y) == mark.Green() &&
                     drawn.GetBlue(x, y) == mark.Blue();
    return count;
}

// Tab from the first stop, which holds the focus, round the window, then Shift+Tab back.
void ExpectTabGoesRoundBothWays(MainFrame& frame, const std::vector<TabStop>& stops) {
    // Step runs from 1 to the size, and step % size wraps the last Tab back to stop 0. With 3
    // stops the targets are 1, 2 and then 0, which closes the cycle.
    for (size_t step = 1; step <= stops.size(); ++step) {
        const TabStop& next = stops[step % stops.size()];
        // The assertion returns from this helper at the first stop missed, and the message names
        // the stop the Tab left from.
        ASSERT_TRUE(
            TypeAndAwait(&frame, WXK_TAB, wxMOD_NONE, [&next] { return HoldsFocus(next.window); }))
            << "Tab from " << stops[step - 1].name << " to " << next.name;
    }
    // With 3 stops, step runs 3, 2, 1 and the targets are 2, 1, 0. The first "from" name is
    // stops[3 % 3], stop 0, since Shift+Tab leaves the first stop for the last.
    for (size_t step = stops.size(); step > 0; --step) {
        const TabStop& previous = stops[step - 1];
        ASSERT_TRUE(TypeAndAwait(&frame, WXK_TAB, wxMOD_SHIFT,
                                 [&previous] { return HoldsFocus(previous.window); }))
            << "Shift+Tab from " << stops[step % stops.size()].name << " to " << previous.name;
    }
}

} // namespace

TEST_F(MainFrameKeysInputTest, TabGoesRoundTheWindowInReadingOrderBothWays) {
    StartOnImage();
    const std::vector<TabStop> stops = ExpectedTabCycle(Frame());
    stops.front().window->SetFocus();
    // HoldsFocus rather than FindFocus, so a stop whose focus sits on an inner GTK widget still
    // counts.
    ASSERT_TRUE(Await([&stops] { return HoldsFocus(stops.front().window); }));
    ExpectTabGoesRoundBothWays(Frame(), stops);
}

TEST_F(MainFrameKeysInputTest, TabGoesRoundOnceAnImageOpensInAWindowThatStartedWithout) {
    // A start file that is no image leaves the window without one, its panels disabled while
    // the toolkit first puts the window's Tab order together.
    const std::string notAnImage = files / "notes.jpg";
    // Text written under an image's extension makes the load fail.
    WriteWholeFile(notAnImage, std::string("these are words, not pixels"));
    CreateApp({notAnImage});
    SeenMessageBox error;
    // Start runs inside wxTEST_DIALOG, which answers the expected error box with OK and records
    // it.
    wxTEST_DIALOG(Start(), ExpectMessageBox(wxID_OK, error));
    ASSERT_EQ(app->GetSingleDocument(), nullptr);
    Settle();
    // The image opens only after the window was built and its Tab order put together without one.
    ASSERT_TRUE(app->OpenImage(CopySample("hopper.png", "photo.png"), false));
    Frame().SetSize(100, 100, 900, 700);
    Frame().Raise();
    Settle();
    const std::vector<TabStop> stops = ExpectedTabCycle(Frame());
    // FocusOn raises the frame if needed and asserts that the first stop has the focus before any
    // Tab is typed.
    FocusOn(stops.front().window);
    ExpectTabGoesRoundBothWays(Frame(), stops);
}

TEST_F(MainFrameKeysInputTest, ThePreviewAndTheNavigationBoxShowTheFocus) {
    StartOnImage();
    amImageNavigator& navigator = *Frame().GetNavigator();
    for (wxWindow* window : {static_cast<wxWindow*>(navigator.GetPreviewWindow()),
                             static_cast<wxWindow*>(navigator.GetNavigationWindow())}) {
        SCOPED_TRACE(window == navigator.GetPreviewWindow() ? "preview" : "navigation box");
        // The zoom choice takes the focus first, so the baseline is counted while the window has
        // no focus.
        navigator.GetZoomChoice()->SetFocus();
        ASSERT_TRUE(Await([&] { return HoldsFocus(navigator.GetZoomChoice()); }));
        // Pixels that already have the mark's colour, in the image for instance, are subtracted
        // from the later count.
        const long unfocused = FocusColouredPixels(window);
        window->SetFocus();
        ASSERT_TRUE(Await([window] { return window->HasFocus(); }));
        // The screenshot is saved to look at; nothing in the test reads it.
        SaveWindowScreenshot(&Frame(), window == navigator.GetPreviewWindow()
                                           ? "focus-on-preview"
                                           : "focus-on-navigation-box");
        // A frame of the mark's width runs round the inside of the window.
        const wxSize inside = window->GetClientSize();
        // A ring w pixels wide inside a W by H area covers 2w(W+H-2w) pixels. With w of 2 and an
        // area of 300 by 200 that is 4 × 496 = 1984.
        const long frame = 2L * kFocusMarkWidth * (inside.x + inside.y - 2 * kFocusMarkWidth);
        // The check is at least, not equal, so more mark-coloured pixels than the ring alone still
        // pass.
        EXPECT_GE(FocusColouredPixels(window) - unfocused, frame);
    }
}

TEST_F(MainFrameKeysInputTest, AClickOnThePreviewGivesItTheKeys) {
    StartOnImage();
    amImageNavigator& navigator = *Frame().GetNavigator();
    PreviewWindow* preview = navigator.GetPreviewWindow();
    for (wxWindow* clicked : {static_cast<wxWindow*>(preview),
                              static_cast<wxWindow*>(navigator.GetNavigationWindow())}) {
        SCOPED_TRACE(clicked == preview ? "preview" : "navigation box");
        // The focus starts on the navigation toggle, so any change of focus after the click comes
        // from the click.
        navigator.GetToolWindow()->GetNavigationToggle()->SetFocus();
        ASSERT_TRUE(
            Await([&] { return HoldsFocus(navigator.GetToolWindow()->GetNavigationToggle()); }));
        wxUIActionSimulator mouse;
        // The pointer moves to the centre of the client area, converted to screen coordinates
        // because the simulator moves the real pointer.
        const wxSize middle = clicked->GetClientSize() / 2;
        mouse.MouseMove(clicked->ClientToScreen(wxPoint(middle.x, middle.y)));
        mouse.MouseClick();
        EXPECT_TRUE(Await([clicked] { return clicked->HasFocus(); }));
    }
    // M, the Select key, reaches the menu from the clicked navigation box.
    ASSERT_NE(navigator.GetTool(), wxImageNavigator::kSelectionTool);
    Type('m');
    EXPECT_TRUE(Await([&] { return navigator.GetTool() == wxImageNavigator::kSelectionTool; }));
}

namespace {

// Answers the update question with Escape, typed on the keyboard once the question has it.
class EscapeTheQuestion : public wxModalDialogHook {
public:
    EscapeTheQuestion() {
        timer_.Bind(wxEVT_TIMER, &EscapeTheQuestion::OnTick, this);
        // After Register, wx calls Enter and Exit around each modal dialog shown while this hook
        // is registered.
        Register();
    }

    int answers = 0;

protected:
    // Returning wxID_NONE lets the dialog run as usual; its answer comes from the Escape typed by
    // the timer.
    int Enter(wxDialog* dialog) override {
        question_ = dialog;
        timer_.Start(kTickMs);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {
        timer_.Stop();
        question_ = nullptr;
        // Each closed dialog is counted, and the test expects exactly one.
        ++answers;
    }

private:
    static constexpr int kTickMs = 20;

    // Escape is typed only when the dialog is mapped and active, because a simulated key goes to
    // whatever holds the keyboard. Until then each tick does nothing. The ticks repeat every 20 ms
    // until Exit stops the timer.
    void OnTick(wxTimerEvent&) {
        auto* box =
            question_ != nullptr ? static_cast<GtkWidget*>(question_->GetHandle()) : nullptr;
        if (box == nullptr || !gtk_widget_get_mapped(box) || !gtk_window_is_active(GTK_WINDOW(box)))
            return;
        wxUIActionSimulator keys;
        keys.Char(WXK_ESCAPE);
    }

    wxDialog* question_ = nullptr;
    wxTimer timer_;
};

} // namespace

// The first start as a new user has it, on a display of its own with a window manager: the
// example image and the update question, answered with Escape.
class FirstStartKeysInputTest : public MainFrameKeysInputTest {
protected:
    PrivateDisplay ownDisplay{true};
};

TEST_F(FirstStartKeysInputTest, TabGoesRoundFromAClickedSizeFieldAfterTheQuestion) {
    // Without a window manager the test stops here, with a message saying how to install one.
    ASSERT_TRUE(ownDisplay.HasWindowManager())
        << "no Xvfb or openbox: bash scripts/install-deps.sh installs them";
    ProvideExampleImage();
    CreateApp({}, true);
    {
        // The hook lives only through start-up, so its timer and registration end before the first
        // Tab is typed.
        EscapeTheQuestion escape;
        ASSERT_TRUE(app->OnInit());
        AwaitStartup();
        ASSERT_EQ(escape.answers, 1);
    }
    ASSERT_NE(app->GetSingleDocument(), nullptr);
    const std::vector<TabStop> stops = ExpectedTabCycle(Frame());
    // A click into the pixel width, the first stop.
    wxWindow* width = stops.front().window;
    wxUIActionSimulator mouse;
    // A real click at the centre of the field's screen rectangle gives it the focus, as a user's
    // click would.
    const wxRect field = width->GetScreenRect();
    mouse.MouseMove(field.GetLeft() + field.GetWidth() / 2, field.GetTop() + field.GetHeight() / 2);
    mouse.MouseClick();
    ASSERT_TRUE(Await([width] { return HoldsFocus(width); }));
    ExpectTabGoesRoundBothWays(Frame(), stops);
}
