/*
 * The application object. It sets up the program's services, reads the start arguments and builds
 * the main window, then reopens the last batch or, once the window is on screen, opens the start
 * or example image. It owns the document manager, the recent-batch list, the file system and the
 * current batch, and passes the batch operations on to CurrentBatch. The free setting functions at
 * the end use the settings table of the running application and fall back to defaults when there
 * is none.
 */
#include "app/VeltraneApp.h"

#include "app/BatchDoc.h"
#include "app/BatchRun.h"
#include "app/CurrentBatch.h"
#include "app/MainFrame.h"
#include "app/MainMenuIds.h"
#include "app/RecentBatches.h"
#include "app/ReportCannotOpenFile.h"
#include "app/SaveAsCommand.h"
#include "app/StartMode.h"
#include "app/StartupServices.h"
#include "app/WindowTitle.h"
#include "app/amBatchView.h"
#include "app/amDocManager.h"
#include "app/amMethodView.h"
#include "document/ResampleJobMain.h"
#include "document/amUpdateViewHint.h"
#include "framework/ProductInstallation.h"
#include "framework/SettingsAction.h"
#include "framework/UpdateCheck.h"
#include "framework/WindowOnScreen.h"
#include "framework/twCommandProcessor.h"
#include "imagelib/FileSys.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace {

constexpr int kProductNumber = 3;
constexpr const char* kVersion = "2.3.4";
constexpr const char* kVendorName = "Tarnwick";
constexpr const char* kApplicationName = "Ampliform Pro 2";
// The pixels of every opened image are read in this format.
constexpr PixelFormat kSourceLineFormat = PF_RGB_24;

// Set while a save has stopped the preview, until the save gives it back.
bool navigatorReset = false;

// Null before the application object exists or when it is not a twApp; the setting functions below
// treat that as having no settings.
AppSettingsTable* SettingsTable() {
    const auto* app = dynamic_cast<const twApp*>(wxApp::GetInstance());
    return app != nullptr ? app->GetSettingsTable() : nullptr;
}

} // namespace

VeltraneApp::VeltraneApp()
    : fileSys_(CreateDiskFileSys()), currentBatch_(std::make_unique<CurrentBatch>(*this)) {
    SetVendorName(kVendorName);
    SetAppName(kApplicationName);
    SetSettingsTable(std::make_unique<AppSettingsTable>(kAppSettingKeys, kAppSettingCount,
                                                        wxString(), wxString()));
    // SetStartMode(kStartModeNormal) also clears the batch through currentBatch_, so currentBatch_
    // must already exist here.
    SetStartMode(kStartModeNormal);
}

// The documents, recent batches, file system and current batch are released before
// StopApplicationServices unregisters the codecs and resize methods; the command processor is
// freed last.
VeltraneApp::~VeltraneApp() {
    docManager_.reset();
    recentBatches_.reset();
    fileSys_.reset();
    currentBatch_.reset();
    StopApplicationServices();
    commandProcessor_.reset();
}

// Start-up and exit -----------------------------------------------------------------------

bool VeltraneApp::OnInit() {
    // Created before the base start-up runs, so the action exists throughout it.
    startupSettings_ = std::make_unique<SettingsAction>();
    return qlImageApp::OnInit();
}

