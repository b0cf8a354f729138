/*
 * Builds and runs the program's main window. The constructor makes the splitter, the batch view,
 * the menus and the main panel, and takes ownership of the four views the panel creates; it then
 * restores the settings, lays out the window and binds the handlers. Command enabling starts in
 * GetMenuState and goes through the shared IsMainCommandEnabled rules, applied on menu open, on
 * update-UI and on idle; shownState_ skips repeats. Commands go to the app or the navigator, while
 * batch commands reach the batch panel only after the event. Closing saves the settings and
 * releases the views before the document manager goes, and the destructor releases them again for
 * windows destroyed without closing.
 */
#include "app/MainFrame.h"

#include "app/BatchDoc.h"
#include "app/FrameDropTarget.h"
#include "app/MainMenuIds.h"
#include "app/MainMenus.h"
#include "app/MainPanel.h"
#include "app/MainSplitterWindow.h"
#include "app/MainToolBar.h"
#include "app/RecentBatches.h"
#include "app/SaveAsCommand.h"
#include "app/StatusBar.h"
#include "app/UnitSettings.h"
#include "app/VeltraneApp.h"
#include "app/WindowIcon.h"
#include "app/amBatchPanel.h"
#include "app/amBatchView.h"
#include "app/amDestSizeView.h"
#include "app/amFrameView.h"
#include "app/amImageNavigator.h"
#include "app/amMethodView.h"
#include "app/amOriginalView.h"
#include "app/amPrefsDialog.h"
#include "document/FilterDoc.h"
#include "document/amUpdateViewHint.h"
#include "framework/HelpFiles.h"
#include "framework/MessageBoxes.h"
#include "framework/Mnemonics.h"
#include "framework/ProductInstallation.h"
#include "framework/ProductTable.h"
#include "framework/Translations.h"
#include "framework/WebLinks.h"
#include "framework/WindowRepaint.h"
#include "framework/qlToolBar.h"
#include "framework/twCommandProcessor.h"
#include "framework/wxAboutDialog.h"

#include <algorithm>
#include <wx/accel.h>
#include <wx/cmdproc.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/textentry.h>

namespace {

// Detaches the view from its document, if any, without the toolkit deleting either.
void DetachView(wxView* view) {
    // ReleaseViews passes members that may already be null, for example when the destructor runs
    // after OnClose has released the views.
    if (view == nullptr)
        return;
    if (wxDocument* document = view->GetDocument())
        document->RemoveView(view);
    // The qualified call runs the base wxView::SetDocument, so no override in the view classes
    // runs while the view is being detached.
    view->wxView::SetDocument(nullptr);
}

bool SameState(const MainMenuState& a, const MainMenuState& b) {
    // All six fields are compared, so RefreshCommandStates re-enables the menus only when
    // something that decides enabling has changed.
    return a.selectedCount == b.selectedCount && a.hasSelection == b.hasSelection &&
           a.canUndo == b.canUndo && a.canRedo == b.canRedo && a.autoPreview == b.autoPreview &&
           a.recentBatchCount == b.recentBatchCount;
}

// The Edit menu's Select key, typed without modifiers.
bool IsSelectKey(const wxKeyEvent& event) {
    // Shift+M or Ctrl+M carries a modifier and does not match; both cases of the plain letter do.
    return event.GetModifiers() == wxMOD_NONE &&
           (event.GetKeyCode() == 'M' || event.GetKeyCode() == 'm');
}

bool IsTextEntry(wxWindow* window) {
    // FindFocus may give null; the cast then yields null and the key counts as typed outside a
    // text field.
    return dynamic_cast<wxTextEntry*>(window) != nullptr;
}

bool IsBatchCommand(int id) {
    // An inclusive range, 6276 to 6295, so twenty ids; OnUpdateUI subtracts the base to get the
    // BatchCommand offset.
    return id >= kMenuBatchFirst && id <= kMenuBatchLast;
}

} // namespace

