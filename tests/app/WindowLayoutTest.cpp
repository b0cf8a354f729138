// The main window as a new user meets it, at the size it takes and at the smallest size it can
// be given: every control lies whole inside its parent, none covers another, and every label,
// button and choice has the room its text needs.

#include "AppWindowTest.h"

#include "app/BatchAdditionResultsDialog.h"
#include "app/BatchDoc.h"
#include "app/GlobalBatchSettingsDialog.h"
#include "app/MainMenuIds.h"
#include "app/MainPanel.h"
#include "app/MainSplitterWindow.h"
#include "app/amBatchPanel.h"
#include "app/amBatchView.h"
#include "app/amChoicebook.h"
#include "app/amDestSizePanel.h"
#include "app/amDestSizeView.h"
#include "app/amImageNavigator.h"
#include "app/amMethodView.h"
#include "app/amOriginalView.h"
#include "framework/Config.h"
#include "framework/HideableMessage.h"
#include "framework/LayoutDirection.h"
#include "framework/NavigationWindow.h"
#include "framework/PreviewWindow.h"
#include "framework/Translations.h"
#include "framework/twOriginalPanel.h"
#include "framework/twOriginalView.h"
#include "framework/twSavePrefsDialog.h"
#include "framework/twUpdateDialog.h"
#include "framework/wxPMessageDialog.h"
#include "support/LayoutCheck.h"
#include "support/Screenshot.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// A size a desktop gives a maximised window.
const wxSize kDesktopSize(1280, 1000);

// Joins the faults one per line, each followed by a newline, so a failure message lists them under
// its heading; no faults give an empty string.
std::string Lines(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults)
        text += fault + "\n";
    return text;
}

// Whether a shown dialog's controls are all whole, once the toolkit placed them.
::testing::AssertionResult DialogWhollyShown(wxDialog& dialog, const std::string& name) {
    // Showing comes first because the toolkit places a dialog's controls only once it is shown;
    // the screenshot is saved before the faults are sought, so a run that reaches the check leaves
    // a picture named layout-<name> whether it passes or fails.
    dialog.Show();
    // A dialog that is never placed fails with its name, and no screenshot is taken.
    if (!AwaitPlacement(&dialog))
        return ::testing::AssertionFailure() << name << " was never placed";
    SaveWindowScreenshot(&dialog, "layout-" + name);
    const std::vector<std::string> faults = FindLayoutFaults(&dialog);
    if (faults.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ":\n" << Lines(faults);
}

// Checks the modal dialog a command opens, and closes it.
class CheckLayoutOfDialog : public wxExpectModalBase<wxDialog, CheckLayoutOfDialog> {
public:
    // The name heads the failure message and names the screenshot.
    explicit CheckLayoutOfDialog(std::string name) : name_(std::move(name)) {}

protected:
    // Called while the command's modal dialog runs; the check is recorded with EXPECT, so a faulty
    // layout still lets the dialog close, and returning wxID_CANCEL ends it as a cancelled dialog.
    int OnInvoked(wxDialog* dialog) const override {
        EXPECT_TRUE(DialogWhollyShown(*dialog, name_));
        return wxID_CANCEL;
    }

private:
    std::string name_;
};

// Notes which way the modal dialog a command opens runs, and closes it.
class NoteDirectionOfDialog : public wxExpectModalBase<wxDialog, NoteDirectionOfDialog> {
public:
    // OnInvoked is const, so the direction is written through a pointer to the caller's variable,
    // which must outlive the wxTEST_DIALOG call that fills it.
    explicit NoteDirectionOfDialog(wxLayoutDirection& direction) : direction_(&direction) {}

protected:
    int OnInvoked(wxDialog* dialog) const override {
        *direction_ = dialog->GetLayoutDirection();
        return wxID_CANCEL;
    }

private:
    wxLayoutDirection* direction_;
};

} // namespace

