// Every radio group of the program, typed in with the arrow keys and answered with Return.

#include "KeyboardTestSupport.h"

#include "app/GlobalBatchSettingsDialog.h"
#include "framework/Config.h"
#include "framework/HideableMessage.h"
#include "framework/qlImageApp.h"
#include "framework/twSavePrefsDialog.h"
#include "framework/twTiffPrefsPanel.h"
#include "framework/wxPMessageDialog.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/SaveFormatSettings.h"

#include "support/DisplaySession.h"
#include "support/FocusedRadioButton.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/ToolkitAssertsFail.h"

#include <functional>
#include <memory>
#include <vector>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>

namespace {

// One radio group of the program in its shown dialog.
struct ShownGroup {
    // Owns the dialog. The lambdas below hold raw pointers to its controls, so they can only be
    // called while this member still holds the dialog.
    std::unique_ptr<wxDialog> dialog;
    // The items' texts, in their order.
    std::vector<wxString> items;
    // The chosen item.
    std::function<int()> chosen;
    // Chooses an item as the program does, and puts the focus on it.
    std::function<void(int item)> focusChosen;
};

// Reads the item texts from the box in index order, so items[i] is the text of selection i, which
// is what ChosenWithFocus compares against.
ShownGroup RadioBoxGroup(std::unique_ptr<wxDialog> dialog, wxRadioBox* box) {
    ShownGroup group{std::move(dialog),
                     {},
                     [box] { return box->GetSelection(); },
                     [box](int item) {
                         box->SetSelection(item);
                         box->SetFocus();
                     }};
    for (unsigned item = 0; item < box->GetCount(); ++item)
        group.items.push_back(box->GetString(item));
    return group;
}

ShownGroup RadioButtonGroup(std::unique_ptr<wxDialog> dialog,
                            const std::vector<wxRadioButton*>& buttons) {
    ShownGroup group{std::move(dialog),
                     {},
                     [buttons] {
                         // Gives the index of the first button whose value is set, or -1 when none
                         // is set, so an empty choice never matches an item.
                         for (size_t item = 0; item < buttons.size(); ++item)
                             if (buttons[item]->GetValue())
                                 return static_cast<int>(item);
                         return -1;
                     },
                     [buttons](int item) {
                         buttons[item]->SetValue(true);
                         buttons[item]->SetFocus();
                     }};
    // GetLabelText gives the label without mnemonic markers, so items holds the visible texts in
    // the order the buttons were passed.
    for (wxRadioButton* button : buttons)
        group.items.push_back(button->GetLabelText());
    return group;
}

std::unique_ptr<twSavePrefsDialog> TiffOptions() {
    return std::make_unique<twSavePrefsDialog>(nullptr, "tif", true, nullptr);
}

twTiffPrefsPanel& TiffPage(twSavePrefsDialog& dialog) {
    // The cast relies on the page of a dialog made for "tif" being a twTiffPrefsPanel.
    return *static_cast<twTiffPrefsPanel*>(dialog.GetPage());
}

// A radio group of the program and how to show it.
struct ProgramGroup {
    const char* name;
    std::function<ShownGroup(const wxString& folder)> show;
};

// Each entry builds a new dialog each time show is called and hands its ownership to the returned
// group, so a test can show, type into and drop one group at a time.
const ProgramGroup kProgramGroups[] = {
    {"Batch Settings: if destination file already exists then",
     [](const wxString& folder) {
         // The dialog starts with kFileExistsSkip chosen. The folder is the fixture's temporary
         // one.
         auto dialog = std::make_unique<GlobalBatchSettingsDialog>(nullptr, folder, "tif",
                                                                   kFileExistsSkip, false);
         wxRadioBox* box = dialog->GetActionBox();
         return RadioBoxGroup(std::move(dialog), box);
     }},
    {"TIFF Options: compression",
     [](const wxString&) {
         std::unique_ptr<twSavePrefsDialog> dialog = TiffOptions();
         std::vector<wxRadioButton*> buttons;
         for (int item = 0; item < twTiffPrefsPanel::kCompressionCount; ++item)
             buttons.push_back(TiffPage(*dialog).GetCompressionButton(item));
         return RadioButtonGroup(std::move(dialog), buttons);
     }},
    {"TIFF Options: byte order",
     [](const wxString&) {
         std::unique_ptr<twSavePrefsDialog> dialog = TiffOptions();
         wxRadioBox* box = TiffPage(*dialog).GetByteOrderBox();
         return RadioBoxGroup(std::move(dialog), box);
     }},
    {"a message's remembered choice",
     [](const wxString&) {
         // Gives the message three choices with the first one answered.
         HideableMessageOptions options;
         options.choices = {"Keep", "Replace", "Ask"};
         options.answer = 0;
         auto dialog = std::make_unique<wxPMessageDialog>(nullptr, "A message", "Caption",
                                                          wxOK | wxCANCEL, options);
         // The choices count once the box is ticked.
         for (wxWindow* child : dialog->GetChildren()) {
             // SetValue on a checkbox sends no event, so the test sends wxEVT_CHECKBOX itself,
             // with SetInt(1) marking it as checked, for the dialog's handler to react as it would
             // to a click.
             if (auto* tick = dynamic_cast<wxCheckBox*>(child)) {
                 tick->SetValue(true);
                 wxCommandEvent ticked(wxEVT_CHECKBOX, tick->GetId());
                 ticked.SetInt(1);
                 ticked.SetEventObject(tick);
                 tick->GetEventHandler()->ProcessEvent(ticked);
             }
         }
         const std::vector<wxRadioButton*> buttons = dialog->GetChoiceButtons();
         return RadioButtonGroup(std::move(dialog), buttons);
     }},
};

// True when the item is chosen and the keyboard focus sits on it.
bool ChosenWithFocus(const ShownGroup& group, int item) {
    // All three must hold: the group reports the item as chosen, the focused radio button reports
    // itself chosen, and its label is that item's text. A choice without focus, or focus without
    // the choice, fails.
    const FocusedRadioButton focused = FindFocusedRadioButton(group.dialog.get());
    return group.chosen() == item && focused.chosen && focused.label == group.items[item];
}

// The shown dialog of that class; the tests show one at a time.
template <class Dialog> Dialog* ShownDialog() {
    // Returns the first shown top-level window of that class, or null when there is none.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog != nullptr && dialog->IsShown())
            return dialog;
    return nullptr;
}

std::string Described(const ShownGroup& group) {
    const FocusedRadioButton focused = FindFocusedRadioButton(group.dialog.get());
    // Used in failure messages to show where the choice and the focus actually ended up.
    return "chosen " + std::to_string(group.chosen()) + ", focus on '" +
           focused.label.utf8_string() + "'" + (focused.chosen ? " (chosen)" : "");
}

} // namespace

