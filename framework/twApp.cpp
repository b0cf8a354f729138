/*
 * Provides the application base that prepares settings access, reads the command line and installs
 * its modal-dialog helpers before handing over to the derived program's OnStartup. While it runs,
 * every event first passes the registered pre-processors, and each idle turn ends a settings turn.
 * It builds the product, version and title texts from virtuals the program overrides. Static
 * accessors ask the same questions of whatever twApp is running and fall back to empty values when
 * there is none.
 */
#include "framework/twApp.h"

#include "framework/LayoutDirection.h"
#include "framework/ProductTable.h"
#include "framework/ProgramLog.h"
#include "framework/SettingsAction.h"
#include "framework/Translations.h"
#include "framework/VendorKeyMigration.h"

#include <wx/apptrait.h>
#include <wx/sysopt.h>

namespace {

constexpr const char* kNoVersionArgument = "--noversion";
// Not Windows: the maker's pages know neither "NT" nor "9X" here.
constexpr const char* kOtherPlatform = "XYZ0.0";
constexpr const char* kPlatformQueryPrefix = "win";

// Process-wide flag behind ShowsVersion; OnInit may clear it, so titles built after start-up
// follow it.
bool showVersion = true;

class ProgramAppTraits : public wxGUIAppTraits {
public:
    wxLog* CreateLogTarget() override { return new ProgramLog; }
};

} // namespace

twApp::twApp() {
    Bind(wxEVT_IDLE, &twApp::OnIdle, this);
}

twApp::~twApp() = default;

bool twApp::OnInit() {
    wxSystemOptions::SetOption("msw.remap", 0);
    StartSettingsWaitsOfTheGuiThread();
    MigrateVendorKeys();
    // Only the first argument is checked, and only an exact match clears the flag.
    if (argc > 1 && argv[1] == kNoVersionArgument)
        SetShowVersion(false);
    // Both helpers are installed before OnStartup, so they are in place for anything the start-up
    // shows.
    tooltipHider_.Install();
    dialogPlacement_.Install();
    return OnStartup();
}

wxAppTraits* twApp::CreateTraits() {
    return new ProgramAppTraits;
}

wxLayoutDirection twApp::GetLayoutDirection() const {
    return IsRightToLeftLanguage(kCurrentLanguage) ? wxLayout_RightToLeft : wxLayout_LeftToRight;
}

int twApp::MainLoop() {
    // The previous loop pointer is put back after Run, so m_mainLoop does not keep pointing at the
    // local loop once it has gone out of scope.
    wxEventLoopBase* const kept = m_mainLoop;
    CustomizedMainLoop loop(this);
    m_mainLoop = &loop;
    const int exitCode = loop.Run();
    m_mainLoop = kept;
    return exitCode;
}

void twApp::OnIdle(wxIdleEvent& event) {
    // Skipped so other idle handlers still run.
    event.Skip();
    EndSettingsTurn();
}

int twApp::FilterEvent(wxEvent& event) {
    // The toolkit here has no pre-processing of its own to skip, so only a
    // consumed event is kept from the handlers.
    return PreProcessEvent(event) == PreProcessing::Consumed ? Event_Processed : Event_Skip;
}

twApp::PreProcessing twApp::PreProcessEvent(wxEvent& event) {
    for (const auto& preProcessor : preProcessors_) {
        bool consumed = false;
        // The first pre-processor that returns true decides, and later ones are not asked; its
        // consumed flag picks Consumed over HandledPassOn.
        if (preProcessor->PreProcess(event, consumed))
            return consumed ? PreProcessing::Consumed : PreProcessing::HandledPassOn;
    }
    return PreProcessing::NotHandled;
}

void twApp::AddPreProcessor(std::unique_ptr<CustomMsgPreProcessor> preProcessor) {
    preProcessors_.push_back(std::move(preProcessor));
}

wxString twApp::GetProductName() const {
    return GetAppName();
}

wxString twApp::GetVersionString() const {
    return wxString();
}

wxString twApp::GetProductKey() const {
    return wxString();
}

wxString twApp::GetFullProductName() const {
    return GetVendorName() + " " + GetProductName();
}

wxString twApp::GetVersionText(const wxString& version) const {
    wxString text = version.empty() ? GetVersionString() : version;
    // Only one trailing ".0" goes: "2.0" gives "2", "2.0.0" gives "2.0", and "2.10" stays as it
    // is.
    if (text.EndsWith(".0"))
        text = text.BeforeLast('.');
    return text;
}

wxString twApp::GetTitleText() const {
    wxString title = GetFullProductName();
    const wxString version = GetVersionText();
    // Without a version there is nothing to add, not even the blank.
    if (version.empty())
        return title;
    // With "--noversion", version "3.1" adds " 3", while a version starting with 1, such as "1.5"
    // or "12", adds nothing.
    if (ShowsVersion())
        title += " " + version;
    else if (version[0] != '1')
        title += " " + version.Left(1);
    return title;
}

void twApp::SetSettingsTable(std::unique_ptr<AppSettingsTable> table) {
    settingsTable_ = std::move(table);
}

wxString twApp::GetVersion() {
    const twApp* app = Running();
    return app != nullptr ? app->GetVersionString() : wxString();
}

wxString twApp::GetProductKeyOfApp() {
    const twApp* app = Running();
    return app != nullptr ? app->GetProductKey() : wxString();
}

int twApp::GetProductNumberOfApp() {
    const twApp* app = Running();
    return app != nullptr ? app->GetProductNumber() : kNoProduct;
}

wxString twApp::GetPlatformText() {
    return kOtherPlatform;
}

wxString twApp::GetPlatformQueryValue() {
    return kPlatformQueryPrefix + GetPlatformText();
}

bool twApp::ShowsVersion() {
    return showVersion;
}

void twApp::SetShowVersion(bool show) {
    showVersion = show;
}

const twApp* twApp::Running() {
    // A dynamic_cast, so no application, or one that is not a twApp, gives null and the static
    // accessors fall back.
    return dynamic_cast<const twApp*>(wxApp::GetInstance());
}

wxString GetHelpMenuLabel() {
    // The tab separates the label from the accelerator text the toolkit shows beside it.
    return translate("Help") + "\tF1";
}