bool VeltraneApp::OnStartup() {
    // The services, including the item command-line options, come first; the logo then joins the
    // parser's help text.
    StartApplicationServices(parser_);
    parser_.SetLogo(BuildLogo(GetAppName(), GetVersionText()));
    const wxString startFile = ReadStartArguments();
    CreateMainFrame();
    SetBatch(nullptr);
    // The last batch is reopened only when no start file was given and none was unreachable.
    const bool reopened = startFile.empty() && unreachableStartFile_.empty() && ReopenLastBatch();
    UpdateTitle();
    // The preview render is stopped before the window is first shown.
    mainFrame_->StopPreviewRender();
    mainFrame_->Show();
    // A start image is opened only when no batch was reopened and the current batch is empty.
    const bool openStartImage = !reopened && GetSelectedCount() == 0;
    // Stays true until the on-screen call below has finished.
    starting_ = true;
    // Once the main loop runs and the main window stands where the window manager put it, so
    // that a message of the opening and the update question come centred on it, one after the
    // other.
    CallAfter([this, startFile, openStartImage] {
        startupCall_ =
            std::make_unique<OnScreenCall>(mainFrame_, [this, startFile, openStartImage] {
                // Said once the window can be seen, before anything else asks the user.
                if (startupSettings_)
                    startupSettings_->SayOnce(mainFrame_);
                // Reports an unreachable start file, or opens the given one, or falls back to the
                // example image.
                if (openStartImage)
                    OpenStartImage(startFile);
                RemindOfUpdates();
                // EndStartupSettings calls SayOnce again and then drops the action.
                EndStartupSettings();
                starting_ = false;
            });
    });
    return true;
}

wxString VeltraneApp::ReadStartArguments() {
    wxArrayString arguments;
    // Index 0 is the program's own name.
    for (int index = 1; index < argc; ++index)
        arguments.push_back(argv[index]);
    const wxString startFile = FindStartFile(arguments);
    // Switches count only when the arguments are not a single existing file. For example, "prog
    // a.png" opens a.png in the current mode, while "prog --batch" sets mode 1.
    if (startFile.empty()) {
        const int mode = FindStartModeSwitch(arguments);
        if (mode >= 0)
            SetStartMode(mode);
    }
    return startFile;
}

void VeltraneApp::CreateMainFrame() {
    mainFrame_ = new MainFrame(*this);
    SetTopWindow(mainFrame_);
    mainFrame_->RestoreAndShow(false);
    // The current batch is attached to the window only once the window exists.
    currentBatch_->AttachWindow(mainFrame_);
}

bool VeltraneApp::ReopenLastBatch() {
    RecentBatches& recent = GetRecentBatches();
    // Reopens only when the list holds a batch and the BatchWasOpen setting is true; an absent
    // setting counts as false.
    if (recent.GetCount() == 0 || !ReadAppSettingBool(AppSetting::BatchWasOpen, false))
        return false;
    const wxString last = recent.GetFile(0);
    if (OpenBatch(last, true))
        return true;
    // A batch that fails to open is removed from the list, so later starts do not try it again.
    RemoveRecentBatch(last);
    return false;
}

void VeltraneApp::OpenStartImage(const wxString& startFile) {
    // An unreachable start file is only reported; no example image replaces it.
    if (!unreachableStartFile_.empty()) {
        ReportCannotOpenFile(unreachableStartFile_);
        return;
    }
    if (!startFile.empty()) {
        OpenImage(startFile, false);
        return;
    }
    const wxString example = GetExampleImagePath();
    // An empty example path opens nothing, and the example is not added to the recent images.
    if (!example.empty())
        OpenImage(example, true);
}

void VeltraneApp::RemindOfUpdates() {
    // A message still waiting in the log would come up over the question.
    if (wxLog::IsEnabled())
        wxLog::FlushActive();
    if (mainFrame_ == nullptr ||
        !RemindToCheckForUpdates(kUpdateReminderIntervalSeconds, mainFrame_))
        return;
    // The check is queued as the menu command, so it runs through the frame's menu handler after
    // this call returns; wxQueueEvent takes ownership of the event.
    wxQueueEvent(mainFrame_, new wxCommandEvent(wxEVT_MENU, kMenuCheckForUpdates));
}

void VeltraneApp::EndStartupSettings() {
    // Safe to call more than once: after the reset the action is gone and nothing more is said.
    if (startupSettings_)
        startupSettings_->SayOnce(mainFrame_);
    startupSettings_.reset();
}

void VeltraneApp::BeginClosing() {
    EndStartupSettings();
    // The same action is kept across repeated close attempts until CancelClosing or OnExit.
    if (!exitSettings_)
        exitSettings_ = std::make_unique<SettingsAction>();
}

