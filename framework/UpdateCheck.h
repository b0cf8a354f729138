#pragma once

// Asks the maker's update server whether a newer version of the program exists, and offers the
// download page when one does.

#include <cstdint>
#include <string>
#include <wx/string.h>

class wxWindow;

// One question to the update server and its answer.
class UpdateCheck {
public:
    enum Status {
        kNoAnswer = 0,       // no connection, an HTTP error or a stalled server
        kUnusableAnswer = 1, // too short, too long or not the server's kind of text
        kNoUpdate = 2,
        kUpdateAvailable = 3,
    };

    UpdateCheck(const wxString& product, const wxString& version, const wxString& build,
                const wxString& oem);

    // Asks the update server of the settings; the parent is the window shown meanwhile.
    void Run(wxWindow* parent);
    // Asks the server at a base address, "check.php?" and the query appended to it.
    void RunAt(const wxString& serverAddress);

    // "product=..&version=..&build=..&platform=..&lang=..", then "&oem=.." when there is one;
    // without blanks.
    wxString BuildQuery() const;
    // Takes the fields and the status from the server's text.
    void ReadAnswer(const std::string& answer);

    // The answer.
    wxString latestVersion;
    wxString page;
    wxString file;
    wxString size;
    wxString info; // every "info" line, each followed by a line feed

    // The question.
    wxString product;
    wxString version;
    wxString build;
    wxString oem;

    Status status = kNoAnswer;
    // Why no usable answer came, in the transfer library's words; empty when it gave none.
    wxString reason;
    // How long the server may keep the program waiting at each step.
    long timeoutSeconds = 15;
};

// Runs a check with a busy window and reports its outcome to the user.
void CheckForUpdates(const wxString& product, const wxString& version, const wxString& build,
                     const wxString& oem);
// Asks whether to go to the download page of a found update, and opens it on Yes.
void ShowUpdateFound(const UpdateCheck& check);
// The page to open for an update: the answer's when it is a web address, else the maker's
// download page.
wxString UpdatePageToOpen(const wxString& answerPage);

// Every 29 days.
constexpr std::int64_t kUpdateReminderIntervalSeconds = 29 * 24 * 60 * 60;
// Whether to ask at start-up: not within a day of the last question, nor within the interval
// after the last check. Times are seconds since 1970; a time in the future does not count.
bool IsUpdateQuestionDue(std::int64_t now, std::int64_t lastAsked, std::int64_t lastCheck,
                         std::int64_t intervalSeconds);
// Asks the user, centred over the parent, when the question is due and notes the time of
// asking; true when the user wants a check now.
bool RemindToCheckForUpdates(std::int64_t intervalSeconds, wxWindow* parent = nullptr);