MainFrame::MainFrame(VeltraneApp& app)
    : twImageFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN),
      app_(app) {
    SetIcons(CreateWindowIcons());
    splitter_ = new MainSplitterWindow(this);
    // The batch view must exist before CreateMenus, which asks it for the Batch menu.
    batchView_ = std::make_unique<amBatchView>(splitter_, app_);
    CreateMenus();
    MainPanelViews views;
    // MainPanel fills views with the views it creates; the frame takes ownership of them by moving
    // them out.
    mainPanel_ = new MainPanel(splitter_, *this, views);
    navigator_ = std::move(views.navigator);
    originalView_ = std::move(views.originalView);
    destSizeView_ = std::move(views.destSizeView);
    methodView_ = std::move(views.methodView);
    // toolbarSize_ comes from CreateMenus, and 0 means no toolbar.
    ShowToolBar(toolbarSize_ != 0, toolbarSize_);

    // RestoreUnits dereferences originalView_ and destSizeView_, and SetAutoPreview checks the
    // View menu, so this comes after the panel and the menus exist.
    RestoreSettings();
    // The first sash sits at the main panel's height, which places the batch panel below it.
    splitter_->SplitHorizontally(mainPanel_, batchView_->GetPanel(),
                                 mainPanel_->GetSize().GetHeight());
    BindAccelerators();

    statusBar_ = new StatusBar(this);
    SetStatusBar(statusBar_);
    FitMinimumSize();
    // The field boundary is measured from the navigator's panel, after FitMinimumSize has settled
    // the window's size.
    statusBar_->SetFieldBoundary(navigator_->GetPanel());
    SetTitle(app_.GetAppName());
    AssignMnemonics();

    // This needs statusBar_, so it comes after the status bar is created; the gauge starts hidden.
    HideGauge();
    SetDropTarget(new FrameDropTarget(app_));
    // OnTimer answers only ticks carrying kPreviewTimerId.
    previewTimer_ = std::make_unique<wxTimer>(this, kPreviewTimerId);
    previewTimer_->Start(kPreviewTimerIntervalMs);
    frameView_ = std::make_unique<amFrameView>(*this);
    // Binding comes last, once every member the handlers use exists.
    BindEvents();
}

MainFrame::~MainFrame() {
    // A window destroyed without closing (the toolkit's clean-up) still releases its views
    // before the panels they point into go.
    ReleaseViews();
    // The history outlives the menu bar that lists it.
    app_.GetRecentBatches().GetHistory().RemoveMenu(recentBatchesMenu_);
    // The app is told last, after the views and the menu have been let go.
    app_.OnMainFrameDestroyed();
}

void MainFrame::CreateMenus() {
    // The Batch menu's item ids start at kMenuBatchFirst, the range IsBatchCommand recognizes.
    batchMenu_ = batchView_->GetBatchMenu(kMenuBatchFirst);
    const MainMenus menus = CreateMainMenus(*this, app_, batchMenu_, app_.GetCommandProcessor());
    fileMenu_ = menus.file;
    recentBatchesMenu_ = menus.recentBatches;
    editMenu_ = menus.edit;
    optionsMenu_ = menus.options;
    viewMenu_ = menus.view;
    toolbarSize_ = menus.toolbarSize;
    RecentBatches& recentBatches = app_.GetRecentBatches();
    // Loads the stored history, then gives it the submenu that the destructor later removes.
    recentBatches.Load();
    recentBatches.UseMenu(recentBatchesMenu_);
}

void MainFrame::BindEvents() {
    Bind(wxEVT_MENU, &MainFrame::OnOpen, this, kMenuOpen);
    Bind(wxEVT_MENU, &MainFrame::OnSaveAs, this, kMenuSaveAs);
    Bind(wxEVT_MENU, &MainFrame::OnExit, this, kMenuExit);
    Bind(wxEVT_MENU, &MainFrame::OnAbout, this, kMenuAbout);
    Bind(wxEVT_MENU, &MainFrame::OnMenu, this);
    Bind(wxEVT_MENU_OPEN, &MainFrame::OnMenuOpen, this);
    Bind(wxEVT_ACTIVATE, &MainFrame::OnActivate, this);
    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateUI, this);
    Bind(wxEVT_IDLE, &MainFrame::OnIdle, this);
    Bind(wxEVT_CHAR_HOOK, &MainFrame::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    Bind(wxEVT_TIMER, &MainFrame::OnTimer, this, kPreviewTimerId);
    // wxEVT_TEXT is a command event that propagates up from child text controls, so a keystroke in
    // any panel field reaches this handler.
    Bind(wxEVT_TEXT, &MainFrame::OnTextTyped, this);
}