// Keys typed on the display's keyboard: never runs beside other tests that type.
class RadioGroupsInputTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the display exists before anything else and is
    // torn down last, after the temporary folders.
    DisplaySession display{"radio-groups-test"};
    ToolkitAssertsFail assertsFail;
    TemporaryConfigFolders configFolders;
    TempFolder folder;

    void SetUp() override {
        ASSERT_TRUE(display.Started());
        qlImageApp::RegisterImageFormats();
        // The TIFF settings are globals, so they are set to their defaults before and after each
        // test, so that no test sees another's choices.
        ResetTiffSettings();
    }
    void TearDown() override {
        ResetTiffSettings();
        UnregisterFormatCodecs();
    }
    static void ResetTiffSettings() {
        TiffCompression = kDefaultTiffCompression;
        TiffJpegQuality = kDefaultTiffJpegQuality;
        TiffByteOrder = kDefaultTiffByteOrder;
    }
    // Waits until the dialog has the keyboard (the test display has no window manager to give
    // it to a new window).
    static bool Activate(wxDialog& dialog) {
        // The wait ends only when the focused window's top-level parent is this dialog.
        dialog.Raise();
        return AwaitOnDisplay([&dialog] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus != nullptr && wxGetTopLevelParent(focus) == &dialog;
        });
    }
};

TEST_F(RadioGroupsInputTest, UpAndDownChooseTheItemTheFocusMovesTo) {
    for (const ProgramGroup& program : kProgramGroups) {
        SCOPED_TRACE(program.name);
        ShownGroup group = program.show(folder.Path());
        // A group needs at least two items for the arrow keys to have anywhere to move.
        ASSERT_GE(group.items.size(), 2u);
        group.dialog->Show();
        ASSERT_TRUE(Activate(*group.dialog));
        // Starts from item 0 with both the choice and the focus on it, so each arrow key after
        // that has one known place to go. For three items, Down goes to 1 and 2, and Up goes back
        // to 1 and 0.
        group.focusChosen(0);
        ASSERT_TRUE(AwaitOnDisplay([&group] { return ChosenWithFocus(group, 0); }))
            << Described(group);

        // Down to the last item, then Up back to the first.
        const int last = static_cast<int>(group.items.size()) - 1;
        for (int item = 1; item <= last; ++item) {
            EXPECT_TRUE(TypeAndAwait(group.dialog.get(), WXK_DOWN, wxMOD_NONE,
                                     [&group, item] { return ChosenWithFocus(group, item); }))
                << "Down to " << item << ": " << Described(group);
        }
        for (int item = last - 1; item >= 0; --item) {
            EXPECT_TRUE(TypeAndAwait(group.dialog.get(), WXK_UP, wxMOD_NONE,
                                     [&group, item] { return ChosenWithFocus(group, item); }))
                << "Up to " << item << ": " << Described(group);
        }
        // The dialog is hidden here and is destroyed when group goes out of scope at the end of
        // the iteration.
        group.dialog->Hide();
    }
}

