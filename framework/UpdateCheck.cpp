/*
 * Asks the update server once and turns its reply into a status and the fields of UpdateCheck.
 * RunAt fetches check.php with BuildQuery's parameters under a size cap and timeout. ReadAnswer
 * then parses the key=value lines. CheckForUpdates runs a check behind a disabled, busy interface,
 * records the time of the check and reports the status, handing a found update to ShowUpdateFound.
 * At start-up RemindToCheckForUpdates weighs the stored times of the last question and the last
 * check through IsUpdateQuestionDue.
 */
#include "framework/UpdateCheck.h"

#include "framework/Config.h"
#include "framework/DesktopShell.h"
#include "framework/HttpFetch.h"
#include "framework/MessageBoxes.h"
#include "framework/ProductTable.h"
#include "framework/Translations.h"
#include "framework/WebLinks.h"
#include "framework/twApp.h"
#include "framework/twUpdateDialog.h"

#include <ctime>
#include <limits>
#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace {

// The server's answer is a few short lines; anything longer is not its answer.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
// ReadAnswer counts answers below 4 bytes as unusable.
constexpr std::size_t kShortestAnswer = 4;
constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
constexpr const char* kCheckPage = "check.php?";

// A key of the server's lines is one word; anything else (an error page, say) is no entry.
bool IsAnswerKey(const wxString& key) {
    if (key.empty())
        return false;
    // Only letters, digits, "_" and "-" make a key, so an HTML line with "=" inside a tag is no
    // entry.
    for (const wxUniChar character : key) {
        if (!wxIsalnum(character) && character != '_' && character != '-')
            return false;
    }
    return true;
}

// Text lines of printable characters; a binary or garbled answer is not the server's.
bool IsPlainText(const std::string& answer) {
    for (const char byte : answer) {
        const auto code = static_cast<unsigned char>(byte);
        // Control characters other than CR, LF and tab, and DEL, reject the answer; bytes from
        // 0x80 up pass, so UTF-8 text gets through.
        if ((code < 0x20 && byte != '\r' && byte != '\n' && byte != '\t') || code == 0x7f)
            return false;
    }
    return true;
}

std::int64_t Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// now - then, saturated: a stored time may be any number.
std::int64_t SecondsSince(std::int64_t now, std::int64_t then) {
    std::int64_t elapsed = 0;
    // The difference overflows upward only when then is negative, hence the maximum; otherwise it
    // overflows downward to the minimum.
    if (__builtin_sub_overflow(now, then, &elapsed))
        return then < 0 ? std::numeric_limits<std::int64_t>::max()
                        : std::numeric_limits<std::int64_t>::min();
    return elapsed;
}

bool IsWebAddress(const wxString& address) {
    const wxString lower = address.Lower();
    return lower.StartsWith("http://") || lower.StartsWith("https://");
}

wxString DownloadPageUrl() {
    return GetUpdateServerAddress() + "visit.php?page=download" +
           GetLinkQuery(FindProductIndex(ResolveProductCode(kProductThisProgram)));
}

// The library's reason, as it comes, goes on a line of its own below the translated sentence.
wxString CannotConnectMessage(const wxString& reason) {
    const wxString message = translate("Unable to connect to the server.");
    return reason.empty() ? message : message + "\n" + reason;
}

} // namespace

UpdateCheck::UpdateCheck(const wxString& product, const wxString& version, const wxString& build,
                         const wxString& oem)
    : product(product), version(version), build(build), oem(oem) {}

wxString UpdateCheck::BuildQuery() const {
    wxString query =
        wxString::Format("product=%s&version=%s&build=%s&platform=%s&lang=%s", product, version,
                         build, twApp::GetPlatformQueryValue(), ReadLanguageSetting("EN_US"));
    if (!oem.empty())
        query += wxString::Format("&oem=%s", oem);
    query.Replace(" ", "");
    return query;
}

void UpdateCheck::Run(wxWindow*) {
    // The parent goes unused; any busy window is up to the caller.
    RunAt(GetUpdateServerAddress());
}

void UpdateCheck::RunAt(const wxString& serverAddress) {
    const HttpFetchResult result =
        FetchHttp(serverAddress + kCheckPage + BuildQuery(), {kMaxAnswerBytes, timeoutSeconds});
    // Kept whatever the outcome, so CannotConnectMessage can show it; it replaces the reason of
    // any earlier run.
    reason = wxString::FromUTF8(result.reason.data(), result.reason.size());
    switch (result.outcome) {
    case HttpFetchResult::Outcome::NoAnswer:
        status = kNoAnswer;
        break;
    case HttpFetchResult::Outcome::TooLong:
        status = kUnusableAnswer;
        break;
    case HttpFetchResult::Outcome::Complete:
        ReadAnswer(result.body);
        break;
    }
}