qlToolBar* MainFrame::GetToolBarWindow() const {
    // Null when there is no toolbar or when the toolbar is not a qlToolBar.
    return dynamic_cast<qlToolBar*>(GetToolBar());
}

// Views -----------------------------------------------------------------------------------

CurrentBatchViews MainFrame::GetBatchViews() {
    // Raw pointers that stay owned by the frame; all of them are null after ReleaseViews.
    CurrentBatchViews views;
    views.navigator = navigator_.get();
    views.frameView = frameView_.get();
    views.originalView = originalView_.get();
    views.destSizeView = destSizeView_.get();
    views.methodView = methodView_.get();
    views.batchView = batchView_.get();
    return views;
}

void MainFrame::UpdateTitle() {
    app_.UpdateTitle();
}

void MainFrame::StopPreviewRender() {
    // The navigator is null once the views have been released, so there is nothing to stop.
    if (navigator_)
        navigator_->StopRender();
}

void MainFrame::RefreshPreview() {
    if (!navigator_)
        return;
    // A hint with no object and kHintImageCommand is sent as a document update, which makes the
    // navigator render again.
    amUpdateViewHint hint(kHintImageCommand, nullptr);
    navigator_->OnUpdate(nullptr, &hint);
}

void MainFrame::ReleaseViews() {
    // Every view leaves its document before any view is deleted.
    for (wxView* view : std::initializer_list<wxView*>{navigator_.get(), batchView_.get(),
                                                       frameView_.get(), originalView_.get(),
                                                       destSizeView_.get(), methodView_.get()})
        DetachView(view);
    batchView_.reset();
    navigator_.reset();
    frameView_.reset();
    originalView_.reset();
    destSizeView_.reset();
    methodView_.reset();
}

// Layout ----------------------------------------------------------------------------------

void MainFrame::SetAutoPreview(bool on) {
    if (navigator_)
        navigator_->autoRender = on;
    if (viewMenu_ != nullptr) {
        // Preview is disabled while Auto Preview is on and enabled while it is off, both in the
        // menu and on the toolbar.
        viewMenu_->Check(kMenuAutoPreview, on);
        viewMenu_->Enable(kMenuPreview, !on);
    }
    // The toolbar may be hidden or may lack the Preview tool.
    if (wxToolBar* toolBar = GetToolBar(); toolBar != nullptr && toolBar->FindById(kMenuPreview))
        toolBar->EnableTool(kMenuPreview, !on);
    // autoPreview is part of the state, so the comparison with shownState_ sees the change.
    RefreshCommandStates();
}

bool MainFrame::IsAutoPreview() const {
    const wxMenuItem* item = viewMenu_ != nullptr ? viewMenu_->FindItem(kMenuAutoPreview) : nullptr;
    // With no View menu or no item, Auto Preview counts as on, which is the same as the state's
    // default.
    return item == nullptr || item->IsChecked();
}

qlToolBar* MainFrame::ShowToolBar(bool show, int iconSize) {
    if (!show) {
        if (wxToolBar* toolBar = GetToolBar()) {
            // The frame lets go of the toolbar before the toolbar is destroyed, so the frame keeps
            // no pointer to it.
            SetToolBar(nullptr);
            toolBar->Destroy();
        }
        return nullptr;
    }
    if (qlToolBar* existing = GetToolBarWindow())
        return existing;
    qlToolBar* toolBar = CreateMainToolBar(*this, iconSize, app_);
    // A new toolbar's tools start enabled; clearing the flag makes the next RefreshCommandStates
    // apply the state even if it has not changed.
    commandStatesShown_ = false;
    return toolBar;
}

void MainFrame::SetBatchLayout(bool batch) {
    if (batch) {
        SplitForBatch(0);
        // Only the split gives the hidden list its width: shared out before, every column
        // would be empty and the rows would show nothing.
        batchView_->GetPanel()->Layout();
        batchView_->FitColumnsToWidth();
    } else {
        if (splitter_->IsSplit())
            splitter_->Unsplit(batchView_->GetPanel());
        batchView_->GetPanel()->Hide();
    }
    // The batch panel's height joins or leaves the window's minimum, so the minimum is fitted
    // again.
    FitMinimumSize();
}