// Fixture for the main window; each helper that changes the window waits for the toolkit's layout
// pass before returning, so the checks that follow see the new placement.
class WindowLayoutTest : public AppWindowTest {
protected:
    // The example image is provided before the start so the app opens on it; a failed ASSERT here
    // returns from this helper only, and the calling test goes on.
    void StartOnExample() {
        ProvideExampleImage();
        StartApp();
        ASSERT_FALSE(SelectedImagePath().empty());
    }
    // The window as the user leaves it after resizing it, the events of the new size delivered.
    void Resize(const wxSize& size) {
        Frame().SetSize(size);
        AwaitLayout();
    }
    // The toolkit places the window's bars and panels in a pass of its own once the display
    // gave the window its size: until then they stand where they were.
    void AwaitLayout() {
        // A bound on the turns, so a window that never settles fails the test instead of hanging
        // it.
        constexpr int kMostTurns = 100000;
        const wxWindow* statusBar = Frame().GetStatusBar();
        for (int turn = 0; turn < kMostTurns; ++turn) {
            DeliverQueued();
            // Both signs are needed: the frame may report its placement while the status bar still
            // stands at the old bottom edge, until the bars are moved to the new size.
            if (IsPlacedAsLaidOut(&Frame()) &&
                statusBar->GetScreenRect().GetBottom() == Frame().GetScreenRect().GetBottom())
                return;
            // Yield(true) yields only if no yield is already running, so a call made from inside
            // an event handler does not recurse.
            wxTheApp->Yield(true);
        }
        ADD_FAILURE() << "the window was not laid out at its new size";
    }
    // A 1x1 request is below any minimum, so the frame takes its smallest allowed size; a later
    // test checks that this equals GetMinSize.
    void ShrinkToSmallest() { Resize(wxSize(1, 1)); }
    amDestSizePanel& SizePanel() { return *Frame().GetDestSizeView()->GetPanel(); }
    // The user picks an entry of a choice.
    void Choose(wxWindow* window, int entry) {
        // Only a wxChoice works here, and an out-of-range entry stops the helper before
        // SetSelection.
        auto* choice = dynamic_cast<wxChoice*>(window);
        ASSERT_NE(choice, nullptr);
        ASSERT_LT(entry, static_cast<int>(choice->GetCount()));
        // SetSelection sends no event, so one is built as the control reports a user's pick, with
        // the entry in its int and the choice as its object, and processed by the choice's own
        // handler.
        choice->SetSelection(entry);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(entry);
        event.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(event);
        AwaitLayout();
    }
    ::testing::AssertionResult WhollyShown(const std::string& state) {
        const std::vector<std::string> faults = FindLayoutFaults(&Frame());
        if (faults.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << state << ":\n" << Lines(faults);
    }
};

// Both preset buttons, pixel and print, are checked at the desktop size and at the smallest; the
// second check asks each for at least its best width.
TEST_F(WindowLayoutTest, TheCommonSizeButtonsLieWhollyInsideTheirGroups) {
    StartOnExample();
    for (const wxSize& size : {kDesktopSize, wxSize(1, 1)}) {
        Resize(size);
        for (bool print : {false, true}) {
            const wxButton* button = SizePanel().GetPresetButton(print);
            EXPECT_TRUE(IsWhollyVisible(button))
                << (print ? "print" : "pixel") << " button at " << Frame().GetSize().x << "x"
                << Frame().GetSize().y;
            EXPECT_GE(button->GetSize().x, button->GetBestSize().x);
        }
    }
}

// Image mode as the app starts, checked at the desktop size and at the smallest, with a screenshot
// of each.
TEST_F(WindowLayoutTest, ImageModeShowsEveryControlWholeLargeAndSmall) {
    StartOnExample();
    Resize(kDesktopSize);
    SaveWindowScreenshot(&Frame(), "layout-image-mode");
    EXPECT_TRUE(WhollyShown("desktop size"));
    ShrinkToSmallest();
    SaveWindowScreenshot(&Frame(), "layout-image-mode-smallest");
    EXPECT_TRUE(WhollyShown("smallest size"));
}

TEST_F(WindowLayoutTest, TheWindowCannotBeMadeSmallerThanItsPanelsNeed) {
    StartOnExample();
    ShrinkToSmallest();
    const wxSize smallest = Frame().GetSize();
    // The 1x1 request must be clamped exactly to the frame's minimum size.
    EXPECT_EQ(smallest, Frame().GetMinSize());
    // The side panel scrolls, but only up and down: its widest row is always whole.
    EXPECT_GE(Frame().GetMainPanel()->GetSidePanel()->GetClientSize().x,
              SizePanel().GetBestSize().x);

    // A new batch switches to batch mode; its panel adds height, so the smallest frame is taller
    // than in image mode, and the panel must still get its own minimum height.
    app->SetBatch(std::make_unique<BatchDoc>(*app, true), true);
    ShrinkToSmallest();
    EXPECT_GT(Frame().GetSize().y, smallest.y) << "the batch panel needs its own height";
    EXPECT_GE(Frame().GetBatchView()->GetPanel()->GetSize().y,
              Frame().GetBatchView()->GetPanel()->GetMinSize().y);
}

TEST_F(WindowLayoutTest, EveryUnitOfTheSizePanelFitsItsRow) {
    StartOnExample();
    ShrinkToSmallest();
    // Each entry of the three unit choices is picked in turn at the smallest size, since a longer
    // unit name can need a wider row; the entry's text names the state.
    for (SizeValue value : {kValuePixelWidth, kValuePrintWidth, kValueHorizontalResolution}) {
        const auto* choice = dynamic_cast<wxChoice*>(SizePanel().GetValueControl(value, true));
        ASSERT_NE(choice, nullptr);
        for (int entry = 0; entry < static_cast<int>(choice->GetCount()); ++entry) {
            Choose(SizePanel().GetValueControl(value, true), entry);
            EXPECT_TRUE(WhollyShown(choice->GetString(entry).utf8_string()));
        }
    }
}

TEST_F(WindowLayoutTest, EveryMethodShowsItsSettingsWholeWithThePresetsShownAndHidden) {
    StartOnExample();
    amMethodView* methods = Frame().GetMethodView();
    amChoicebook* book = methods->GetChoicebook();
    // Each method page is chosen through the choicebook's choice control, as a user would.
    for (int page = 0; page < static_cast<int>(book->GetPageCount()); ++page) {
        Choose(book->GetChoiceCtrl(), page);
        // Two turns per page: once in the details state the page opens with, once toggled; the
        // second toggle restores that state for the next page, and each state is checked at its
        // own smallest size.
        for (int turn = 0; turn < 2; ++turn) {
            ShrinkToSmallest();
            const std::string state = book->GetPageText(static_cast<size_t>(page)).utf8_string() +
                                      (methods->AreDetailsShown() ? ", settings shown" : "");
            EXPECT_TRUE(WhollyShown(state));
            methods->ToggleDetails();
            AwaitLayout();
        }
    }
}

TEST_F(WindowLayoutTest, BatchModeShowsTheBatchPanelWholeWithReadableColumnTitles) {
    StartOnExample();
    Resize(kDesktopSize);
    app->SetBatch(std::make_unique<BatchDoc>(*app, true), true);
    AwaitLayout();
    SaveWindowScreenshot(&Frame(), "layout-batch-mode");
    EXPECT_TRUE(WhollyShown("batch mode"));
    auto* list =
        dynamic_cast<wxListCtrl*>(Frame().GetBatchView()->GetPanel()->FindWindow("listCtrl"));
    ASSERT_NE(list, nullptr);
    // A column of width 0 shows no title, so each column must have some width.
    for (int column = 0; column < list->GetColumnCount(); ++column)
        EXPECT_GT(list->GetColumnWidth(column), 0) << "column " << column;

    ShrinkToSmallest();
    SaveWindowScreenshot(&Frame(), "layout-batch-mode-smallest");
    EXPECT_TRUE(WhollyShown("batch mode, smallest size"));
}

TEST_F(WindowLayoutTest, TheDialogsShowEveryControlWhole) {
    StartOnExample();
    Resize(kDesktopSize);
    // The preferences and about dialogs are opened by their menu commands and closed again by
    // CheckLayoutOfDialog.
    wxTEST_DIALOG(Command(kMenuPreferences), CheckLayoutOfDialog("preferences"));
    wxTEST_DIALOG(Command(kMenuAbout), CheckLayoutOfDialog("about"));
    // The save options dialog is built directly for three formats, each with the flag off and on;
    // the name carries -with-shift-box for the off case, so six screenshots result.
    for (const char* format : {"jpg", "png", "tif"}) {
        for (bool always : {false, true}) {
            twSavePrefsDialog dialog(&Frame(), format, always, nullptr);
            EXPECT_TRUE(DialogWhollyShown(dialog, std::string("save-options-") + format +
                                                      (always ? "" : "-with-shift-box")));
        }
    }
    {
        // The first of two choices is preselected, so the message dialog is checked with its
        // choice controls.
        HideableMessageOptions options;
        options.choices = {"Resize the image", "Keep the original size"};
        options.answer = 0;
        wxPMessageDialog dialog(&Frame(), "A message that asks\nwhat to do next.", "Ampliform",
                                wxYES_NO | wxICON_QUESTION, options);
        EXPECT_TRUE(DialogWhollyShown(dialog, "message-with-choices"));
    }
    {
        twUpdateDialog dialog(&Frame(), "An update has been found.", "Version 2.4\n- faster");
        EXPECT_TRUE(DialogWhollyShown(dialog, "update"));
        // The same dialog is checked before and after its details are shown; DialogWhollyShown
        // shows it again and waits for the new placement.
        dialog.ShowDetails(true);
        EXPECT_TRUE(DialogWhollyShown(dialog, "update-details"));
    }
}

TEST_F(WindowLayoutTest, ResizableDialogsCannotBeMadeSmallerThanTheirControls) {
    StartOnExample();
    Resize(kDesktopSize);
    GlobalBatchSettingsDialog settings(&Frame(), "/srv/photos/out/", "jpg", kFileExistsOverwrite,
                                       true);
    const ImageAdditionList results = {
        {"/srv/photos/one.jpg", true, ""},
        {"/srv/photos/notes.txt", false, "Unrecognized file format"}};
    BatchAdditionResultsDialog additions(&Frame(), results);
    // Both resizable dialogs go through the same checks, named by their titles.
    for (wxDialog* dialog : std::initializer_list<wxDialog*>{&settings, &additions}) {
        const std::string name = dialog->GetTitle().utf8_string();
        ASSERT_TRUE(dialog->HasFlag(wxRESIZE_BORDER)) << name;
        // A 1x1 request is below any layout; the dialog must be clamped so that its client area
        // still holds the sizer's computed minimum in both axes.
        dialog->SetSize(1, 1);
        EXPECT_TRUE(DialogWhollyShown(*dialog, name));
        EXPECT_GE(dialog->GetClientSize().x, dialog->GetSizer()->CalcMin().x) << name;
        EXPECT_GE(dialog->GetClientSize().y, dialog->GetSizer()->CalcMin().y) << name;
    }
}

namespace {

// One language case: code is written to the language setting and names the test; menuTitles is
// compared with MenuTitles; rightToLeft picks the direction expected of the window and its
// dialogs.
struct TranslatedWindow {
    const char* code;
    const char* menuTitles; // the menu bar's titles, "|" between them
    bool rightToLeft;
};

// Unicode's right-to-left mark, left-to-right isolate and end of an isolate, which the pixel line
// holds in a right-to-left language.
constexpr wchar_t kRightToLeftMark = 0x200F;
constexpr wchar_t kLeftToRightIsolate = 0x2066;
constexpr wchar_t kPopDirectionalIsolate = 0x2069;

// The pixel line of the original-image panel reads "2000 x 1072 pixels, 24 bit RGB" in the
// language's order: in a language that reads right to left the line starts as one does, and the
// size and the format's name are each kept whole, left to right, beside the translated unit.
::testing::AssertionResult PixelLineInReadingOrder(const wxString& line, bool rightToLeft) {
    // Left to right, the line must end with the translated unit and the format and hold neither
    // mark. Right to left, the size is cut from between the first isolate and its end, the whole
    // line is rebuilt around it and must match exactly; a line with no isolate gives an empty
    // size, which fails the number check.
    const wxString format = "24 bit RGB";
    if (!rightToLeft) {
        if (line.EndsWith(" " + translate("pixels") + ", " + format) &&
            !line.Contains(wxString(kLeftToRightIsolate)) &&
            !line.Contains(wxString(kRightToLeftMark)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\"" << line << "\"";
    }
    const wxString size = line.AfterFirst(kLeftToRightIsolate).BeforeFirst(kPopDirectionalIsolate);
    const wxString expected = wxString(kRightToLeftMark) + kLeftToRightIsolate + size +
                              kPopDirectionalIsolate + " " + translate("pixels") + ", " +
                              kLeftToRightIsolate + format + kPopDirectionalIsolate;
    long width = 0;
    long height = 0;
    // For 2000 x 1072, the text before the first space reads 2000 and after the last 1072, and
    // formatting them again gives the same text; 2000x1072, or a size with an extra space, fails.
    const bool sizeWhole = size.BeforeFirst(' ').ToLong(&width) && width > 0 &&
                           size.AfterLast(' ').ToLong(&height) && height > 0 &&
                           size == wxString::Format("%ld x %ld", width, height);
    if (sizeWhole && line == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << line << "\" is not \"" << expected << "\"";
}

// Names the case by its language in the test's listing.
void PrintTo(const TranslatedWindow& window, std::ostream* out) {
    *out << window.code;
}

// GetMenuLabelText drops the mnemonics, and the titles are joined with a bar only between them, in
// the form of TranslatedWindow::menuTitles.
std::string MenuTitles(const wxMenuBar& menuBar) {
    std::string titles;
    for (size_t menu = 0; menu < menuBar.GetMenuCount(); ++menu)
        titles += (menu == 0 ? "" : "|") + menuBar.GetMenuLabelText(menu).utf8_string();
    return titles;
}

// The texts of the controls below `window` as the user reads them, mnemonics left out.
void CollectLabels(const wxWindow* window, std::vector<wxString>& labels) {
    for (const wxWindow* child : window->GetChildren()) {
        if (const auto* control = dynamic_cast<const wxControl*>(child))
            labels.push_back(control->GetLabelText());
        CollectLabels(child, labels);
    }
}

} // namespace

// The main window in a language whose texts differ from the English ones in length or
// direction: German and Finnish words run longest, Arabic and Farsi run right to left.
class TranslatedWindowLayoutTest : public WindowLayoutTest,
                                   public ::testing::WithParamInterface<TranslatedWindow> {
protected:
    // The language setting is written after the app is created and before it starts; the check
    // after Start confirms the start took it up.
    void StartInLanguage() {
        ProvideExampleImage();
        CreateApp();
        ASSERT_TRUE(WriteLanguageSetting(GetParam().code));
        Start();
        ASSERT_EQ(GetLanguageCode(kCurrentLanguage), GetParam().code);
        ASSERT_FALSE(SelectedImagePath().empty());
    }
    // The language is set back to 0 and its layout direction applied after the base teardown, so
    // later tests do not start in this case's direction.
    void TearDown() override {
        WindowLayoutTest::TearDown();
        SetLanguage(0);
        ApplyLanguageLayoutDirection();
    }
    // The window runs the language's way, but the pictures in it are never mirrored, and the
    // side panel stands where the language begins its lines.
    void ExpectDirections(const std::string& state) {
        // The frame and the side panel must run the case's direction, while the preview and
        // navigation windows stay left to right.
        const wxLayoutDirection expected =
            GetParam().rightToLeft ? wxLayout_RightToLeft : wxLayout_LeftToRight;
        EXPECT_EQ(Frame().GetLayoutDirection(), expected) << state;
        EXPECT_EQ(Frame().GetMainPanel()->GetSidePanel()->GetLayoutDirection(), expected) << state;
        const wxImageNavigator* navigator = Frame().GetNavigator();
        EXPECT_EQ(navigator->GetPreviewWindow()->GetLayoutDirection(), wxLayout_LeftToRight)
            << state;
        EXPECT_EQ(navigator->GetNavigationWindow()->GetLayoutDirection(), wxLayout_LeftToRight)
            << state;
        const wxRect side = Frame().GetMainPanel()->GetSidePanel()->GetScreenRect();
        const wxRect preview = navigator->GetPreviewWindow()->GetScreenRect();
        // The side panel must lie wholly left of the preview in a left-to-right language and
        // wholly right of it otherwise; overlapping windows fail both checks.
        EXPECT_EQ(side.GetRight() < preview.GetLeft(), !GetParam().rightToLeft) << state;
        EXPECT_EQ(preview.GetRight() < side.GetLeft(), GetParam().rightToLeft) << state;
    }
    // For de_DE and ", desktop size" this gives "translated-de_DE, desktop size"; a leading dash
    // instead makes a screenshot name such as translated-de_DE-smallest.
    std::string Name(const std::string& state) const {
        return std::string("translated-") + GetParam().code + state;
    }
};

TEST_P(TranslatedWindowLayoutTest, TheMenusAndTheSidePanelShowTheLanguageWhole) {
    StartInLanguage();
    Resize(kDesktopSize);
    SaveWindowScreenshot(&Frame(), Name(""));
    // The menu titles must match the table exactly, bars included.
    EXPECT_EQ(MenuTitles(*Frame().GetMenuBar()), GetParam().menuTitles);
    std::vector<wxString> labels;
    CollectLabels(Frame().GetMainPanel()->GetSidePanel(), labels);
    for (const char* key : {"Original size", "New size", "Pixel size", "Print size",
                            "Maintain aspect ratio", "Presets:"}) {
        const wxString shown = translate(key);
        // A text equal to its key counts as untranslated, so the layout checks below measure the
        // language's own words.
        EXPECT_NE(shown, key) << GetParam().code << " has no own text for " << key;
        // The translated text must be one control's whole label somewhere in the side panel.
        EXPECT_NE(std::find(labels.begin(), labels.end(), shown), labels.end())
            << "the side panel lacks \"" << shown << "\"";
    }
    EXPECT_TRUE(WhollyShown(Name(", desktop size")));
    ExpectDirections(Name(", desktop size"));
    EXPECT_TRUE(PixelLineInReadingOrder(
        Frame().GetOriginalView()->GetPanel()->GetPixelText()->GetLabel(), GetParam().rightToLeft));

    ShrinkToSmallest();
    SaveWindowScreenshot(&Frame(), Name("-smallest"));
    EXPECT_TRUE(WhollyShown(Name(", smallest size")));
    ExpectDirections(Name(", smallest size"));
    for (int command : {kMenuPreferences, kMenuAbout}) {
        // Default matches neither expected value, so a dialog whose direction was never noted
        // fails.
        wxLayoutDirection direction = wxLayout_Default;
        wxTEST_DIALOG(Command(command), NoteDirectionOfDialog(direction));
        EXPECT_EQ(direction, GetParam().rightToLeft ? wxLayout_RightToLeft : wxLayout_LeftToRight)
            << "dialog of command " << command;
    }

    // The settings of every method, where the longest labels of the side panel are.
    amMethodView* methods = Frame().GetMethodView();
    amChoicebook* book = methods->GetChoicebook();
    // ToggleDetails flips the details once before the loop, so every page is checked in the same
    // details state.
    methods->ToggleDetails();
    for (int page = 0; page < static_cast<int>(book->GetPageCount()); ++page) {
        Choose(book->GetChoiceCtrl(), page);
        ShrinkToSmallest();
        EXPECT_TRUE(WhollyShown(Name(", settings of ") +
                                book->GetPageText(static_cast<size_t>(page)).utf8_string()));
    }
    SaveWindowScreenshot(&Frame(), Name("-settings-smallest"));

    // Batch mode is entered at the desktop size and then shrunk, as in the untranslated test.
    Resize(kDesktopSize);
    app->SetBatch(std::make_unique<BatchDoc>(*app, true), true);
    AwaitLayout();
    SaveWindowScreenshot(&Frame(), Name("-batch"));
    EXPECT_TRUE(WhollyShown(Name(", batch mode")));
    ShrinkToSmallest();
    SaveWindowScreenshot(&Frame(), Name("-batch-smallest"));
    EXPECT_TRUE(WhollyShown(Name(", batch mode, smallest size")));
}

// The menu titles as each language's desktop words them.
const TranslatedWindow kTranslatedWindows[] = {
    {"de_DE", "Datei|Bearbeiten|Stapel|Optionen|Ansicht|Hilfe", false},
    {"fr_FR", "Fichier|Édition|Lot|Options|Affichage|Aide", false},
    {"fi_FI", "Tiedosto|Muokkaa|Erä|Valinnat|Näytä|Ohje", false},
    {"ar", "ملف|تحرير|دفعة|خيارات|عرض|تعليمات", true},
    {"fa_IR", "پرونده|ویرایش|دسته|گزینه‌ها|نما|راهنما", true},
};

// Each case is named by its language code, so a run lists it under de_DE and the others.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedWindowLayoutTest,
                         ::testing::ValuesIn(kTranslatedWindows),
                         [](const ::testing::TestParamInfo<TranslatedWindow>& info) {
                             return std::string(info.param.code);
                         });
