#include "SaveTestSupport.h"
#include "support/LayoutCheck.h"
#include "support/Screenshot.h"

#include "app/DiskFullRelay.h"
#include "app/SaveDialogResizer.h"
#include "app/StartupServices.h"
#include "framework/DesktopShell.h"
#include "framework/MessageBoxes.h"
#include "imagelib/codecs/CodecMessages.h"
#include "support/ScopedEnvironment.h"

#include "support/ErrorRecorder.h"
#include "support/LayoutCheck.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace savetest;

namespace {

const std::array<uint8_t, 3> kRed = {200, 20, 30};
const std::array<uint8_t, 3> kBlue = {10, 30, 220};

// Answers a message box after a step that runs while it is open, noting what it showed.
class AnswerAfterStep : public wxExpectModalBase<wxMessageDialog, AnswerAfterStep> {
public:
    AnswerAfterStep(int answer, std::function<void()> whileAsked, SeenMessageBox& seen)
        : answer_(answer), whileAsked_(std::move(whileAsked)), seen_(&seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        seen_->message = dialog->GetMessage();
        seen_->style = dialog->GetMessageDialogStyle();
        whileAsked_();
        return answer_;
    }

private:
    int answer_;
    std::function<void()> whileAsked_;
    SeenMessageBox* seen_;
};

// The methods' default sharpening may move a plain colour by a few levels.
::testing::AssertionResult NearColour(const std::array<uint8_t, 3>& seen,
                                      const std::array<uint8_t, 3>& expected) {
    constexpr int kTolerance = 8;
    for (size_t channel = 0; channel < seen.size(); ++channel) {
        if (std::abs(seen[channel] - expected[channel]) > kTolerance)
            return ::testing::AssertionFailure()
                   << "channel " << channel << " is " << int(seen[channel]) << ", expected "
                   << int(expected[channel]);
    }
    return ::testing::AssertionSuccess();
}

// Turns of the event loop a test gives a worker's end to arrive.
constexpr int kMostTurns = 100000;

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

// A label's text with the line breaks of its wrapping taken for blanks.
wxString Unwrapped(const wxStaticText* label) {
    wxString text = label->GetLabelText();
    text.Replace("\n", " ");
    return text;
}

} // namespace

class SaveDialogTest : public SaveTest {
protected:
    // The open image, saved into the output with the gated method: its worker holds before
    // its second row for each step given to the checkpoint.
    void SaveHeldAtRowOne(const std::string& output) {
        SetCurrentImage(WriteImage("photo.tif", 8, 8, kRed), output, kGatedMethod);
        RowHook() = [this](int row) { checkpoint.Reach(row); };
    }

    RowCheckpoint checkpoint{1};
};