void MainFrame::SplitForBatch(int sash) {
    wxWindow* batchPanel = batchView_->GetPanel();
    if (sash == 0) {
        // The batch panel at the bottom with the height it needs; the splitter keeps its limits.
        sash = splitter_->GetClientSize().y - batchPanel->GetBestSize().y;
    }
    if (splitter_->IsSplit())
        splitter_->Unsplit(batchPanel);
    splitter_->SplitHorizontally(mainPanel_, batchPanel, sash);
    // Unsplit hides the removed panel, so it is shown again here.
    batchPanel->Show();
}

void MainFrame::FitMinimumSize() {
    // Null until the constructor has made the main panel.
    if (mainPanel_ == nullptr)
        return;
    wxSize minimum = mainPanel_->GetBestSize();
    // The splitter keeps both panes at their own least heights when the window shrinks.
    mainPanel_->SetMinSize(wxSize(wxDefaultCoord, minimum.y));
    if (splitter_->IsSplit()) {
        // The panel's own minimum, taken from its controls when it was made: its group box
        // measures itself by where its controls lie now.
        const wxSize batch = batchView_->GetPanel()->GetMinSize();
        // For example, a main panel of 500x400, a batch minimum of 600x150 and a sash of 5 give a
        // minimum of 600x555.
        minimum.x = std::max(minimum.x, batch.x);
        minimum.y += splitter_->GetSashSize() + batch.y;
    }
    // OnIdle calls this on every idle event, so an unchanged minimum returns early.
    if (GetMinClientSize() == minimum)
        return;
    SetMinClientSize(minimum);
    // A window smaller than its panels now need grows to hold them.
    const wxSize client = GetClientSize();
    if (client.x < minimum.x || client.y < minimum.y)
        SetClientSize(std::max(client.x, minimum.x), std::max(client.y, minimum.y));
}

void MainFrame::SetTitle(const wxString& title) {
    twImageFrame::SetTitle(title);
}

// Settings --------------------------------------------------------------------------------

void MainFrame::RestoreSettings() {
    // Auto Preview defaults to on when no setting is stored.
    SetAutoPreview(ReadAppSettingBool(AppSetting::AutoPreview, true));
    wxString format;
    // Without a stored format, lastSaveAsFormat_ keeps its current value.
    if (ReadAppSettingString(AppSetting::OutputFormat, format, wxString()))
        lastSaveAsFormat_ = format;
    RestoreUnits();
}

void MainFrame::RestoreUnits() {
    const UnitSettings units = ReadUnitSettings();
    // The app and the two size views get the same five units, so both show what the app will later
    // store.
    app_.SetOriginalPrintUnit(units.originalPrint);
    app_.SetOriginalDensityUnit(units.originalDensity);
    app_.SetPixelUnit(units.pixel);
    app_.SetPrintUnit(units.print);
    app_.SetDensityUnit(units.density);
    originalView_->SetPrintUnit(units.originalPrint);
    originalView_->SetDensityUnit(units.originalDensity);
    destSizeView_->SetPixelUnit(units.pixel);
    destSizeView_->SetPrintUnit(units.print);
    destSizeView_->SetDensityUnit(units.density);
}

void MainFrame::StoreUnits() {
    UnitSettings units;
    units.originalPrint = app_.GetOriginalPrintUnit();
    units.originalDensity = app_.GetOriginalDensityUnit();
    units.pixel = app_.GetPixelUnit();
    units.print = app_.GetPrintUnit();
    units.density = app_.GetDensityUnit();
    WriteUnitSettings(units);
}

void MainFrame::BindAccelerators() {
    // Redo answers Ctrl+Shift+Z as well as the Edit menu's Ctrl+Y.
    wxAcceleratorEntry entries[] = {{wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', kMenuRedo}};
    // The table holds only the Redo entry, so it is the one key added beyond the menus' own
    // accelerators.
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(entries)), entries));
}