void VeltraneApp::CancelClosing() {
    // A cancelled close makes the action speak to the main window and drops it, so the next close
    // starts a new one.
    if (exitSettings_)
        exitSettings_->SayOnce(mainFrame_);
    exitSettings_.reset();
}

int VeltraneApp::OnExit() {
    // An exit that did not pass through BeginClosing still gets an action.
    if (!exitSettings_)
        exitSettings_ = std::make_unique<SettingsAction>();
    SaveServicesAtExit();
    // The main window is gone, and a box now would hold the exit up: the standard error, which
    // the desktop keeps in its log, is told instead.
    exitSettings_->SayOnce(nullptr);
    exitSettings_.reset();
    return qlImageApp::OnExit();
}

void VeltraneApp::OnMainFrameDestroyed() {
    // Start-up waits for the window no longer.
    startupCall_.reset();
    startupSettings_.reset();
    // The batch is detached and mainFrame_ is cleared, so the null checks elsewhere in this file
    // skip the window from now on.
    currentBatch_->AttachWindow(nullptr);
    mainFrame_ = nullptr;
}

int VeltraneApp::GetProductNumber() const {
    return kProductNumber;
}

wxString VeltraneApp::GetVersionString() const {
    return kVersion;
}

void VeltraneApp::SetStartMode(int mode) {
    StoreStartMode(mode);
    // Normal mode has no batch, so switching to it drops the current one.
    if (mode == kStartModeNormal)
        SetBatch(nullptr);
}

// Accessors -------------------------------------------------------------------------------

twCommandProcessor* VeltraneApp::GetCommandProcessor() {
    // Created on first use.
    if (!commandProcessor_)
        commandProcessor_ = std::make_unique<twCommandProcessor>();
    return commandProcessor_.get();
}

void VeltraneApp::DeleteDocManager() {
    docManager_.reset();
}

bool VeltraneApp::IsBatchMode() const {
    return currentBatch_->IsBatchMode();
}

BatchDoc* VeltraneApp::GetCurrentBatch() const {
    return currentBatch_->GetBatch();
}

int VeltraneApp::GetSelectedCount() const {
    const BatchDoc* batch = GetCurrentBatch();
    return batch != nullptr ? batch->GetCount() : 0;
}

FilterDoc* VeltraneApp::GetSingleDocument() const {
    const BatchDoc* batch = GetCurrentBatch();
    return batch != nullptr ? batch->GetSingleDocument() : nullptr;
}

FileSys& VeltraneApp::GetFileSys() {
    return *fileSys_;
}

// Image documents -------------------------------------------------------------------------

std::unique_ptr<ResampleJobMain> VeltraneApp::CreateImageDocument(amFilterDocSelection* owner) {
    // The document manager is created on first use.
    if (!docManager_)
        docManager_ = std::make_unique<amDocManager>();
    std::unique_ptr<FilterDoc> created = docManager_->CreateImageDocument();
    auto* document = dynamic_cast<ResampleJobMain*>(created.get());
    // A document of another type is destroyed along with created when this returns null. The
    // release comes only after the cast succeeded, so ownership passes straight to the returned
    // pointer.
    if (document == nullptr)
        return nullptr;
    created.release();
    document->SetOwner(owner);
    return std::unique_ptr<ResampleJobMain>(document);
}

std::unique_ptr<FilterDoc> VeltraneApp::CreateImageDocument() {
    return CreateImageDocument(GetCurrentBatch());
}

std::unique_ptr<Filter> VeltraneApp::CreateCurrentMethodSettings() {
    if (mainFrame_ != nullptr && mainFrame_->GetMethodView() != nullptr)
        return mainFrame_->GetMethodView()->GetPanelSettings();
    return CreateResizeMethodSettings(GetDefaultResizeMethodIndex());
}