TEST_F(SaveDialogTest, ASingleSaveWritesTheFileAndEndsWithDoneAndBrowse) {
    const std::string output = PathOf("out.png");
    SetCurrentImage(WriteImage("photo.tif", 12, 6, kRed), output, kNearestMethod);
    SaveDialog dialog(nullptr, *batch, true, false);
    EXPECT_EQ(dialog.GetTitle(), "Save - " + wxString::FromUTF8(output));
    EXPECT_EQ(dialog.GetLogText(), nullptr);
    EXPECT_EQ(dialog.GetTotalGauge(), nullptr);
    bool ended = false;
    CloseWhenEnded(dialog, [&] {
        ended = true;
        EXPECT_EQ(dialog.GetCurrentGauge()->GetValue(), 1000);
        EXPECT_EQ(dialog.GetAbortButton()->GetLabelText(), "Done");
        EXPECT_TRUE(dialog.GetBrowseButton()->IsShown());
        EXPECT_EQ(dialog.GetBrowseButton()->GetLabelText(), "Browse to Resized Image");
        EXPECT_FALSE(dialog.GetPauseButton()->IsShown());
        EXPECT_FALSE(dialog.GetSummaryText()->IsShown());
        // Sized to its controls, which a few hundred pixels hold.
        EXPECT_LT(dialog.GetSize().GetWidth(), 800);
        EXPECT_LT(dialog.GetSize().GetHeight(), 400);
        SaveWindowScreenshot(&dialog, "save-dialog-single-done");
        Click(dialog.GetBrowseButton());
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_TRUE(ended);

    const ReadBackImage written = ReadBack(output);
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.width, 12u);
    EXPECT_EQ(written.height, 6u);
    EXPECT_TRUE(NearColour(written.firstPixel, kRed));
    EXPECT_FALSE(FileExists(output + ".part"));
    // Browse shows the saved file selected in the file manager.
    ASSERT_EQ(waited.size(), 1u);
    const std::string selected = "['" + FileAddressOf(output) + "']";
    EXPECT_NE(std::find(waited[0].begin(), waited[0].end(), selected), waited[0].end());
    // The end of the run gives the preview back at once.
    ASSERT_GE(host.commands.size(), 2u);
    EXPECT_EQ(host.commands[host.commands.size() - 2], "reset navigator once");
    EXPECT_EQ(host.commands.back(), "restore navigator");
}

// The desktop's programs as a test puts them on the PATH: none at all, ones that fail, or an
// opener that opens.
struct DesktopPrograms {
    const char* name;
    bool fileManager;   // a gdbus that fails
    const char* opener; // the exit status of xdg-open; null for none
    bool warns;
};

TEST_F(SaveDialogTest, BrowseSaysSoWhenTheDesktopCannotOpenTheFolder) {
    constexpr int kMostVerdictTurns = 2000;
    const DesktopPrograms rows[] = {
        {"no programs", false, nullptr, true},
        {"failing programs", true, "1", true},
        {"an opener that opens", true, "0", false},
    };
    // The real programs, found on the PATH, not the recording stand-ins of the fixture.
    SetWaitingRunner(nullptr);
    SetProgramLauncher(nullptr);
    for (const DesktopPrograms& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder programs;
        const std::string opened = programs / "opened";
        // Both complain on each output, as the desktop's own do when they find nothing to open
        // a folder with: the complaints never reach this program's terminal.
        const std::string complaints = "echo complaint; echo complaint >&2\n";
        if (row.fileManager)
            WriteProgram(programs / "gdbus", complaints + "exit 1\n");
        if (row.opener != nullptr)
            WriteProgram(programs / "xdg-open",
                         complaints + "echo \"$1\" >" + opened + "\nexit " + row.opener + "\n");
        const ScopedEnvironmentVariable path("PATH", programs.Path().c_str());
        const std::string output = PathOf(std::string(row.name) + ".png");
        SetCurrentImage(WriteImage("photo.tif", 4, 4, kRed), output, kNearestMethod);

        SeenMessageBox seen;
        ScriptedDialogs dialogs;
        if (row.warns)
            dialogs.Expect(ExpectMessageBox(wxID_OK, seen));
        SaveDialog dialog(nullptr, *batch, true, false);
        CloseWhenEnded(dialog, [&dialog] { Click(dialog.GetBrowseButton()); });
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(dialog.RunModal());
        // The opener's verdict may come after the dialog has gone.
        for (int turn = 0;
             turn < kMostVerdictTurns && (row.warns ? seen.message.empty() : !FileExists(opened));
             ++turn) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        const std::string written = testing::internal::GetCapturedStdout();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written.find("complaint"), std::string::npos) << written;
        EXPECT_EQ(errors.find("complaint"), std::string::npos) << errors;
        if (row.warns) {
            EXPECT_EQ(seen.message,
                      "The desktop could not open the folder '" + folder.Path() + "'.");
            EXPECT_EQ(seen.caption, ApplicationName() + " - Warning");
        }
        if (row.opener != nullptr) {
            EXPECT_EQ(ReadWholeFile(opened), folder.Path() + "\n");
        }
    }
}

// A long save: a million rows, written by a method that takes 100 ms for each, so that every
// 250 ms tick finds less than a hundred-thousandth of the run done. Until the first rows give
// an estimate the time left is blank, never zero; then it shows the rest of the run, more than
// a day of rows still to come.
TEST_F(SaveDialogTest, ALongSaveShowsTheTimeLeftAfterItsFirstRows) {
    constexpr int kRows = 1000000;
    constexpr auto kRowTime = std::chrono::milliseconds(100);
    // Enough rows for several estimates; the test gives up after them.
    constexpr int kMostRows = 150;
    constexpr long kLeastHoursLeft = 20;
    const std::string output = PathOf("tall.png");
    FilterDoc& current = SetCurrentImage(WriteImage("photo.tif", 4, 4, kRed), output, kGatedMethod);
    current.SetSizeMode(kAspectOff);
    current.SetPixelWidth(4.0, kUnitPixels);
    current.SetPixelHeight(kRows, kUnitPixels);
    SaveDialog dialog(nullptr, *batch, true, false);
    std::vector<wxString> shown;
    bool aborting = false;
    const auto look = [&](int row) {
        if (aborting)
            return;
        const wxString text = dialog.GetRemainingText()->GetLabel();
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
        if (!text.empty() || row >= kMostRows) {
            aborting = true;
            wxTEST_DIALOG(Click(dialog.GetAbortButton()), AnswerDialog<wxMessageDialog>(wxID_YES));
        }
    };
    RowHook() = [&](int row) {
        // The slow method's work on the row.
        if (row > 0)
            std::this_thread::sleep_for(kRowTime);
        dialog.CallAfter([&look, row] { look(row); });
    };
    EXPECT_FALSE(dialog.RunModal());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "00:00:00"), 0);
    const wxString estimate = shown.back();
    ASSERT_FALSE(estimate.empty()) << "no estimate after " << kMostRows << " rows";
    long hours = 0;
    EXPECT_TRUE(estimate.BeforeFirst(':').ToLong(&hours)) << estimate;
    EXPECT_GE(hours, kLeastHoursLeft) << estimate;
    EXPECT_FALSE(FileExists(output + ".part"));
}