void MainFrame::AssignMnemonics() {
    AssignMenuBarMnemonics(GetMenuBar());
    // The batch panel gets its letters first; the letters it takes are passed on so the main
    // panel's controls avoid them.
    const wxString taken = AssignControlMnemonics(batchView_->GetPanel(), {}, wxString(), true);
    AssignControlMnemonics(mainPanel_, {}, taken, true);
}

bool MainFrame::SaveSettingsOnClose(bool canVeto) {
    // Closing is begun before the user is asked, and CancelClosing undoes it when the user keeps
    // the batch open.
    app_.BeginClosing();
    if (canVeto) {
        // Read before CloseBatchAsking, which closes the batch.
        const bool batchMode = app_.IsBatchMode();
        wxString closedFile;
        if (!app_.CloseBatchAsking(&closedFile)) {
            app_.CancelClosing();
            return false;
        }
        // The next start reopens the most recent batch file: for a batch never saved that
        // would be another batch than the one the user left.
        WriteAppSettingBool(AppSetting::BatchWasOpen, batchMode && !closedFile.empty());
    }
    // The window disappears at once while the timer and the render are stopped.
    Hide();
    if (previewTimer_) {
        // Stopping and deleting the timer means no later tick reaches the navigator.
        previewTimer_->Stop();
        previewTimer_.reset();
    }
    StopPreviewRender();
    // Settings are written only after the render has stopped; a forced close skips the batch
    // question and leaves BatchWasOpen as it was.
    WriteAppSettingString(AppSetting::OutputFormat, lastSaveAsFormat_);
    StoreUnits();
    WriteAppSettingBool(AppSetting::AutoPreview, IsAutoPreview());
    return true;
}

// Command states --------------------------------------------------------------------------

MainMenuState MainFrame::GetMenuState() const {
    MainMenuState state;
    state.selectedCount = app_.GetSelectedCount();
    state.hasSelection = navigator_ && navigator_->HasSelection();
    // Undo and redo stay false without a single document or without its command processor.
    if (const FilterDoc* single = app_.GetSingleDocument()) {
        if (const wxCommandProcessor* commands = single->GetCommandProcessor()) {
            state.canUndo = commands->CanUndo();
            state.canRedo = commands->CanRedo();
        }
    }
    state.autoPreview = IsAutoPreview();
    state.recentBatchCount = static_cast<int>(app_.GetRecentBatches().GetCount());
    return state;
}

void MainFrame::RefreshCommandStates() {
    wxMenuBar* menuBar = GetMenuBar();
    if (menuBar == nullptr)
        return;
    const MainMenuState state = GetMenuState();
    if (commandStatesShown_ && SameState(state, shownState_))
        return;
    for (size_t index = 0; index < menuBar->GetMenuCount(); ++index) {
        wxMenu* menu = menuBar->GetMenu(index);
        // The Batch menu follows its own rules through UpdateBatchMenu.
        if (menu != batchMenu_)
            EnableMainMenuItems(*menu, state);
    }
    if (wxToolBar* toolBar = GetToolBar()) {
        for (int id : {int(kMenuSaveAs), int(kMenuPreview), int(kMenuPrint)})
            if (toolBar->FindById(id) != nullptr)
                toolBar->EnableTool(id, IsMainCommandEnabled(id, state).value_or(true));
    }
    shownState_ = state;
    commandStatesShown_ = true;
}

void MainFrame::OnMenuOpen(wxMenuEvent& event) {
    // Skipped first, so the toolkit's own handling of the event goes on.
    event.Skip();
    wxMenu* menu = event.GetMenu();
    if (menu == nullptr)
        return;
    if (menu == batchMenu_) {
        batchView_->UpdateBatchMenu(menu);
        return;
    }
    if (menu == fileMenu_)
        app_.GetRecentBatches().TakeInStored();
    // This is applied directly, without the shownState_ check, to the menu being opened.
    EnableMainMenuItems(*menu, GetMenuState());
}

void MainFrame::OnActivate(wxActivateEvent& event) {
    event.Skip();
    // The user may come from another copy of the program, which changed the lists.
    if (!event.GetActive())
        return;
    app_.GetRecentBatches().TakeInStored();
    // Null once the views have been released.
    if (methodView_)
        methodView_->TakeInStoredPresets();
}