void UpdateCheck::ReadAnswer(const std::string& answer) {
    if (answer.empty()) {
        // An empty body counts as no answer, not an unusable one, so CheckForUpdates still records
        // the check time.
        status = kNoAnswer;
        return;
    }
    const wxString text = wxString::FromUTF8(answer.data(), answer.size());
    // wxString::FromUTF8 gives an empty string for bytes that are not valid UTF-8, which also
    // lands here.
    if (answer.size() < kShortestAnswer || text.empty() || !IsPlainText(answer)) {
        status = kUnusableAnswer;
        return;
    }
    bool hasEntry = false;
    size_t lineStart = 0;
    while (lineStart < text.length()) {
        // Splits on CR or LF alone; a CRLF leaves an empty line between, which is skipped for
        // lacking "=".
        size_t lineEnd = text.find_first_of("\r\n", lineStart);
        if (lineEnd == wxString::npos)
            lineEnd = text.length();
        const wxString line = text.Mid(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // Only the first "=" splits, so a value may itself contain "=".
        const size_t equals = line.find('=');
        if (equals == wxString::npos || !IsAnswerKey(line.Left(equals)))
            continue;
        // Any well-formed key marks the text as the server's, even a key not read below.
        hasEntry = true;
        // Keys match ignoring case. A repeated key overwrites the earlier value, except info,
        // which collects every line; fields are never cleared first.
        const wxString key = line.Left(equals).Lower();
        const wxString value = line.Mid(equals + 1);
        if (key == "latestversion")
            latestVersion = value;
        else if (key == "page")
            page = value;
        else if (key == "file")
            file = value;
        else if (key == "size")
            size = value;
        else if (key == "info")
            info += value + "\n";
    }
    if (!hasEntry) {
        status = kUnusableAnswer;
        return;
    }
    // Any case-insensitive difference counts as an update: with version 3.0, latestversion=3.1
    // gives kUpdateAvailable, and 3.0 or no latestversion gives kNoUpdate.
    status = !latestVersion.empty() && latestVersion.CmpNoCase(version) != 0 ? kUpdateAvailable
                                                                             : kNoUpdate;
}

void CheckForUpdates(const wxString& product, const wxString& version, const wxString& build,
                     const wxString& oem) {
    UpdateCheck check(product, version, build, oem);
    {
        // The toolkit may dispatch events while it waits for the server; the user must not
        // start a second check or anything else meanwhile.
        wxWindowDisabler disabled;
        wxWindow* parent = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
        wxBusyInfo busy(translate("Checking for updates..."), parent);
        check.Run(parent);
    }
    // Runs after the block has closed, so the windows are enabled and the busy window gone before
    // any message. Only an unusable answer leaves the stored check time alone; no answer still
    // counts as a check.
    if (check.status != UpdateCheck::kUnusableAnswer)
        WriteLastCheckForUpdate();
    switch (check.status) {
    case UpdateCheck::kNoAnswer:
    case UpdateCheck::kUnusableAnswer:
        // Passed through "%s" so a percent sign in the text is not read as a format.
        wxLogError("%s", CannotConnectMessage(check.reason));
        break;
    case UpdateCheck::kNoUpdate:
        wxLogMessage("%s", translate("There are no updates."));
        break;
    case UpdateCheck::kUpdateAvailable:
        ShowUpdateFound(check);
        break;
    }
}

wxString UpdatePageToOpen(const wxString& answerPage) {
    return IsWebAddress(answerPage) ? answerPage : DownloadPageUrl();
}

void ShowUpdateFound(const UpdateCheck& check) {
    const wxString message =
        translate("An update has been found.\n\nDo you want to go to the download page?");
    bool goThere = false;
    // Info lines go into the dialog that can show them; without any, a plain yes/no question is
    // asked.
    if (!check.info.empty()) {
        twUpdateDialog dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, message,
                              check.info);
        goThere = dialog.ShowModal() == wxID_YES;
    } else {
        goThere = AskYesNo(message);
    }
    if (goThere)
        OpenWithShell(UpdatePageToOpen(check.page));
}

bool IsUpdateQuestionDue(std::int64_t now, std::int64_t lastAsked, std::int64_t lastCheck,
                         std::int64_t intervalSeconds) {
    // A time in the future (the clock was set back) does not hold the question back; one of
    // this very second does.
    const std::int64_t sinceAsked = SecondsSince(now, lastAsked);
    // Asking 3600 seconds ago holds the question back; a negative span, a time ahead of now, does
    // not.
    if (sinceAsked >= 0 && sinceAsked < kSecondsPerDay)
        return false;
    const std::int64_t sinceCheck = SecondsSince(now, lastCheck);
    // A lastCheck of 0 means never checked; with a 29-day interval, a check 30 days back makes the
    // question due.
    return lastCheck == 0 || sinceCheck < 0 || sinceCheck >= intervalSeconds;
}

bool RemindToCheckForUpdates(std::int64_t intervalSeconds, wxWindow* parent) {
    if (!IsUpdateQuestionDue(Now(), ReadLastAskedCheckForUpdate(), ReadLastCheckForUpdate(),
                             intervalSeconds))
        return false;
    // The time is written before asking, so a No also holds the question back for a day.
    WriteLastAskedCheckForUpdate();
    return AskYesNo(translate("Do you want to check if there's a newer version available?"),
                    parent);
}