// A million pixels square, which the save once refused as more than the memory holds, is
// written row by row: the window estimates the time left while the part file grows, and Abort
// stops the job and removes the part file.
TEST_F(SaveDialogTest, AMillionPixelsSquareShowsItsProgressAndStopsAtAbort) {
    constexpr int kSide = 1000000;
    // Rows between two looks at the window, and the rows after which the test gives up.
    constexpr int kRowsBetweenLooks = 16;
    constexpr int kMostRows = 20000;
    const std::string output = PathOf("poster.png");
    const std::string part = output + ".part";
    FilterDoc& current = SetCurrentImage(WriteImage("photo.tif", 4, 4, kRed), output, kGatedMethod);
    current.SetSizeMode(kAspectOff);
    current.SetPixelWidth(kSide, kUnitPixels);
    current.SetPixelHeight(kSide, kUnitPixels);
    SaveDialog dialog(nullptr, *batch, true, false);
    wxString estimate;
    std::uintmax_t partBytes = 0;
    bool aborting = false;
    const auto look = [&](int row) {
        if (aborting)
            return;
        estimate = dialog.GetRemainingText()->GetLabel();
        if (!estimate.empty() || row >= kMostRows) {
            std::error_code error;
            partBytes = std::filesystem::file_size(part, error);
            aborting = true;
            wxTEST_DIALOG(Click(dialog.GetAbortButton()), AnswerDialog<wxMessageDialog>(wxID_YES));
        }
    };
    RowHook() = [&](int row) {
        if (row > 0 && row % kRowsBetweenLooks == 0)
            dialog.CallAfter([&look, row] { look(row); });
    };
    // A save that fails ends without Abort; its Close button closes the dialog.
    bool endedByItself = false;
    CloseWhenEnded(dialog, [&] { endedByItself = !aborting; });
    EXPECT_FALSE(dialog.RunModal());
    EXPECT_FALSE(endedByItself);
    EXPECT_TRUE(dialog.WasAborted());
    EXPECT_FALSE(estimate.empty()) << "no estimate after " << kMostRows << " rows";
    EXPECT_GT(partBytes, 0u);
    EXPECT_FALSE(FileExists(part));
    EXPECT_FALSE(FileExists(output));
}