void MainFrame::OnUpdateUI(wxUpdateUIEvent& event) {
    const int id = event.GetId();
    if (IsBatchCommand(id) && batchView_) {
        // For example, id 6280 becomes BatchCommand offset 4.
        event.Enable(batchView_->IsCommandEnabled(static_cast<BatchCommand>(id - kMenuBatchFirst)));
        return;
    }
    // Ids the rules do not govern are skipped, so other handlers may decide them.
    if (!UpdateMainCommand(event, GetMenuState()))
        event.Skip();
}

void MainFrame::OnIdle(wxIdleEvent& event) {
    // The navigator's selection and the undo history change without telling the window.
    RefreshCommandStates();
    if (batchMenu_ != nullptr && batchView_)
        batchView_->UpdateBatchMenu(batchMenu_);
    // A panel's texts and rows change without telling the window either.
    FitMinimumSize();
    // Skipped so that other idle handlers still run.
    event.Skip();
}

void MainFrame::OnCharHook(wxKeyEvent& event) {
    // GTK gives a plain letter typed in a drawing window (the preview, the navigation box) to
    // its input method, so the menu's "M" would reach Select only from buttons and lists. Text
    // fields keep their letters.
    if (IsSelectKey(event) && !IsTextEntry(wxWindow::FindFocus())) {
        RunEditCommand(kMenuSelect);
        // Returning without Skip consumes the key, so the focused window does not get it as well.
        return;
    }
    event.Skip();
}

// Commands --------------------------------------------------------------------------------

void MainFrame::OnOpen(wxCommandEvent&) {
    wxString path;
    if (!app_.ShowOpenImageDialog(path))
        return;
    // The file chooser is gone before the image loads, which takes a while.
    RepaintNow(this);
    // The file is opened with false as its flag, while the example image is opened with true.
    app_.OpenImage(path, false);
}

void MainFrame::OnSaveAs(wxCommandEvent&) {
    // Save As runs only for a batch of exactly one document, the same condition the rules check
    // for an accelerator.
    if (BatchDoc* batch = app_.GetCurrentBatch(); batch != nullptr && batch->GetCount() == 1)
        RunSaveAs(this, *batch, lastSaveAsFormat_);
}

void MainFrame::OnExit(wxCommandEvent&) {
    // Close(false) sends a close event that OnClose may veto.
    Close(false);
}

void MainFrame::OnAbout(wxCommandEvent&) {
    app_.ShowAbout(this, app_.GetFullProductName(), app_.GetVersionText(),
                   kAboutJpegNotice | kAboutTiffNotice);
}

void MainFrame::OnMenu(wxCommandEvent& event) {
    const int id = event.GetId();
    // Edit and recent-batch ids are consumed here, even when disabled.
    if (RunEditCommand(id) || RunRecentBatchCommand(id))
        return;
    if (IsBatchCommand(id)) {
        // The batch panel runs it once this event is done with, as its own buttons do.
        CallAfter([this, id] {
            if (batchView_)
                batchView_->GetPanel()->HandleMenuCommand(id);
        });
        return;
    }
    switch (id) {
    case kMenuHelp:
        ShowHelp(this);
        break;
    case kMenuPreferences:
        ShowPreferencesDialog(app_.GetTopWindow(), app_);
        break;
    case kMenuOpenExample:
        OpenExampleImage();
        break;
    case kMenuPreview:
        // The same checks again, because an accelerator can reach Preview while it is disabled.
        if (navigator_ && app_.GetSingleDocument() != nullptr && !IsAutoPreview())
            navigator_->StartRender();
        break;
    case kMenuAutoPreview:
        // For a checkable item, IsChecked gives the new check state after the click.
        SetAutoPreview(event.IsChecked());
        break;
    case kMenuCheckForUpdates:
        app_.CheckForUpdates();
        break;
    case kMenuSupport:
        OpenSupportPage(kProductThisProgram);
        break;
    default:
        // Unknown ids are skipped, so the event goes on to other handlers.
        event.Skip();
    }
}