bool VeltraneApp::OpenImage(const wxString& path, bool isExample) {
    BatchDoc* batch = GetCurrentBatch();
    if (mainFrame_ == nullptr || batch == nullptr)
        return false;
    // The preview is stopped and the selection cleared before loading; both stay so even when
    // loading fails and the previous image is kept.
    mainFrame_->StopPreviewRender();
    mainFrame_->GetBatchView()->DeselectAll();
    std::unique_ptr<ResampleJobMain> document = CreateImageDocument(batch);
    if (!document || !LoadImageDocument(*document, path)) {
        // The reasons were logged while opening; the previous image stays.
        if (wxLog::IsEnabled())
            wxLog::FlushActive();
        return false;
    }
    // Only files the user opened go into the recent images.
    if (!isExample)
        mainFrame_->AddRecentImage(path);
    PrepareOpenedImage(*document);
    batch->SetCurrentImage(std::move(document));
    // A null sender updates every view of the batch.
    amUpdateViewHint hint(kHintEverything, nullptr);
    batch->UpdateAllViews(nullptr, &hint);
    UpdateTitle();
    return true;
}

bool VeltraneApp::LoadImageDocument(FilterDoc& document, const wxString& path) {
    // The pixels are loaded only when Open succeeded.
    return document.Open(path, wxString()) && document.GetSourceImage().Load(kSourceLineFormat);
}

void VeltraneApp::PrepareOpenedImage(FilterDoc& document) {
    int width = 0;
    int height = 0;
    document.GetSourceImage().GetOutputSize(width, height);
    const SizeUnit unit = GetPixelUnit();
    // The target width starts as the source's pixel width, expressed in the user's pixel unit,
    // with the aspect ratio kept.
    document.SetPixelWidth(FilterDoc::ConvertPixelValue(static_cast<double>(width),
                                                        static_cast<double>(width), kUnitPixels,
                                                        unit),
                           unit);
    document.SetKeepAspect(true);
    // Takes the method view's panel settings when that view exists, otherwise the default method's
    // settings.
    if (std::unique_ptr<Filter> settings = CreateCurrentMethodSettings())
        document.SetMethodSettings(*settings);
}

// The current batch -----------------------------------------------------------------------

void VeltraneApp::SetBatch(std::unique_ptr<BatchDoc> batch, bool force) {
    currentBatch_->SetBatch(std::move(batch), force);
}

bool VeltraneApp::OpenBatch(const wxString& path, bool ask) {
    return currentBatch_->OpenBatch(path, ask);
}

bool VeltraneApp::CloseBatchAsking(wxString* closedFile) {
    return currentBatch_->CloseBatch(closedFile);
}

void VeltraneApp::NewBatch() {
    currentBatch_->NewBatch();
}

void VeltraneApp::ShowOpenBatchDialog() {
    currentBatch_->ShowOpenBatchDialog();
}

void VeltraneApp::CloseBatch() {
    currentBatch_->CloseBatch();
}

RecentBatches& VeltraneApp::GetRecentBatches() {
    if (!recentBatches_)
        recentBatches_ = std::make_unique<RecentBatches>();
    return *recentBatches_;
}

void VeltraneApp::AddRecentBatch(const wxString& path) {
    GetRecentBatches().Add(path);
}

void VeltraneApp::RemoveRecentBatch(const wxString& path) {
    GetRecentBatches().Remove(path);
}

void VeltraneApp::ReportCannotOpenFile(const wxString& path) {
    ::ReportCannotOpenFile(path, mainFrame_);
}

void VeltraneApp::RunBatch() {
    if (BatchDoc* batch = GetCurrentBatch())
        ::RunBatch(*batch, mainFrame_);
}

bool VeltraneApp::SaveCurrent(wxString& fileName, bool& isTemporary, wxWindow*& parent) {
    BatchDoc* batch = GetCurrentBatch();
    if (mainFrame_ == nullptr || batch == nullptr)
        return false;
    // Set before the save, so it is true whatever the save returns.
    isTemporary = true;
    return SaveCurrentForPrint(mainFrame_, *batch, fileName, parent);
}

// The main window -------------------------------------------------------------------------