TEST_F(SaveDialogTest, ASingleSaveIsWideEnoughForItsTitleAndLeavesOutTheMiddleOfALongPath) {
    const std::string folders = "Holiday pictures of the whole family/Summer 2026 at the lake/"
                                "Resized for the web page";
    std::filesystem::create_directories(PathOf(folders));
    const std::string output = PathOf(folders + "/huge.png");
    SetCurrentImage(WriteImage("photo.tif", 12, 6, kRed), output, kNearestMethod);
    SaveDialog dialog(nullptr, *batch, true, false);
    const wxString title = dialog.GetTitle();
    EXPECT_TRUE(title.StartsWith("Save - /")) << title;
    EXPECT_TRUE(title.EndsWith("/Resized for the web page/huge.png")) << title;
    EXPECT_NE(title.Find("/.../"), wxNOT_FOUND) << title;
    EXPECT_LT(title.length(), ("Save - " + wxString::FromUTF8(output)).length());

    // The window manager writes the title in a bold face, beside the title bar's close button
    // and icon, each about a line high.
    const wxFont bold = dialog.GetFont().Bold();
    int titleWidth = 0;
    int lineHeight = 0;
    dialog.GetTextExtent(title, &titleWidth, &lineHeight, nullptr, nullptr, &bold);
    bool ended = false;
    CloseWhenEnded(dialog, [&] {
        ended = true;
        AwaitPlacement(&dialog);
        EXPECT_GE(dialog.GetSize().GetWidth(), titleWidth + 2 * lineHeight);
        EXPECT_LT(dialog.GetSize().GetWidth(), wxGetDisplaySize().GetWidth());
        // Done and Browse, in their row below the progress.
        EXPECT_TRUE(dialog.GetBrowseButton()->IsShown());
        EXPECT_EQ(FindLayoutFaults(&dialog), std::vector<std::string>());
        SaveWindowScreenshot(&dialog, "save-dialog-single-long-path");
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_TRUE(ended);
}

TEST_F(SaveDialogTest, PauseHoldsTheJobAndContinueLetsItFinish) {
    const std::string output = PathOf("out.bmp");
    SaveHeldAtRowOne(output);
    SaveDialog dialog(nullptr, *batch, true, false);
    checkpoint.AddStep([&](const RowCheckpoint::Release& release) {
        Click(dialog.GetPauseButton());
        ASSERT_NE(dialog.GetJob(), nullptr);
        EXPECT_TRUE(dialog.IsPaused());
        EXPECT_TRUE(dialog.GetJob()->IsPaused());
        EXPECT_EQ(dialog.GetPauseButton()->GetLabelText(), "Continue");
        release();
        // A paused job's clock stands still, however long the worker waits.
        const long elapsed = dialog.GetJob()->GetElapsedTime();
        wxTheApp->Yield(true);
        EXPECT_EQ(dialog.GetJob()->GetElapsedTime(), elapsed);
        EXPECT_FALSE(dialog.HasEnded());

        Click(dialog.GetPauseButton());
        EXPECT_FALSE(dialog.IsPaused());
        EXPECT_FALSE(dialog.GetJob()->IsPaused());
        EXPECT_EQ(dialog.GetPauseButton()->GetLabelText(), "Pause");
    });
    CloseWhenEnded(dialog, [] {});
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_TRUE(ReadBack(output).ok);
}

// No puts back the state from before the question: a job the user had paused stays paused,
// a running one runs on.
TEST_F(SaveDialogTest, AbortAnsweredNoLeavesTheJobAsItWas) {
    for (const bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore ? "paused before" : "running before");
        const std::string output = PathOf(pausedBefore ? "paused.bmp" : "running.bmp");
        SaveHeldAtRowOne(output);
        SaveDialog dialog(nullptr, *batch, true, false);
        SeenMessageBox seen;
        checkpoint.AddStep([&](const RowCheckpoint::Release& release) {
            if (pausedBefore)
                Click(dialog.GetPauseButton());
            const auto whileAsked = [&] {
                ASSERT_NE(dialog.GetJob(), nullptr);
                EXPECT_TRUE(dialog.GetJob()->IsPaused());
                release();
            };
            wxTEST_DIALOG(Click(dialog.GetAbortButton()),
                          AnswerAfterStep(wxID_NO, whileAsked, seen));
            ASSERT_NE(dialog.GetJob(), nullptr);
            EXPECT_EQ(dialog.GetJob()->IsPaused(), pausedBefore);
            EXPECT_EQ(dialog.IsPaused(), pausedBefore);
            EXPECT_EQ(dialog.GetPauseButton()->GetLabelText(), pausedBefore ? "Continue" : "Pause");
            EXPECT_FALSE(dialog.WasAborted());
            if (pausedBefore)
                Click(dialog.GetPauseButton());
        });
        CloseWhenEnded(dialog, [] {});
        EXPECT_TRUE(dialog.RunModal());
        EXPECT_EQ(seen.message, "Are you sure you want to abort?");
        EXPECT_EQ(seen.style & (wxYES_NO | wxCANCEL), static_cast<long>(wxYES_NO));
        EXPECT_TRUE(ReadBack(output).ok);
    }
}

TEST_F(SaveDialogTest, AbortAnsweredYesLeavesTheTargetUntouched) {
    const std::string output = PathOf("kept.bmp");
    WriteWholeFile(output, std::string("the earlier file"));
    SaveHeldAtRowOne(output);
    SaveDialog dialog(nullptr, *batch, true, false);
    SeenMessageBox seen;
    checkpoint.AddStep([&](const RowCheckpoint::Release& release) {
        wxTEST_DIALOG(Click(dialog.GetAbortButton()), AnswerAfterStep(wxID_YES, release, seen));
    });
    EXPECT_FALSE(dialog.RunModal());
    EXPECT_TRUE(dialog.WasAborted());
    EXPECT_EQ(dialog.GetJob(), nullptr);
    EXPECT_EQ(ReadWholeFile(output), "the earlier file");
    EXPECT_FALSE(FileExists(output + ".part"));
}

// The question runs an event loop of its own, in which the job asked about may end and the next
// item start, waiting for the answer too. The answer acts on the job that runs when it is
// given: No lets it go on, Yes aborts it.
TEST_F(SaveDialogTest, TheAbortAnswerActsOnTheJobThatRunsWhenItIsGiven) {
    for (const int answer : {wxID_NO, wxID_YES}) {
        SCOPED_TRACE(answer == wxID_YES ? "Yes" : "No");
        const std::string prefix = answer == wxID_YES ? "yes-" : "no-";
        const std::string first = PathOf(prefix + "first.bmp");
        const std::string second = PathOf(prefix + "second.bmp");
        batch = std::make_unique<BatchDoc>(host, false);
        AddItem(WriteImage("a.tif", 8, 8, kRed), first, kGatedMethod);
        AddItem(WriteImage("b.tif", 8, 8, kRed), second, kGatedMethod);
        RowCheckpoint afterLastRow(8);
        RowHook() = [&afterLastRow](int row) { afterLastRow.Reach(row); };
        SaveDialog dialog(nullptr, *batch, false, false);
        SeenMessageBox seen;
        afterLastRow.AddStep([&](const RowCheckpoint::Release& release) {
            const auto whileAsked = [&] {
                release();
                for (int turn = 0; turn < kMostTurns && dialog.GetItemIndex() < 2; ++turn)
                    wxTheApp->Yield(true);
                ASSERT_EQ(dialog.GetItemIndex(), 2);
                ASSERT_NE(dialog.GetJob(), nullptr);
                EXPECT_TRUE(dialog.GetJob()->IsPaused());
            };
            wxTEST_DIALOG(Click(dialog.GetAbortButton()),
                          AnswerAfterStep(answer, whileAsked, seen));
            if (answer == wxID_NO) {
                ASSERT_NE(dialog.GetJob(), nullptr);
                EXPECT_FALSE(dialog.GetJob()->IsPaused());
            }
        });
        if (answer == wxID_NO)
            CloseWhenEnded(dialog, [] {});
        EXPECT_EQ(dialog.RunModal(), answer == wxID_NO);
        EXPECT_TRUE(ReadBack(first).ok);
        EXPECT_EQ(ReadBack(second).ok, answer == wxID_NO);
        EXPECT_FALSE(FileExists(second + ".part"));
    }
}

// Saving for print closes the dialog by itself, also when the user aborts it, and only once;
// a print save that ends while the abort question is open closes it after the answer.
TEST_F(SaveDialogTest, APrintSaveClosesTheDialogOnceWhateverEndsIt) {
    SaveHeldAtRowOne(PathOf("aborted.tif"));
    {
        SaveDialog dialog(nullptr, *batch, true, true);
        EXPECT_EQ(dialog.GetTitle(), "Saving for print...");
        SeenMessageBox seen;
        checkpoint.AddStep([&](const RowCheckpoint::Release& release) {
            wxTEST_DIALOG(Click(dialog.GetAbortButton()), AnswerAfterStep(wxID_YES, release, seen));
        });
        EXPECT_FALSE(dialog.RunModal());
        EXPECT_TRUE(dialog.WasAborted());
    }
    const std::string output = PathOf("printed.tif");
    SetCurrentImage(WriteImage("photo.tif", 8, 8, kRed), output, kGatedMethod);
    RowCheckpoint afterLastRow(8);
    RowHook() = [&afterLastRow](int row) { afterLastRow.Reach(row); };
    SaveDialog dialog(nullptr, *batch, true, true);
    SeenMessageBox seen;
    afterLastRow.AddStep([&](const RowCheckpoint::Release& release) {
        const auto whileAsked = [&] {
            release();
            for (int turn = 0; turn < kMostTurns && dialog.GetJob() != nullptr; ++turn)
                wxTheApp->Yield(true);
            EXPECT_EQ(dialog.GetJob(), nullptr);
            EXPECT_TRUE(dialog.IsModal());
        };
        wxTEST_DIALOG(Click(dialog.GetAbortButton()), AnswerAfterStep(wxID_NO, whileAsked, seen));
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_TRUE(ReadBack(output).ok);
}

TEST_F(SaveDialogTest, ABatchLogsEachItemUnderItsHeaderAndGoesOnAfterAFailure) {
    const std::string first = PathOf("first.bmp");
    const std::string failing = PathOf("missing/second.bmp");
    const std::string third = PathOf("third.bmp");
    AddItem(WriteImage("one.tif", 6, 4, kRed), first, kNearestMethod);
    AddItem(WriteImage("two.tif", 6, 4, kBlue), failing, kNearestMethod);
    AddItem(WriteImage("three.tif", 6, 4, kRed), third, kNearestMethod);

    ErrorRecorder previousTarget;
    wxString log;
    ScriptedDialogs dialogs;
    dialogs.OnSaveDialog([&](SaveDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Batch");
        CloseWhenEnded(dialog, [&dialog, &log] {
            log = dialog.GetLogText()->GetValue();
            EXPECT_EQ(dialog.GetAbortButton()->GetLabelText(), "Done");
            EXPECT_EQ(dialog.GetTotalGauge()->GetValue(), 1000);
            EXPECT_EQ(dialog.GetTotalBox()->GetLabelText(), "Total Progress (3/3)");
            EXPECT_EQ(dialog.GetBrowseButton()->GetLabelText(), "Browse to Folder");
            EXPECT_TRUE(dialog.GetBrowseButton()->IsShown());
            SaveWindowScreenshot(&dialog, "save-dialog-batch-done");
            Click(dialog.GetBrowseButton());
        });
    });
    EXPECT_TRUE(RunSaveDialog(nullptr, *batch));
    EXPECT_EQ(dialogs.SaveDialogsShown(), 1);

    // Each header on a line of its own, the later ones after an empty line; an item's
    // information and errors below its header, before the next one.
    EXPECT_TRUE(log.StartsWith("1/3\n")) << log;
    const size_t second = log.find("\n\n2/3\n");
    const size_t last = log.find("\n\n3/3\n");
    // The target the user chose and the system's reason, in its language; never the part file.
    const size_t error = log.find("Unable to create the file '" + wxString::FromUTF8(failing) +
                                  "': " + wxString(std::strerror(ENOENT), wxConvLibc) + ".");
    const size_t secondName = log.find("two.tif'");
    ASSERT_NE(second, wxString::npos) << log;
    ASSERT_NE(last, wxString::npos) << log;
    ASSERT_NE(error, wxString::npos) << log;
    EXPECT_EQ(log.find(".part"), wxString::npos) << log;
    ASSERT_NE(secondName, wxString::npos) << log;
    EXPECT_LT(second, secondName);
    EXPECT_LT(secondName, error);
    EXPECT_LT(error, last);
    EXPECT_LT(log.find("one.tif'"), second);
    EXPECT_GT(log.find("three.tif'"), last);

    EXPECT_TRUE(ReadBack(first).ok);
    EXPECT_TRUE(ReadBack(third).ok);
    EXPECT_FALSE(FileExists(failing));
    // Browse opens the folder of the last item's output.
    ASSERT_EQ(waited.size(), 1u);
    EXPECT_EQ(waited[0], (Command{"xdg-open", folder.Path()}));
    // Everything went into the box, and the earlier log target is back.
    EXPECT_EQ(wxLog::GetActiveTarget(), &previousTarget);
    EXPECT_TRUE(previousTarget.errors.empty());
}

// A run in which an item fails does not end like a clean one: the log and the dialog count the
// saved, skipped and failed items and name the failed one, and the log says why it failed.
TEST_F(SaveDialogTest, ABatchRunWithAFailedItemEndsWithASummaryNamingIt) {
    const std::string first = PathOf("first.bmp");
    const std::string second = PathOf("second.bmp");
    const std::string third = PathOf("third.bmp");
    AddItem(WriteImage("one.tif", 6, 4, kRed), first, kNearestMethod);
    const std::string broken = WriteImage("two.tif", 6, 4, kBlue);
    AddItem(broken, second, kNearestMethod);
    AddItem(WriteImage("three.tif", 6, 4, kRed), third, kNearestMethod);
    // Replaced by text after it was added: its pixels cannot be read when the run comes to it.
    WriteWholeFile(broken, std::string("these are notes, not an image"));

    ErrorRecorder previousTarget;
    SaveDialog dialog(nullptr, *batch, false, false);
    wxString log;
    wxString summary;
    bool summaryShown = false;
    bool summaryVisible = false;
    CloseWhenEnded(dialog, [&] {
        log = dialog.GetLogText()->GetValue();
        summary = Unwrapped(dialog.GetSummaryText());
        summaryShown = dialog.GetSummaryText()->IsShown();
        ASSERT_TRUE(AwaitPlacement(&dialog));
        summaryVisible = IsWhollyVisible(dialog.GetSummaryText());
        EXPECT_EQ(FindLayoutFaults(&dialog), std::vector<std::string>{});
        SaveWindowScreenshot(&dialog, "save-dialog-batch-failed-item");
    });
    EXPECT_TRUE(dialog.RunModal());

    EXPECT_TRUE(summaryShown);
    EXPECT_TRUE(summaryVisible);
    EXPECT_EQ(summary, "Items saved: 2, skipped: 0, failed: 1 Failed items: two.tif");
    const wxString brokenPath = wxString::FromUTF8(broken);
    EXPECT_TRUE(log.EndsWith("\n\nItems saved: 2, skipped: 0, failed: 1\nFailed items:\n" +
                             brokenPath + "\n"))
        << log;
    EXPECT_NE(log.find("Could not open file '" + brokenPath + "'.\nUnrecognized file format\n"),
              wxString::npos)
        << log;
    EXPECT_TRUE(ReadBack(first).ok);
    EXPECT_FALSE(FileExists(second));
    EXPECT_TRUE(ReadBack(third).ok);
}

TEST_F(SaveDialogTest, ASkippedItemIsCountedInTheSummary) {
    const std::string kept = PathOf("kept.bmp");
    WriteWholeFile(kept, std::string("keep me"));
    AddItem(WriteImage("one.tif", 6, 4, kRed), PathOf("saved.bmp"), kNearestMethod)
        .SetFileExistsAction(kFileExistsSkip);
    AddItem(WriteImage("two.tif", 6, 4, kRed), kept, kNearestMethod)
        .SetFileExistsAction(kFileExistsSkip);
    SaveDialog dialog(nullptr, *batch, false, false);
    wxString summary;
    CloseWhenEnded(dialog, [&] { summary = Unwrapped(dialog.GetSummaryText()); });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_EQ(summary, "Items saved: 1, skipped: 1, failed: 0");
    EXPECT_EQ(ReadWholeFile(kept), "keep me");
}

// "Browse to Folder" opens the folder the run saved into: a run that saved nothing, its items
// failed or skipped, has nothing new to show there and does not offer it.
TEST_F(SaveDialogTest, BrowseIsOfferedOnlyWhenTheRunSavedSomething) {
    enum ItemEnd { kSaved, kFailed, kSkipped };
    const struct Case {
        const char* what;
        std::vector<ItemEnd> items;
        bool browse;
    } cases[] = {
        {"every item failed", {kFailed, kFailed}, false},
        {"every item skipped", {kSkipped, kSkipped}, false},
        {"failed and skipped", {kFailed, kSkipped}, false},
        {"one saved after failures", {kFailed, kFailed, kSaved}, true},
        {"one saved before a failure", {kSaved, kFailed}, true},
    };
    const std::string source = WriteImage("one.tif", 6, 4, kRed);
    const std::string kept = PathOf("kept.bmp");
    WriteWholeFile(kept, std::string("keep me"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        batch = std::make_unique<BatchDoc>(host, false);
        for (size_t index = 0; index < c.items.size(); ++index) {
            const std::string name = std::to_string(index) + ".bmp";
            switch (c.items[index]) {
            case kSaved:
                AddItem(source, PathOf(name), kNearestMethod);
                break;
            case kFailed:
                AddItem(source, PathOf("missing/" + name), kNearestMethod);
                break;
            case kSkipped:
                AddItem(source, kept, kNearestMethod).SetFileExistsAction(kFileExistsSkip);
                break;
            }
        }
        ErrorRecorder errors;
        SaveDialog dialog(nullptr, *batch, false, false);
        bool browseShown = !c.browse;
        wxString ending;
        CloseWhenEnded(dialog, [&] {
            browseShown = dialog.GetBrowseButton()->IsShown();
            ending = dialog.GetAbortButton()->GetLabelText();
        });
        EXPECT_TRUE(dialog.RunModal());
        EXPECT_EQ(browseShown, c.browse);
        // Failed items do not fail the run.
        EXPECT_EQ(ending, "Done");
    }
    EXPECT_EQ(ReadWholeFile(kept), "keep me");
}

TEST_F(SaveDialogTest, AnItemSavedOverALaterItemsSourceIsReadAgainBeforeThatItem) {
    const std::string middle = WriteImage("middle.tif", 8, 8, kBlue);
    const std::string result = PathOf("result.png");
    AddItem(WriteImage("first.tif", 12, 6, kRed), middle, kNearestMethod);
    AddItem(middle, result, kNearestMethod);
    SaveDialog dialog(nullptr, *batch, false, false);
    CloseWhenEnded(dialog, [] {});
    EXPECT_TRUE(dialog.RunModal());

    // The second item works on what the first wrote, not on what was there before.
    const ReadBackImage written = ReadBack(result);
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.width, 12u);
    EXPECT_EQ(written.height, 6u);
    EXPECT_TRUE(NearColour(written.firstPixel, kRed));
}

TEST_F(SaveDialogTest, ASkippedItemCountsAsFinished) {
    const std::string output = PathOf("existing.bmp");
    WriteWholeFile(output, std::string("keep me"));
    FilterDoc& current =
        SetCurrentImage(WriteImage("photo.tif", 8, 8, kRed), output, kNearestMethod);
    current.SetFileExistsAction(kFileExistsSkip);
    SaveDialog dialog(nullptr, *batch, true, false);
    CloseWhenEnded(dialog, [&dialog] {
        EXPECT_EQ(dialog.GetAbortButton()->GetLabelText(), "Done");
        EXPECT_EQ(dialog.GetCurrentGauge()->GetValue(), 1000);
    });
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_EQ(ReadWholeFile(output), "keep me");
}

TEST_F(SaveDialogTest, AFailedSingleSaveEndsWithClose) {
    ErrorRecorder errors;
    const std::string output = PathOf("missing/out.bmp");
    SetCurrentImage(WriteImage("photo.tif", 8, 8, kRed), output, kNearestMethod);
    SaveDialog dialog(nullptr, *batch, true, false);
    CloseWhenEnded(dialog, [&dialog] {
        EXPECT_EQ(dialog.GetAbortButton()->GetLabelText(), "Close");
        EXPECT_FALSE(dialog.GetBrowseButton()->IsShown());
        // Said in the dialog itself, not only by the log's box after it.
        EXPECT_TRUE(dialog.GetSummaryText()->IsShown());
        EXPECT_EQ(Unwrapped(dialog.GetSummaryText()), "The image could not be saved.");
        ASSERT_TRUE(AwaitPlacement(&dialog));
        EXPECT_TRUE(IsWhollyVisible(dialog.GetSummaryText()));
        EXPECT_EQ(FindLayoutFaults(&dialog), std::vector<std::string>{});
        SaveWindowScreenshot(&dialog, "save-dialog-single-failed");
    });
    EXPECT_FALSE(dialog.RunModal());
    wxLog::FlushActive();
    EXPECT_FALSE(errors.errors.empty());
    EXPECT_FALSE(FileExists(output));
}

// The worker asks whether to retry a write on a full disk; the GUI thread shows the question.
// An abort while the question waits answers it No, so the join of the worker cannot hang, and
// the user's late answer to the box changes nothing.
class DiskFullDuringSaveTest : public SaveDialogTest {
protected:
    void SetUp() override {
        SaveDialogTest::SetUp();
        previousHandler_ = DiskFullHandler;
        DiskFullHandler = AskRetryAfterDiskFull;
    }
    void TearDown() override {
        DiskFullHandler = previousHandler_;
        SaveDialogTest::TearDown();
    }

    // The open image, saved with the gated method, whose worker meets a full disk before its
    // second row; the answers it gets are counted and the last one kept. The output's path.
    std::string StartAskingAtRowOne() {
        const std::string output = PathOf("out.bmp");
        SetCurrentImage(WriteImage("photo.tif", 8, 8, kRed), output, kGatedMethod);
        RowHook() = [this](int row) {
            if (row == 1) {
                retry = DiskFullHandler(kMsgDiskFull);
                ++answers;
            }
        };
        return output;
    }

    std::atomic<int> answers{0};
    std::atomic<bool> retry{false};

private:
    DiskFullQuestion previousHandler_ = nullptr;
};

TEST_F(DiskFullDuringSaveTest, TheQuestionIsAskedOnTheGuiThreadAndItsAnswerReachesTheWorker) {
    const std::string output = StartAskingAtRowOne();
    SeenMessageBox seen;
    ScriptedDialogs dialogs;
    dialogs.Expect(AnswerAfterStep(
        wxID_YES, [] {}, seen));
    SaveDialog dialog(nullptr, *batch, true, false);
    CloseWhenEnded(dialog, [] {});
    EXPECT_TRUE(dialog.RunModal());
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(retry);
    EXPECT_EQ(seen.message, "File write error (disk full?)\nRetry?");
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    EXPECT_TRUE(ReadBack(output).ok);
}

TEST_F(DiskFullDuringSaveTest, AnAbortAnswersAWaitingQuestionNo) {
    const std::string output = StartAskingAtRowOne();
    SaveDialog dialog(nullptr, *batch, true, false);
    SeenMessageBox diskFull;
    SeenMessageBox abortQuestion;
    ScriptedDialogs dialogs;
    // While the worker waits for the disk-full answer, the user aborts the save; the box's
    // own answer comes too late to matter.
    dialogs.Expect(AnswerAfterStep(
        wxID_YES, [&dialog] { Click(dialog.GetAbortButton()); }, diskFull));
    dialogs.Expect(ExpectMessageBox(wxID_YES, abortQuestion));
    EXPECT_FALSE(dialog.RunModal());
    EXPECT_TRUE(dialog.WasAborted());
    EXPECT_EQ(abortQuestion.message, "Are you sure you want to abort?");
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(retry); // the box said Yes, too late
    EXPECT_FALSE(FileExists(output));
    EXPECT_FALSE(FileExists(output + ".part"));
}

TEST(DiskFullRelayTest, ARefusedRelayAnswersNoWithoutAsking) {
    std::shared_ptr<DiskFullRelay> relay = DiskFullRelay::Create();
    relay->Refuse();
    EXPECT_TRUE(relay->IsRefused());
    EXPECT_FALSE(relay->Ask("File write error (disk full?)\nRetry?"));
}
