/*
 * Tests hideable message boxes. Such a box has a check box; once it is ticked, the answer is
 * stored under /HiddenDialogs, and later calls return it without showing the box. The tests cover
 * mapping buttons to results and stored values to answers, and how ConfigEntryHandler switches and
 * restores the configuration path. They also cover wxPMessageDialog with its check box, choice
 * buttons and No button. AnswerBox plays the user inside wxTEST_DIALOG by ticking, choosing and
 * pressing.
 */
#include "framework/HideableMessage.h"

#include "framework/Config.h"
#include "framework/ConfigEntryHandler.h"
#include "framework/wxPMessageDialog.h"

#include "WidgetFixture.h"
#include "support/ScopedEnvironment.h"

#include <memory>
#include <wx/checkbox.h>
#include <wx/confbase.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>

namespace {

TEST(HideableMessageRulesTest, ButtonsGiveMessageBoxResults) {
    // OK, Yes and No give 4, 2 and 8. Cancel, Close and any other button fall to 16.
    EXPECT_EQ(MessageResultOfButton(wxID_OK), 4);
    EXPECT_EQ(MessageResultOfButton(wxID_YES), 2);
    EXPECT_EQ(MessageResultOfButton(wxID_NO), 8);
    EXPECT_EQ(MessageResultOfButton(wxID_CANCEL), 16);
    EXPECT_EQ(MessageResultOfButton(wxID_CLOSE), 16);
    EXPECT_EQ(MessageResultOfButton(wxID_NONE), 16);
}

TEST(HideableMessageRulesTest, StoredValuesStandForAnswers) {
    struct Case {
        long stored;
        int answer;
    };
    // -1 and 0 both give 0, meaning nothing is remembered. 32 and 64 stand for Yes and No, and
    // other values come back unchanged.
    const Case cases[] = {{-1, 0}, {0, 0},  {2, 2},   {4, 4}, {8, 8},
                          {32, 2}, {64, 8}, {16, 16}, {5, 5}, {-7, -7}};
    for (const Case& c : cases) {
        EXPECT_EQ(RememberedMessageAnswer(c.stored), c.answer) << c.stored;
    }
}

TEST(ConfigEntryHandlerTest, FindsTheGroupAndNameOfAKey) {
    TemporaryConfigFolders folders;
    std::unique_ptr<wxConfigBase> config = GetCommonConfig();
    struct Case {
        const char* key;
        const char* group;
        const char* name;
    };
    // A bare name lands in the default group and a relative path in a subgroup of it. An absolute
    // path is taken as given, down to the root.
    const Case cases[] = {
        {"PreviewZoomWarning", "/HiddenDialogs", "PreviewZoomWarning"},
        {"Save/Options", "/HiddenDialogs/Save", "Options"},
        {"/HiddenDialogs/SaveOptions", "/HiddenDialogs", "SaveOptions"},
        {"/Top", "/", "Top"},
    };
    for (const Case& c : cases) {
        config->SetPath("/Somewhere/Else");
        {
            // The constructor moves the configuration to the entry's group. Restore goes back to
            // the earlier path only on its first call.
            ConfigEntryHandler entry(c.key, "HiddenDialogs", config.get());
            EXPECT_EQ(entry.GetEntryName(), c.name) << c.key;
            EXPECT_EQ(entry.GetGroupPath(), c.group) << c.key;
            EXPECT_EQ(config->GetPath(), c.group) << c.key;
            entry.Restore();
            EXPECT_EQ(config->GetPath(), "/Somewhere/Else") << c.key;
            config->SetPath("/Moved");
            entry.Restore(); // only once
            EXPECT_EQ(config->GetPath(), "/Moved") << c.key;
        }
        config->SetPath("/Somewhere/Else");
        { ConfigEntryHandler entry(c.key, "HiddenDialogs", config.get()); }
        EXPECT_EQ(config->GetPath(), "/Somewhere/Else") << c.key;
    }
}

// Answers a hideable box: ticks its check box (or not), picks a choice, and
// presses a button.
class AnswerBox : public wxExpectModalBase<wxPMessageDialog, AnswerBox> {
public:
    // result is the answer returned as if a button was pressed, and tick says whether to tick the
    // check box. A choice of -1 picks no choice button.
    AnswerBox(int result, bool tick, int choice = -1)
        : result_(result), tick_(tick), choice_(choice) {}

protected:
    // The checkbox event is sent as well as the value set, so the dialog's own handler reacts as
    // it would to a real click.
    int OnInvoked(wxPMessageDialog* dialog) const override {
        if (tick_) {
            EXPECT_NE(dialog->GetCheckBox(), nullptr);
            dialog->GetCheckBox()->SetValue(true);
            wxCommandEvent ticked(wxEVT_CHECKBOX, dialog->GetCheckBox()->GetId());
            ticked.SetInt(1);
            ticked.SetEventObject(dialog->GetCheckBox());
            dialog->GetCheckBox()->GetEventHandler()->ProcessEvent(ticked);
        }
        if (choice_ >= 0) {
            dialog->GetChoiceButtons().at(choice_)->SetValue(true);
        }
        return result_;
    }

private:
    int result_;
    bool tick_;
    int choice_;
};

class HideableMessageTest : public WidgetFixture {
protected:
    int Show(const wxString& key, long style = wxOK | wxICON_EXCLAMATION,
             HideableMessageOptions* options = nullptr) {
        // Every box shows the same text and caption, so tests vary only the key, style and
        // options.
        return ShowHideableMessage(key, "Note that this is only a preview.", "Ampliform Pro 2",
                                   style, frame_, config_.get(), options);
    }

