#pragma once

// The program's application object: it sets up the program's services and the main window at
// start-up, opens images as the current image, keeps the current batch, and takes everything
// down again in a fixed order at exit. The batch documents and the preferences reach it as
// their BatchHost.

#include "app/BatchHost.h"
#include "framework/AppSettingsTable.h"
#include "framework/qlImageApp.h"

#include <memory>
#include <wx/cmdline.h>

class BatchDoc;
class CurrentBatch;
class FileSys;
class MainFrame;
class OnScreenCall;
class RecentBatches;
class SettingsAction;
class ResampleJobMain;
class amDocManager;
class amFilterDocSelection;
class twCommandProcessor;

class VeltraneApp : public qlImageApp, public BatchHost {
public:
    VeltraneApp();
    ~VeltraneApp() override;

    // The framework's start-up and the program's are one action for the settings until
    // start-up's last steps have run.
    bool OnInit() override;
    // Start-up, after the framework's own: services, the main window, the current batch,
    // then, once the main loop runs and the main window is on the screen, the start file or
    // the example image and the update reminder.
    bool OnStartup() override;
    // True until start-up's last steps have run.
    bool IsStarting() const { return starting_; }
    // The main window closes: from here to the end of the exit the settings changes are one
    // action. A close the user cancels ends it again.
    void BeginClosing();
    void CancelClosing();
    // After the main loop: stores what the services keep at exit.
    int OnExit() override;

    int GetProductNumber() const override;
    wxString GetVersionString() const override;

    // Opens the file as the current image of the current batch; the previous image stays
    // when it fails, whose reasons are shown from the log.
    bool OpenImage(const wxString& path, bool isExample) override;
    void SetToolbarSize(int pixels) override;
    bool SaveCurrent(wxString& fileName, bool& isTemporary, wxWindow*& parent) override;

    MainFrame* GetMainFrame() const { return mainFrame_; }
    // The main window tells the application that it is gone.
    void OnMainFrameDestroyed();
    // The undo history of the application itself, made on first use.
    twCommandProcessor* GetCommandProcessor();
    wxCmdLineParser& GetParser() { return parser_; }
    // The document factory; null before the first image document and after the main window
    // closed.
    amDocManager* GetDocManager() const { return docManager_.get(); }
    void DeleteDocManager();

    bool IsBatchMode() const;
    BatchDoc* GetCurrentBatch() const;
    // The current batch's selected count; 0 without a batch.
    int GetSelectedCount() const;
    // The one selected document; null for none or several.
    FilterDoc* GetSingleDocument() const;

    // A new image document owned by the caller, with an empty file name and its owner set.
    std::unique_ptr<ResampleJobMain> CreateImageDocument(amFilterDocSelection* owner);
    std::unique_ptr<FilterDoc> CreateImageDocument() override;
    std::unique_ptr<Filter> CreateCurrentMethodSettings() override;

    // The current batch: none makes a new image-mode placeholder; force skips the questions.
    void SetBatch(std::unique_ptr<BatchDoc> batch, bool force = false);
    // ask: the questions about the current batch come first; false when it stays.
    bool OpenBatch(const wxString& path, bool ask);
    // The File menu's Recent Batches, made on first use.
    RecentBatches& GetRecentBatches();
    void RemoveRecentBatch(const wxString& path);

    // Asks what becomes of the open image and of unsaved batch changes, then leaves batch
    // mode; false when the user cancels. closedFile: as CurrentBatch::CloseBatch gives it.
    bool CloseBatchAsking(wxString* closedFile);

    // "normal" (0) or "batch" (1); only the normal mode has an effect once the main window
    // exists.
    void SetStartMode(int mode);
    // The start file that the program's arguments name by bytes that are no UTF-8, read with
    // U+FFFD; start-up reports that it cannot be opened, in place of opening an image.
    void SetUnreachableStartFile(const wxString& path) { unreachableStartFile_ = path; }

    // The main window's title from the batch, the selection and the product.
    wxString BuildTitle() const;
    void UpdateTitle() override;

    void CheckForUpdates();

    // BatchHost.
    void AddListRow(FilterDoc& item, bool select) override;
    void AddRecentBatch(const wxString& path) override;
    void ReportCannotOpenFile(const wxString& path) override;
    int GetSelectedMethodIndex() override;
    void RefreshPresetLists() override;
    FileSys& GetFileSys() override;
    void NewBatch() override;
    void ShowOpenBatchDialog() override;
    void CloseBatch() override;
    void RunBatch() override;
    void ResetNavigator() override;
    void ResetNavigatorOnce() override;
    void RestoreNavigator() override;
    void SetStatusText(const wxString& text) override;

private:
    // Start-up's steps, in their order.
    wxString ReadStartArguments();
    void CreateMainFrame();
    // The batch open at the end of the last run, when it still opens; false otherwise.
    bool ReopenLastBatch();
    // The start file, else the example image.
    void OpenStartImage(const wxString& startFile);
    void RemindOfUpdates();
    // Says over the main window, once, when another copy of the program held the settings.
    void EndStartupSettings();

    // Opens the file into the new document and loads its pixels; false when either fails.
    static bool LoadImageDocument(FilterDoc& document, const wxString& path);
    // Sizes and settings of a newly opened image.
    void PrepareOpenedImage(FilterDoc& document);

    std::unique_ptr<amDocManager> docManager_;
    std::unique_ptr<twCommandProcessor> commandProcessor_;
    std::unique_ptr<FileSys> fileSys_;
    MainFrame* mainFrame_ = nullptr; // the toolkit owns the window
    wxCmdLineParser parser_;
    std::unique_ptr<RecentBatches> recentBatches_;
    std::unique_ptr<OnScreenCall> startupCall_;
    std::unique_ptr<SettingsAction> startupSettings_;
    std::unique_ptr<SettingsAction> exitSettings_;
    bool starting_ = false;
    wxString unreachableStartFile_;
    std::unique_ptr<CurrentBatch> currentBatch_;
};

// The running program's settings of its own key.
bool ReadAppSettingString(AppSetting setting, wxString& text, const wxString& defaultValue);
bool WriteAppSettingString(AppSetting setting, const wxString& text);
bool ReadAppSettingBool(AppSetting setting, bool defaultValue);
bool WriteAppSettingBool(AppSetting setting, bool value);
