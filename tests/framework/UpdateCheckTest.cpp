/*
 * Tests the update check from parsing up to the dialogs. This covers reading the server's
 * key=value answer into a status and fields, choosing which page may be opened, the reminder
 * timing rule, the query sent to a local HTTP server, and the reports and dialogs shown under a
 * display session. The server tests point a check at a LocalHttpServer and read back its status or
 * the request lines it received. The CheckForUpdates tests store the server address in the config
 * and replace the program launcher with a recorder that launches nothing. They answer modal
 * dialogs with wxTEST_DIALOG expectations, and log output is captured by swapping the active wxLog
 * target and restoring it afterwards.
 */
#include "framework/UpdateCheck.h"
#include "TestImageApp.h"
#include "framework/Config.h"
#include "framework/ProgramLog.h"
#include "framework/Translations.h"
#include "framework/twUpdateDialog.h"
#include "platform/ProgramLauncher.h"
#include "support/DialogExpectations.h"
#include "support/DisplaySession.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedEnvironment.h"

#include <climits>
#include <ctime>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/log.h>

namespace {

// One answer text, with the status and the three fields expected after ReadAnswer. An empty string
// means the field stays empty.
struct AnswerCase {
    const char* name;
    std::string answer;
    UpdateCheck::Status status;
    const char* latestVersion;
    const char* page;
    const char* info;
};

TEST(UpdateCheckAnswerTest, LinesSetTheFieldsAndTheStatus) {
    // The check is built for version 2.3.4, so an answer of 2.3.4 means no update, while 2.4.0 or
    // 2.3.4B means one is available. Keys match in any case and later lines overwrite earlier
    // ones. Info lines append, each ending in a newline, and unknown keys such as size or file are
    // skipped. An empty body means no answer, while a body with no key, too short, binary, not
    // UTF-8 or written as markup is unusable.
    const AnswerCase cases[] = {
        {"same version", "latestversion=2.3.4\r\n", UpdateCheck::kNoUpdate, "2.3.4", "", ""},
        {"key in any case", "LatestVersion=2.3.4\r\nPAGE=http://x/", UpdateCheck::kNoUpdate,
         "2.3.4", "http://x/", ""},
        {"version in any case", "latestversion=2.3.4B", UpdateCheck::kUpdateAvailable, "2.3.4B", "",
         ""},
        {"newer", "latestversion=2.4.0\r\npage=http://example.test/dl?a=b\r\n",
         UpdateCheck::kUpdateAvailable, "2.4.0", "http://example.test/dl?a=b", ""},
        {"later lines win", "latestversion=2.5\nlatestversion=2.3.4\n", UpdateCheck::kNoUpdate,
         "2.3.4", "", ""},
        {"info lines collect", "info=a=b\r\n\r\ninfo=second\r\nsize=1000\r\nfile=x.exe",
         UpdateCheck::kNoUpdate, "", "", "a=b\nsecond\n"},
        {"unknown keys only", "colour=blue\r\n", UpdateCheck::kNoUpdate, "", "", ""},
        {"empty version", "latestversion=\r\n", UpdateCheck::kNoUpdate, "", "", ""},
        {"short", "a=b", UpdateCheck::kUnusableAnswer, "", "", ""},
        {"empty", "", UpdateCheck::kNoAnswer, "", "", ""},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0latestversion=9", 22),
         UpdateCheck::kUnusableAnswer, "", "", ""},
        {"not UTF-8", "latestversion=2.\xff\xfe", UpdateCheck::kUnusableAnswer, "", "", ""},
        {"an error page", "<html><head><meta charset=utf-8></head><body>Oops</body></html>",
         UpdateCheck::kUnusableAnswer, "", "", ""},
        {"no key", "=2.4.0\r\n", UpdateCheck::kUnusableAnswer, "", "", ""},
    };
    for (const AnswerCase& c : cases) {
        // A fresh check for each case, so fields read from one answer never carry into the next.
        UpdateCheck check("Ampliform Pro 2", "2.3.4", "1", "");
        check.ReadAnswer(c.answer);
        EXPECT_EQ(check.status, c.status) << c.name;
        EXPECT_EQ(check.latestVersion, c.latestVersion) << c.name;
        EXPECT_EQ(check.page, c.page) << c.name;
        EXPECT_EQ(check.info, c.info) << c.name;
    }
}