    long Stored(const wxString& name) {
        // 12345 comes back when the entry is absent.
        long value = 12345;
        config_->Read("/HiddenDialogs/" + name, &value);
        return value;
    }

    TemporaryConfigFolders folders_;
    std::unique_ptr<wxConfigBase> config_ = GetCommonConfig();
};

TEST_F(HideableMessageTest, ATickedBoxIsNotShownAgain) {
    int result = 0;
    wxTEST_DIALOG(result = Show("PreviewZoomWarning"), AnswerBox(kMessageOk, true));
    EXPECT_EQ(result, kMessageOk);
    // A ticked OK is stored as 4, the value MessageResultOfButton gives for OK.
    EXPECT_EQ(Stored("PreviewZoomWarning"), 4);
    // Another configuration object sees the stored answer too.
    long stored = 0;
    EXPECT_TRUE(CommonReadInt("/HiddenDialogs/PreviewZoomWarning", stored));
    EXPECT_EQ(stored, 4);
    WithoutDialogs([&] { result = Show("PreviewZoomWarning"); });
    EXPECT_EQ(result, kMessageOk);
}

TEST_F(HideableMessageTest, AnUntickedBoxIsShownAgain) {
    int result = 0;
    wxTEST_DIALOG(result = Show("PreviewZoomWarning"), AnswerBox(kMessageOk, false));
    EXPECT_EQ(result, kMessageOk);
    // An unticked answer is stored as -1, which reads back as nothing remembered.
    EXPECT_EQ(Stored("PreviewZoomWarning"), -1);
    wxTEST_DIALOG(result = Show("PreviewZoomWarning"), AnswerBox(kMessageOk, false));
    EXPECT_EQ(result, kMessageOk);
}

TEST_F(HideableMessageTest, CancelStoresNothing) {
    int result = 0;
    // Even with the box ticked, Cancel writes no entry.
    wxTEST_DIALOG(result = Show("Question", wxYES_NO | wxCANCEL | wxICON_QUESTION),
                  AnswerBox(kMessageCancel, true));
    EXPECT_EQ(result, kMessageCancel);
    EXPECT_EQ(Stored("Question"), 12345);
}

TEST_F(HideableMessageTest, AnEmptyKeyAlwaysShowsAPlainBoxAndStoresNothing) {
    const std::pair<int, int> answers[] = {{wxID_OK, kMessageOk},
                                           {wxID_YES, kMessageYes},
                                           {wxID_NO, kMessageNo},
                                           {wxID_CANCEL, kMessageCancel}};
    for (const auto& [button, expected] : answers) {
        int result = 0;
        // An empty key gives a plain wxMessageDialog rather than wxPMessageDialog, and the
        // configuration ends with no entries.
        wxTEST_DIALOG(result = Show("", wxYES_NO | wxCANCEL),
                      wxExpectModal<wxMessageDialog>(button));
        EXPECT_EQ(result, expected) << button;
    }
    EXPECT_EQ(config_->GetNumberOfEntries(true), 0u);
}

TEST_F(HideableMessageTest, StoredAnswersAreReturnedWithoutShowing) {
    // Stored values map as RememberedMessageAnswer maps them. 0 means nothing is remembered, so
    // the box shows again.
    const std::pair<long, int> cases[] = {{2, kMessageYes},  {4, kMessageOk},  {8, kMessageNo},
                                          {32, kMessageYes}, {64, kMessageNo}, {5, 5}};
    for (const auto& [stored, expected] : cases) {
        config_->Write("/HiddenDialogs/Stored", stored);
        int result = 0;
        WithoutDialogs([&] { result = Show("Stored", wxYES_NO); });
        EXPECT_EQ(result, expected) << stored;
    }
    config_->Write("/HiddenDialogs/Stored", 0L);
    int result = 0;
    wxTEST_DIALOG(result = Show("Stored", wxYES_NO), AnswerBox(kMessageYes, false));
    EXPECT_EQ(result, kMessageYes);
}

TEST_F(HideableMessageTest, TheConfigurationKeepsItsPath) {
    // A path set by the caller must survive both a shown box and a remembered one.
    config_->SetPath("/Image Formats/JPEG");
    wxTEST_DIALOG(Show("PreviewZoomWarning"), AnswerBox(kMessageOk, true));
    EXPECT_EQ(config_->GetPath(), "/Image Formats/JPEG");
    WithoutDialogs([&] { Show("PreviewZoomWarning"); }); // remembered
    EXPECT_EQ(config_->GetPath(), "/Image Formats/JPEG");
}

TEST_F(HideableMessageTest, ANoKeptUnrememberedIsNotStored) {
    HideableMessageOptions options;
    // With keepNoUnremembered, a ticked No is not stored and leaves options.answer at 0. A ticked
    // Yes is still stored, as 2.
    options.keepNoUnremembered = true;
    int result = 0;
    wxTEST_DIALOG(result = Show("Ask", wxYES_NO, &options), AnswerBox(kMessageNo, true));
    EXPECT_EQ(result, kMessageNo);
    EXPECT_EQ(Stored("Ask"), 12345);
    EXPECT_EQ(options.answer, 0);
    wxTEST_DIALOG(result = Show("Ask", wxYES_NO, &options), AnswerBox(kMessageYes, true));
    EXPECT_EQ(Stored("Ask"), 2);
}

TEST_F(HideableMessageTest, TheChoiceMadeIsReported) {
    HideableMessageOptions options;
    options.choices = {"Keep", "Replace", "Rename"};
    options.answer = 1;
    int result = 0;
    // The third choice is picked, so answer becomes 2 whatever it started as. Without the tick,
    // answer is set to -1.
    wxTEST_DIALOG(result = Show("Choose", wxOK, &options), AnswerBox(kMessageOk, true, 2));
    EXPECT_EQ(result, kMessageOk);
    EXPECT_EQ(options.answer, 2);
    EXPECT_EQ(Stored("Choose"), 4);

    HideableMessageOptions unticked;
    unticked.choices = {"Keep", "Replace"};
    unticked.answer = 0;
    wxTEST_DIALOG(Show("Other", wxOK, &unticked), AnswerBox(kMessageOk, false));
    EXPECT_EQ(unticked.answer, -1);
}

TEST_F(HideableMessageTest, TheBoxShowsItsParts) {
    HideableMessageOptions options;
    options.checkBoxLabel = "Don't display this message again";
    options.choices = {"One", "Two", "Three"};
    options.answer = 1;
    options.keepNoUnremembered = true;
    wxPMessageDialog dialog(frame_, "Message", "Caption", wxYES_NO | wxICON_QUESTION, options);
    dialog.Show();
    WaitUntilDrawn(&dialog);
    SaveScreenshot(&dialog, "hideable-message");
    EXPECT_EQ(dialog.GetTitle(), "Caption");
    ASSERT_NE(dialog.GetCheckBox(), nullptr);
    EXPECT_EQ(dialog.GetCheckBox()->GetLabel(), "Don't display this message again");
    ASSERT_EQ(dialog.GetChoiceButtons().size(), 3u);
    EXPECT_EQ(dialog.GetChoice(), 1);
    // The choices and No follow the check box.
    wxWindow* no = dialog.FindWindow(wxID_NO);
    ASSERT_NE(no, nullptr);
    EXPECT_FALSE(dialog.GetChoiceButtons()[0]->IsEnabled());
    EXPECT_TRUE(no->IsEnabled());
    // With keepNoUnremembered, the choice buttons are enabled only while the box is ticked, and No
    // only while it is not.
    dialog.GetCheckBox()->SetValue(true);
    wxCommandEvent ticked(wxEVT_CHECKBOX, dialog.GetCheckBox()->GetId());
    ticked.SetInt(1);
    dialog.GetCheckBox()->GetEventHandler()->ProcessEvent(ticked);
    EXPECT_TRUE(dialog.GetChoiceButtons()[0]->IsEnabled());
    EXPECT_FALSE(no->IsEnabled());

    // With no check box label and a single choice, the dialog builds neither a check box nor
    // choice buttons.
    options.choices = {"Only one"};
    options.checkBoxLabel.clear();
    wxPMessageDialog bare(frame_, "Message", "Caption", wxOK, options);
    EXPECT_EQ(bare.GetCheckBox(), nullptr);
    EXPECT_TRUE(bare.GetChoiceButtons().empty());
}

TEST_F(HideableMessageTest, EveryButtonEndsTheBoxWithItsResult) {
    const std::pair<int, int> buttons[] = {
        {wxID_YES, kMessageYes}, {wxID_NO, kMessageNo}, {wxID_CANCEL, kMessageCancel}};
    for (const auto& [button, expected] : buttons) {
        wxPMessageDialog dialog(frame_, "Message", "Caption", wxYES_NO | wxCANCEL,
                                HideableMessageOptions());
        // CallAfter runs once ShowModal's event loop is going, so the click lands on the shown
        // dialog and ends it with that button's result.
        dialog.CallAfter([&dialog, id = button] {
            wxCommandEvent click(wxEVT_BUTTON, id);
            click.SetEventObject(dialog.FindWindow(id));
            dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
        });
        EXPECT_EQ(dialog.ShowModal(), expected) << button;
    }
}

TEST_F(HideableMessageTest, TheMouseIsReleasedBeforeTheBoxShows) {
    // Capture is taken before the box shows, and Observe records whether any window still holds it
    // while the box is up.
    frame_->CaptureMouse();
    bool capturedWhileShown = true;
    class Observe : public wxExpectModalBase<wxPMessageDialog, Observe> {
    public:
        explicit Observe(bool& captured) : captured_(captured) {}

    protected:
        int OnInvoked(wxPMessageDialog*) const override {
            captured_ = wxWindow::GetCapture() != nullptr;
            return kMessageOk;
        }

    private:
        bool& captured_;
    };
    wxTEST_DIALOG(Show("PreviewZoomWarning"), Observe(capturedWhileShown));
    EXPECT_FALSE(capturedWhileShown);
}

} // namespace