TEST_F(RadioGroupsInputTest, ReturnStartsTheBatchWithTheActionTheArrowsChose) {
    struct Row {
        FileExistsAction ticked;
        int key;
        FileExistsAction started;
    };
    // Each row gives the starting action, the arrow key and the action the batch should start
    // with. Skip Down gives UniqueName, and UniqueName Up gives Skip, which puts the box items in
    // the order Skip, UniqueName, Overwrite.
    const Row rows[] = {
        {kFileExistsUniqueName, WXK_DOWN, kFileExistsOverwrite},
        {kFileExistsUniqueName, WXK_UP, kFileExistsSkip},
        {kFileExistsSkip, WXK_DOWN, kFileExistsUniqueName},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.started);
        // These locals are passed to the dialog by reference, and action comes back holding the
        // action chosen.
        wxString chosenFolder = folder.Path();
        bool createSubfolders = true;
        wxString formatKey = "tif";
        FileExistsAction action = row.ticked;
        bool moved = false;
        // CallAfter queues the typing to run inside the modal loop of
        // RunGlobalBatchSettingsDialog, which does not return until that dialog ends. Because of
        // that, the references to row and moved remain valid.
        wxTheApp->CallAfter([&row, &moved] {
            auto* dialog = ShownDialog<GlobalBatchSettingsDialog>();
            // A failing ASSERT here only returns from the lambda. The EndModal fallback is
            // skipped, and only the surrounding test can report it.
            ASSERT_NE(dialog, nullptr);
            wxRadioBox* box = dialog->GetActionBox();
            // If the dialog never gets the keyboard, no keys are typed, and moved stays false.
            if (Activate(*dialog)) {
                box->SetFocus();
                moved = TypeAndAwait(dialog, row.key, wxMOD_NONE,
                                     [box, &row] { return box->GetSelection() == row.started; });
                TypeAndAwait(dialog, WXK_RETURN, wxMOD_NONE,
                             [dialog] { return !dialog->IsModal(); });
            }
            // A Return that did nothing would leave the dialog waiting for ever.
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        });
        // The call returns true only if the dialog was accepted with Return, since the fallback
        // ends it with wxID_CANCEL.
        EXPECT_TRUE(RunGlobalBatchSettingsDialog(nullptr, chosenFolder, createSubfolders, formatKey,
                                                 action, false));
        EXPECT_TRUE(moved);
        EXPECT_EQ(action, row.started);
    }
}

TEST_F(RadioGroupsInputTest, ReturnKeepsTheTiffCompressionAndByteOrderTheArrowsChose) {
    // Starts from the first compression and from little endian, so one Down must reach LZW and
    // byte order selection 1.
    TiffCompression = kTiffCompressionNone;
    TiffByteOrder = kTiffByteOrderLittle;
    bool compressionMoved = false;
    bool byteOrderMoved = false;
    wxTheApp->CallAfter([&compressionMoved, &byteOrderMoved] {
        auto* dialog = ShownDialog<twSavePrefsDialog>();
        ASSERT_NE(dialog, nullptr);
        twTiffPrefsPanel& page = TiffPage(*dialog);
        if (Activate(*dialog)) {
            page.GetCompressionButton(kTiffCompressionNone)->SetFocus();
            compressionMoved = TypeAndAwait(dialog, WXK_DOWN, wxMOD_NONE, [&page] {
                return page.GetCompression() == kTiffCompressionLzw;
            });
            page.GetByteOrderBox()->SetFocus();
            byteOrderMoved = TypeAndAwait(dialog, WXK_DOWN, wxMOD_NONE, [&page] {
                return page.GetByteOrderBox()->GetSelection() == 1;
            });
            TypeAndAwait(dialog, WXK_RETURN, wxMOD_NONE, [dialog] { return !dialog->IsModal(); });
        }
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
    // Shows the same TIFF options dialog modally. The queued callback types the keys and presses
    // Return, after which the globals must hold the chosen values.
    EXPECT_TRUE(ShowSaveOptionsDialog(nullptr, "tif", true, nullptr));
    EXPECT_TRUE(compressionMoved);
    EXPECT_TRUE(byteOrderMoved);
    // The settings are atomics, and load reads their values after the dialog has stored them.
    EXPECT_EQ(TiffCompression.load(), kTiffCompressionLzw);
    EXPECT_EQ(TiffByteOrder.load(), kTiffByteOrderBig);
}