// Only addresses starting with http or https, in any case, pass through unchanged. An empty page
// falls back to a download address that itself starts with http.
TEST(UpdateCheckAnswerTest, OnlyWebPagesOfTheAnswerAreOpened) {
    EXPECT_EQ(UpdatePageToOpen("http://example.test/dl"), "http://example.test/dl");
    EXPECT_EQ(UpdatePageToOpen("HTTPS://example.test/dl"), "HTTPS://example.test/dl");
    const wxString download = UpdatePageToOpen("");
    EXPECT_TRUE(download.StartsWith("http")) << download;
    // Local paths, file, mail and script addresses, and look-alike schemes all become that same
    // fallback address.
    for (const char* page : {"file:///etc/passwd", "/usr/bin/xterm", "mailto:a@b.c",
                             "javascript:alert(1)", "httpx://a"})
        EXPECT_EQ(UpdatePageToOpen(page), download) << page;
}

TEST(UpdateReminderTest, AsksByTheLastQuestionAndTheLastCheck) {
    const std::int64_t now = 2000000000; // beyond 32-bit seconds
    const std::int64_t day = 86400;
    const std::int64_t interval = kUpdateReminderIntervalSeconds;
    // Fixes the interval at 2505600 seconds, 29 days of 86400, so the boundary rows below test the
    // real constant.
    ASSERT_EQ(interval, 2505600);
    // The question waits at least a day after it was last asked and a full interval after the last
    // check. The check boundary is inclusive: now minus interval is due, one second later is not.
    // A time in the future, for either stamp, is ignored, and the extreme 64-bit rows expect due.
    const struct {
        const char* name;
        std::int64_t lastAsked;
        std::int64_t lastCheck;
        bool due;
    } cases[] = {
        {"never asked, never checked", 0, 0, true},
        {"asked an hour ago", now - 3600, 0, false},
        {"asked this very second", now, 0, false},
        {"asked a day ago, never checked", now - day, 0, true},
        {"asked in the future", now + 10, 0, true},
        {"checked a week ago", 0, now - 7 * day, false},
        {"checked one second short of the interval", 0, now - interval + 1, false},
        {"checked exactly the interval ago", 0, now - interval, true},
        {"checked in the future", 0, now + 100, true},
        {"checked this very second", 0, now, false},
        {"asked long ago, checked recently", now - 40 * day, now - day, false},
        {"garbage times", LLONG_MIN, LLONG_MAX, true},
        {"garbage times the other way", LLONG_MAX, LLONG_MIN, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUpdateQuestionDue(now, c.lastAsked, c.lastCheck, interval), c.due) << c.name;
}

// Each test gets temporary config folders and a display session of its own.
class UpdateCheckServerTest : public ::testing::Test {
protected:
    TemporaryConfigFolders folders;
    DisplaySession display{"UpdateCheckServerTest"};

    static UpdateCheck Ask(LocalHttpServer& server) {
        UpdateCheck check("Ampliform Pro 2", "2.3.4", "7", "");
        // One second of timeout keeps the stalled case short while still ending with no answer.
        check.timeoutSeconds = 1;
        check.RunAt(server.BaseAddress());
        return check;
    }
};

TEST_F(UpdateCheckServerTest, TheQueryNamesTheProductWithoutBlanks) {
    LocalHttpServer server(LocalHttpServer::Ok("latestversion=2.4.0\r\n"));
    const UpdateCheck check = Ask(server);
    EXPECT_EQ(check.status, UpdateCheck::kUpdateAvailable);
    ASSERT_EQ(server.RequestLines().size(), 1u);
    // The method and the page, whichever version of HTTP follows them.
    const std::string request = server.RequestLines()[0];
    // The request line is cut at its last space to drop the HTTP version. The query carries the
    // product without blanks, the version, build 7, the platform, and EN_US because no language is
    // stored.
    EXPECT_EQ(request.substr(0, request.rfind(' ')),
              "GET /check.php?product=AmpliformPro2&version=2.3.4&build=7&platform=winXYZ0.0"
              "&lang=EN_US");
}

TEST_F(UpdateCheckServerTest, TheStoredLanguageAndTheOemGoWithTheQuery) {
    ASSERT_TRUE(WriteLanguageSetting("de_DE"));
    UpdateCheck check("Ampliform Pro 2", "2.3.4", "7", "Some Oem");
    // A stored language goes into lang as written, and a non-empty last constructor argument adds
    // an oem parameter, also without blanks.
    EXPECT_EQ(check.BuildQuery(),
              "product=AmpliformPro2&version=2.3.4&build=7&platform=winXYZ0.0&lang=de_DE"
              "&oem=SomeOem");
}

// A 404 or a stall past the timeout gives kNoAnswer, while text the parser rejects, or a body over
// 64 KiB, gives kUnusableAnswer. The header line is 21 bytes, so padding it with 65536 - 21
// characters makes a body of exactly 64 KiB, which is still read.
TEST_F(UpdateCheckServerTest, EveryKindOfAnswerEndsWithoutHanging) {
    const struct {
        const char* name;
        std::string response;
        LocalHttpServer::Behaviour behaviour;
        UpdateCheck::Status status;
    } cases[] = {
        {"newer", LocalHttpServer::Ok("latestversion=2.4.0\r\npage=http://a/\r\n"),
         LocalHttpServer::Behaviour::AnswerAndClose, UpdateCheck::kUpdateAvailable},
        {"same", LocalHttpServer::Ok("latestversion=2.3.4\r\n"),
         LocalHttpServer::Behaviour::AnswerAndClose, UpdateCheck::kNoUpdate},
        {"garbage", LocalHttpServer::Ok(std::string("\x01\x02\x03\xff garbage", 12)),
         LocalHttpServer::Behaviour::AnswerAndClose, UpdateCheck::kUnusableAnswer},
        {"short", LocalHttpServer::Ok("ok"), LocalHttpServer::Behaviour::AnswerAndClose,
         UpdateCheck::kUnusableAnswer},
        {"404", LocalHttpServer::NotFound(), LocalHttpServer::Behaviour::AnswerAndClose,
         UpdateCheck::kNoAnswer},
        {"stalled", "", LocalHttpServer::Behaviour::Stall, UpdateCheck::kNoAnswer},
        {"oversized", LocalHttpServer::Ok("latestversion=2.4.0\r\n" + std::string(70000, 'x')),
         LocalHttpServer::Behaviour::AnswerAndClose, UpdateCheck::kUnusableAnswer},
        {"64 KiB exactly",
         LocalHttpServer::Ok("latestversion=2.4.0\r\n" + std::string(65536 - 21, 'x')),
         LocalHttpServer::Behaviour::AnswerAndClose, UpdateCheck::kUpdateAvailable},
    };
    for (const auto& c : cases) {
        LocalHttpServer server(c.response, c.behaviour);
        EXPECT_EQ(Ask(server).status, c.status) << c.name;
    }
}

// Notes what the check reports through the log, errors and messages apart.
class ReportRecorder : public wxLog {
public:
    // Makes itself the active log target and forces logging on, keeping the old target and flag.
    // The destructor restores them in reverse order.
    ReportRecorder()
        : previous_(wxLog::SetActiveTarget(this)), enabled_(wxLog::EnableLogging(true)) {}
    ~ReportRecorder() override {
        wxLog::EnableLogging(enabled_);
        wxLog::SetActiveTarget(previous_);
    }

    std::vector<wxString> errors;
    std::vector<wxString> messages;

protected:
    // Only errors and plain messages are kept; every other level is dropped.
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override {
        if (level == wxLOG_Error)
            errors.push_back(text);
        else if (level == wxLOG_Message)
            messages.push_back(text);
    }

private:
    wxLog* previous_;
    bool enabled_;
};

// Answers the update dialog and notes whether it had the notes to show.
class ExpectUpdateDialog : public wxExpectModalBase<twUpdateDialog, ExpectUpdateDialog> {
public:
    // The flag is held by pointer, so the caller's bool must outlive this expectation.
    ExpectUpdateDialog(int answer, bool& detailsHidden)
        : answer_(answer), detailsHidden_(&detailsHidden) {}

protected:
    // Records whether the notes were open when the dialog appeared, then closes it with the given
    // button id.
    int OnInvoked(twUpdateDialog* dialog) const override {
        *detailsHidden_ = !dialog->AreDetailsShown();
        return answer_;
    }

private:
    int answer_;
    bool* detailsHidden_;
};

class CheckForUpdatesTest : public ::testing::Test {
protected:
    // The launcher is swapped in before any test runs. It only records each argument vector and
    // reports success, and the destructor restores the previous one.
    CheckForUpdatesTest()
        : previousLauncher(SetProgramLauncher([this](const std::vector<std::string>& argv) {
              launched.push_back(argv);
              return true;
          })) {}
    ~CheckForUpdatesTest() override { SetProgramLauncher(previousLauncher); }

    void UseServer(const LocalHttpServer& server) {
        // The check finds its server through the common /UpdateServer config key.
        ASSERT_TRUE(CommonWriteString("/UpdateServer", server.BaseAddress()));
    }
    void Check(const std::string& response) {
        // The server lives only for this call, so the whole check, dialogs included, runs before
        // it returns.
        LocalHttpServer server(response);
        UseServer(server);
        CheckForUpdates("Ampliform Pro 2", "2.3.4", "7", "");
    }
    std::vector<std::string> OpenedAddresses() const {
        // The address opened is the last argument of each recorded launch.
        std::vector<std::string> addresses;
        for (const auto& argv : launched)
            addresses.push_back(argv.back());
        return addresses;
    }

    TemporaryConfigFolders folders;
    DisplaySession display{"CheckForUpdatesTest", new TestImageApp};
    ToolkitAssertsFail asserts;
    std::vector<std::vector<std::string>> launched;
    ProgramLauncher previousLauncher;
};

// When there is no update, the check reports exactly one message and no error, opens nothing, and
// stores a check time no earlier than the start.
TEST_F(CheckForUpdatesTest, NoUpdateSaysSoAndNotesTheTime) {
    ReportRecorder report;
    const long before = static_cast<long>(std::time(nullptr));
    Check(LocalHttpServer::Ok("latestversion=2.3.4\r\n"));
    EXPECT_EQ(report.messages, std::vector<wxString>{"There are no updates."});
    EXPECT_TRUE(report.errors.empty());
    EXPECT_GE(ReadLastCheckForUpdate(), before);
    EXPECT_TRUE(launched.empty());
}

TEST_F(CheckForUpdatesTest, BadAnswersCannotConnect) {
    // An answer the library took without complaint has no reason of its own to add.
    const struct {
        const char* name;
        std::string response;
        bool notesTheTime;
        const char* error;
    } cases[] = {
        {"404", LocalHttpServer::NotFound(), true,
         "Unable to connect to the server.\nThe requested URL returned error: 404"},
        {"short", LocalHttpServer::Ok("ok"), false, "Unable to connect to the server."},
        {"garbled", LocalHttpServer::Ok(std::string("\0\1\2\3binary", 10)), false,
         "Unable to connect to the server."},
    };
    // LastCheckForUpdate is reset to 5 before each case, so a changed value shows that the check
    // stored a new time.
    for (const auto& c : cases) {
        ASSERT_TRUE(ConfigWriteString(kScopeApp, "LastCheckForUpdate", "5"));
        ReportRecorder report;
        Check(c.response);
        EXPECT_EQ(report.errors, std::vector<wxString>{c.error}) << c.name;
        EXPECT_TRUE(report.messages.empty()) << c.name;
        // A 404 stores the time and adds the library's reason on a second line. An answer the
        // parser rejects leaves the time at 5 and gives only the first line.
        EXPECT_EQ(ReadLastCheckForUpdate() != 5, c.notesTheTime) << c.name;
    }
}

// The box the user reads: the sentence in the user's language, and below it why the library
// got no answer, in the library's words.
TEST_F(CheckForUpdatesTest, TheBoxGivesTheLibrarysReasonOnASecondLine) {
    // The server is started and destroyed inside this block, leaving its port with nothing
    // listening, so connecting there is refused.
    std::string closedPort;
    int port = 0;
    {
        LocalHttpServer gone("");
        closedPort = gone.BaseAddress();
        port = gone.Port();
    }
    LocalHttpServer notFound(LocalHttpServer::NotFound());
    const struct {
        const char* name;
        const char* language;
        std::string server;
        const char* firstLine;
        std::string reasonStart;
    } cases[] = {
        {"refused", "en", closedPort, "Unable to connect to the server.",
         "Failed to connect to 127.0.0.1 port " + std::to_string(port) + " "},
        {"HTTP error", "de_DE", notFound.BaseAddress(),
         "Es konnte keine Verbindung zum Server hergestellt werden.",
         "The requested URL returned error: 404"},
    };
    // ProgramLog collects the error, and FlushActive then shows it as a message box, which is
    // answered with OK and recorded.
    ProgramLog log;
    wxLog* previous = wxLog::SetActiveTarget(&log);
    const bool enabled = wxLog::EnableLogging(true);
    for (const auto& c : cases) {
        // In the German case only the first line is translated; the library's reason stays in
        // English.
        SetLanguage(FindLanguage(c.language, true));
        ASSERT_TRUE(CommonWriteString("/UpdateServer", c.server));
        CheckForUpdates("Ampliform Pro 2", "2.3.4", "7", "");
        SeenMessageBox seen;
        wxTEST_DIALOG(wxLog::FlushActive(), ExpectMessageBox(wxID_OK, seen));
        // The box text is split at its first newline into the sentence and the reason.
        const wxString firstLine = seen.message.BeforeFirst('\n');
        const wxString reason = seen.message.AfterFirst('\n');
        EXPECT_EQ(firstLine, wxString::FromUTF8(c.firstLine)) << c.name;
        EXPECT_TRUE(reason.StartsWith(wxString::FromUTF8(c.reasonStart)))
            << c.name << ": " << reason;
        EXPECT_EQ(reason.Find('\n'), wxNOT_FOUND) << c.name << ": one line of reason";
    }
    // Language 0 and the previous log target are restored, so tests run afterwards are unaffected.
    SetLanguage(0);
    wxLog::EnableLogging(enabled);
    wxLog::SetActiveTarget(previous);
}

// With info lines present, the dedicated update dialog appears instead of a message box. Yes opens
// the page given in the answer.
TEST_F(CheckForUpdatesTest, AnUpdateWithNotesOpensItsPageOnYes) {
    bool detailsHidden = false;
    wxTEST_DIALOG(Check(LocalHttpServer::Ok("latestversion=2.4.0\r\npage=http://example.test/"
                                            "get\r\ninfo=Faster<br>Smaller\r\n")),
                  ExpectUpdateDialog(wxID_YES, detailsHidden));
    // The notes start hidden, even though the answer carried some.
    EXPECT_TRUE(detailsHidden);
    EXPECT_EQ(OpenedAddresses(), std::vector<std::string>{"http://example.test/get"});
}

TEST_F(CheckForUpdatesTest, AnUpdateWithoutNotesAsksPlainly) {
    SeenMessageBox question;
    wxTEST_DIALOG(Check(LocalHttpServer::Ok("latestversion=2.4.0\r\npage=file:///etc/passwd")),
                  ExpectMessageBox(wxID_YES, question));
    EXPECT_EQ(question.message,
              "An update has been found.\n\nDo you want to go to the download page?");
    // Not a web page: the maker's download page instead.
    ASSERT_EQ(launched.size(), 1u);
    // A page that is not a web address is replaced by an http fallback whose query asks for the
    // download page.
    EXPECT_EQ(OpenedAddresses()[0].rfind("http", 0), 0u);
    EXPECT_NE(OpenedAddresses()[0].find("visit.php?page=download"), std::string::npos);

    // Answering No opens nothing, so the launch count stays at one.
    wxTEST_DIALOG(Check(LocalHttpServer::Ok("latestversion=2.4.0\r\n")),
                  ExpectMessageBox(wxID_NO, question));
    EXPECT_EQ(launched.size(), 1u);
}

TEST_F(CheckForUpdatesTest, TheReminderAsksOnceADayAndNotAfterARecentCheck) {
    SeenMessageBox question;
    bool wanted = false;
    // The first reminder asks a yes/no question, stores when it asked, and returns false on No.
    // Called again at once, it does not ask, since it already asked today.
    wxTEST_DIALOG(wanted = RemindToCheckForUpdates(kUpdateReminderIntervalSeconds),
                  ExpectMessageBox(wxID_NO, question));
    EXPECT_FALSE(wanted);
    EXPECT_EQ(question.message, "Do you want to check if there's a newer version available?");
    EXPECT_TRUE(question.style & wxYES_NO);
    EXPECT_GT(ReadLastAskedCheckForUpdate(), 0);

    // Declined today: not asked again before tomorrow.
    EXPECT_FALSE(RemindToCheckForUpdates(kUpdateReminderIntervalSeconds));

    // Asked and checked a day ago: the day has passed, but the recent check still holds the
    // question back.
    const long now = static_cast<long>(std::time(nullptr));
    ASSERT_TRUE(ConfigWriteString(kScopeApp, "LastAskedCheckForUpdate",
                                  wxString::Format("%ld", now - 86400)));
    ASSERT_TRUE(
        ConfigWriteString(kScopeApp, "LastCheckForUpdate", wxString::Format("%ld", now - 86400)));
    EXPECT_FALSE(RemindToCheckForUpdates(kUpdateReminderIntervalSeconds));

    // A check 30 days ago is past the 29-day interval, so the question comes again, and Yes
    // returns true.
    ASSERT_TRUE(ConfigWriteString(kScopeApp, "LastCheckForUpdate",
                                  wxString::Format("%ld", now - 30 * 86400)));
    wxTEST_DIALOG(wanted = RemindToCheckForUpdates(kUpdateReminderIntervalSeconds),
                  ExpectMessageBox(wxID_YES, question));
    EXPECT_TRUE(wanted);
}

TEST_F(CheckForUpdatesTest, TheDetailsButtonShowsAndHidesTheNotes) {
    // The dialog is built directly with no parent. The details button is the child button that is
    // neither Yes nor No.
    twUpdateDialog dialog(nullptr, "An update has been found.", "Faster<br>Smaller\n");
    EXPECT_EQ(dialog.GetTitle(), "Ampliform Pro 2");
    EXPECT_FALSE(dialog.AreDetailsShown());
    wxButton* details = nullptr;
    for (wxWindow* child : dialog.GetChildren()) {
        auto* button = dynamic_cast<wxButton*>(child);
        if (button != nullptr && button->GetId() != wxID_YES && button->GetId() != wxID_NO)
            details = button;
    }
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->GetLabel(), "Details >>");
    // Heights are compared to show that opening the notes makes the dialog taller.
    const int closedHeight = dialog.GetSize().GetHeight();

    // The same click is processed twice: the first opens the notes, the second closes them. The
    // label's arrows flip with each toggle.
    wxCommandEvent click(wxEVT_BUTTON, details->GetId());
    click.SetEventObject(details);
    details->ProcessWindowEvent(click);
    EXPECT_TRUE(dialog.AreDetailsShown());
    EXPECT_EQ(details->GetLabel(), "<< Details");
    EXPECT_GT(dialog.GetSize().GetHeight(), closedHeight);

    details->ProcessWindowEvent(click);
    EXPECT_FALSE(dialog.AreDetailsShown());
    EXPECT_EQ(details->GetLabel(), "Details >>");
    // Escape answers No.
    EXPECT_EQ(dialog.GetEscapeId(), wxID_NO);
}

} // namespace