bool MainFrame::RunEditCommand(int id) {
    // Ids 6268 to 6275, plus Undo and Redo, are edit commands; everything else is left to the
    // caller.
    if (id < kMenuSelect || id > kMenuResetImage) {
        if (id != kMenuUndo && id != kMenuRedo)
            return false;
    }
    const MainMenuState state = GetMenuState();
    // A disabled command still returns true, so it counts as handled and goes no further.
    if (!navigator_ || !IsMainCommandEnabled(id, state).value_or(false))
        return true;
    // Undo is enabled only if canUndo is set, and canUndo is set only with a document and its
    // processor, so single is not null there.
    FilterDoc* single = app_.GetSingleDocument();
    switch (id) {
    case kMenuUndo:
        single->GetCommandProcessor()->Undo();
        break;
    case kMenuRedo:
        single->GetCommandProcessor()->Redo();
        break;
    case kMenuSelect:
        navigator_->SetTool(wxImageNavigator::kSelectionTool);
        break;
    case kMenuCrop:
        navigator_->Crop();
        break;
    case kMenuDeselect:
        navigator_->ResetSelection();
        break;
    case kMenuFlipHorizontal:
        navigator_->FlipHorizontal();
        break;
    case kMenuFlipVertical:
        navigator_->FlipVertical();
        break;
    case kMenuRotateLeft:
        navigator_->RotateLeft();
        break;
    case kMenuRotateRight:
        navigator_->RotateRight();
        break;
    case kMenuResetImage:
        navigator_->ResetImage();
        break;
    }
    // Each command may change the selection or the history, so the enabled states are brought up
    // to date.
    RefreshCommandStates();
    return true;
}

bool MainFrame::RunRecentBatchCommand(int id) {
    RecentBatches& recentBatches = app_.GetRecentBatches();
    if (id == kMenuClearRecentBatches) {
        recentBatches.Clear();
        return true;
    }
    // Ids 6259 to 6267, the nine history entries.
    if (id < kMenuRecentBatchFirst || id > kMenuRecentBatchLast)
        return false;
    // For example, id 6261 gives index 2; an index past the current count is still consumed
    // without opening anything.
    const size_t index = static_cast<size_t>(id - kMenuRecentBatchFirst);
    if (index < recentBatches.GetCount())
        app_.OpenBatch(recentBatches.GetFile(index), true);
    return true;
}

void MainFrame::OpenExampleImage() {
    const wxString example = GetExampleImagePath();
    // An empty path means the example image was not found.
    if (example.empty()) {
        ShowWarning(translate("Could not find example image."), this);
        return;
    }
    app_.OpenImage(example, true);
}

// Closing and the timer -------------------------------------------------------------------

void MainFrame::OnClose(wxCloseEvent& event) {
    if (!SaveSettingsOnClose(event.CanVeto())) {
        event.Veto();
        return;
    }
    // The views leave their documents before the document manager is deleted.
    ReleaseViews();
    app_.DeleteDocManager();
    // Skipped so that the default handling goes on to destroy the window.
    event.Skip();
}

void MainFrame::OnTimer(wxTimerEvent& event) {
    // Ticks from other timers, or arriving once the views are gone, are passed on.
    if (event.GetId() != kPreviewTimerId || !navigator_) {
        event.Skip();
        return;
    }
    navigator_->OnTimer();
}

// A typed number reaches the documents only once the event loop is idle, after the timer's
// ticks: each keystroke counts the preview's delay again, so that a busy program renders a
// finished number once rather than every value on the way.
void MainFrame::OnTextTyped(wxCommandEvent& event) {
    if (navigator_)
        navigator_->RestartRenderDelay();
    // Skipped so the event keeps propagating to other handlers.
    event.Skip();
}

// The gauge -------------------------------------------------------------------------------

void MainFrame::ShowGauge() {
    // The fields are laid out before the gauge is shown, so the gauge appears in its place.
    statusBar_->LayoutFields();
    wxGauge* gauge = statusBar_->GetGauge();
    gauge->SetValue(0);
    gauge->Show();
}

void MainFrame::HideGauge() {
    wxGauge* gauge = statusBar_->GetGauge();
    gauge->SetValue(0);
    gauge->Hide();
}

void MainFrame::SetProgress(double fraction) {
    wxGauge* gauge = statusBar_->GetGauge();
    // For example, a range of 100 and a fraction of 0.376 give 37, since the value is truncated.
    gauge->SetValue(static_cast<int>(gauge->GetRange() * fraction));
}