wxString VeltraneApp::BuildTitle() const {
    wxString batchName;
    // The batch name shows only in batch mode, marked with "*" while modified; for example, a
    // modified batch named set1 gives "set1*".
    if (const BatchDoc* batch = GetCurrentBatch(); batch != nullptr && IsBatchMode()) {
        batchName = batch->GetUserReadableName();
        if (batch->IsModified())
            batchName += "*";
    }
    wxString imageFileName;
    // The image's file name without its folder, shown only when the batch holds a single document.
    if (const FilterDoc* single = GetSingleDocument())
        imageFileName = wxFileName(single->GetFilename()).GetFullName();
    return ComposeWindowTitle(GetTitleText(), batchName, imageFileName);
}

void VeltraneApp::UpdateTitle() {
    if (mainFrame_ != nullptr)
        mainFrame_->SetTitle(BuildTitle());
}

void VeltraneApp::SetToolbarSize(int pixels) {
    if (mainFrame_ == nullptr)
        return;
    // A non-zero size hides the bar before showing it at that size; 0 only hides it.
    if (pixels != 0)
        mainFrame_->ShowToolBar(false, 0);
    mainFrame_->ShowToolBar(pixels != 0, pixels);
    mainFrame_->Refresh();
}

void VeltraneApp::CheckForUpdates() {
    ::CheckForUpdates(GetAppName(), GetVersionText(), wxString(), wxString());
}

void VeltraneApp::AddListRow(FilterDoc& item, bool select) {
    if (mainFrame_ != nullptr && mainFrame_->GetBatchView() != nullptr)
        mainFrame_->GetBatchView()->AddItem(item, select);
}

int VeltraneApp::GetSelectedMethodIndex() {
    if (mainFrame_ == nullptr || mainFrame_->GetMethodView() == nullptr)
        return -1;
    return mainFrame_->GetMethodView()->GetSelectedMethodIndex();
}

void VeltraneApp::RefreshPresetLists() {
    if (mainFrame_ != nullptr && mainFrame_->GetMethodView() != nullptr)
        mainFrame_->GetMethodView()->RefreshPresetLists();
}

void VeltraneApp::ResetNavigator() {
    if (mainFrame_ != nullptr)
        mainFrame_->StopPreviewRender();
}

void VeltraneApp::ResetNavigatorOnce() {
    // Several saves in a row stop the preview only once, and RestoreNavigator undoes that once.
    if (navigatorReset)
        return;
    ResetNavigator();
    navigatorReset = true;
}

void VeltraneApp::RestoreNavigator() {
    // A restore without a preceding reset does nothing. Without a main window the flag is still
    // cleared, so the next save can reset again.
    if (!navigatorReset)
        return;
    if (mainFrame_ != nullptr)
        mainFrame_->RefreshPreview();
    navigatorReset = false;
}

void VeltraneApp::SetStatusText(const wxString& text) {
    if (mainFrame_ != nullptr)
        mainFrame_->SetStatusText(text);
}

// Settings --------------------------------------------------------------------------------

bool ReadAppSettingString(AppSetting setting, wxString& text, const wxString& defaultValue) {
    const AppSettingsTable* table = SettingsTable();
    // Without a settings table the default is handed back and false is returned, as for a setting
    // that could not be read.
    if (table == nullptr) {
        text = defaultValue;
        return false;
    }
    return table->ReadString(setting, text, defaultValue);
}

bool WriteAppSettingString(AppSetting setting, const wxString& text) {
    AppSettingsTable* table = SettingsTable();
    // Writes fail without a settings table.
    return table != nullptr && table->WriteString(setting, text);
}

bool ReadAppSettingBool(AppSetting setting, bool defaultValue) {
    const AppSettingsTable* table = SettingsTable();
    bool value = defaultValue;
    // A failed read returns the default, even if ReadBool changed value.
    if (table == nullptr || !table->ReadBool(setting, value))
        return defaultValue;
    return value;
}

bool WriteAppSettingBool(AppSetting setting, bool value) {
    AppSettingsTable* table = SettingsTable();
    return table != nullptr && table->WriteBool(setting, value);
}
