#pragma once

// The program's only top-level window: menus and toolbar, a status bar with the preview's
// progress gauge, a splitter with the main panel above and the batch panel below, the six
// views that show the current batch, a drop target for image files and the timer that drives
// the preview. It stores the window's settings when it closes.

#include "app/CurrentBatchWindow.h"
#include "app/MainMenuRules.h"
#include "app/PreviewGauge.h"
#include "framework/twImageFrame.h"

#include <memory>
#include <wx/timer.h>

class MainPanel;
class MainSplitterWindow;
class StatusBar;
class VeltraneApp;
class amBatchView;
class amDestSizeView;
class amFrameView;
class amImageNavigator;
class amMethodView;
class amOriginalView;
class qlToolBar;
class wxMenu;
class wxMenuEvent;
class wxUpdateUIEvent;
class wxView;

constexpr int kPreviewTimerIntervalMs = 100;

class MainFrame : public twImageFrame, public PreviewGauge, public CurrentBatchWindow {
public:
    explicit MainFrame(VeltraneApp& app);
    ~MainFrame() override;

    // The views; null once the window closed.
    amImageNavigator* GetNavigator() const { return navigator_.get(); }
    amOriginalView* GetOriginalView() const { return originalView_.get(); }
    amDestSizeView* GetDestSizeView() const { return destSizeView_.get(); }
    amMethodView* GetMethodView() const { return methodView_.get(); }
    amBatchView* GetBatchView() const { return batchView_.get(); }
    amFrameView* GetFrameView() const { return frameView_.get(); }

    MainPanel* GetMainPanel() const { return mainPanel_; }
    MainSplitterWindow* GetSplitter() const { return splitter_; }
    StatusBar* GetStatusBarWindow() const { return statusBar_; }
    wxMenu* GetFileMenu() const { return fileMenu_; }
    wxMenu* GetRecentBatchesMenu() const { return recentBatchesMenu_; }
    wxMenu* GetEditMenu() const { return editMenu_; }
    wxMenu* GetOptionsMenu() const { return optionsMenu_; }
    wxMenu* GetViewMenu() const { return viewMenu_; }
    qlToolBar* GetToolBarWindow() const;

    // CurrentBatchWindow.
    CurrentBatchViews GetBatchViews() override;
    wxWindow* GetWindow() override { return this; }
    // Stops the preview's render and waits for it; nothing without a preview.
    void StopPreviewRender() override;
    void UpdateTitle() override;
    // Renders the preview again after a save stopped it.
    void RefreshPreview();

    // Auto Preview: the preview renders on its own after a change, and Preview is off.
    void SetAutoPreview(bool on);
    // View > Auto Preview is checked; without the item it counts as checked.
    bool IsAutoPreview() const;
    // The toolbar of that icon size, made when missing; without show, none.
    qlToolBar* ShowToolBar(bool show, int iconSize);
    // Batch mode shows the batch panel below the main panel; image mode hides it.
    void SetBatchLayout(bool batch) override;
    // sash 0: the batch panel gets the height it needs at the bottom.
    void SplitForBatch(int sash);
    void SetTitle(const wxString& title) override;

    // The format of the last Save As, an encoder's extension.
    const wxString& GetLastSaveAsFormat() const { return lastSaveAsFormat_; }
    void SetLastSaveAsFormat(const wxString& format) { lastSaveAsFormat_ = format; }

    // Writes the window's settings; with canVeto, the batch may first be kept open by the
    // user, which answers false.
    bool SaveSettingsOnClose(bool canVeto);

    // What decides which commands are enabled now.
    MainMenuState GetMenuState() const;
    // Sets the enabled states of every menu item the rules govern, so that an accelerator
    // finds them current without the menu having been opened.
    void RefreshCommandStates();

    // PreviewGauge.
    void ShowGauge() override;
    void HideGauge() override;
    void SetProgress(double fraction) override;

private:
    // The panels shown, the batch panel's too in batch mode, keep every control whole; the side
    // panel scrolls, and the preview may be small.
    void FitMinimumSize();
    void CreateMenus();
    void RestoreSettings();
    void RestoreUnits();
    void StoreUnits();
    void BindAccelerators();
    void AssignMnemonics();
    void BindEvents();
    // Detaches every view, then deletes them in the order that leaves none pointing at
    // another that is gone.
    void ReleaseViews();

    // The commands; each checks again that it may run, as an accelerator reaches it without
    // the menu's enabling.
    void OnOpen(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnTextTyped(wxCommandEvent& event);

    // Edit menu commands of the one selected image.
    bool RunEditCommand(int id);
    // File menu commands of the recent batches.
    bool RunRecentBatchCommand(int id);
    void OpenExampleImage();

    VeltraneApp& app_;
    std::unique_ptr<amImageNavigator> navigator_;
    std::unique_ptr<amOriginalView> originalView_;
    std::unique_ptr<amDestSizeView> destSizeView_;
    std::unique_ptr<amMethodView> methodView_;
    std::unique_ptr<amBatchView> batchView_;
    std::unique_ptr<amFrameView> frameView_;
    std::unique_ptr<wxTimer> previewTimer_;
    MainPanel* mainPanel_ = nullptr;
    wxString lastSaveAsFormat_;
    MainSplitterWindow* splitter_ = nullptr;
    StatusBar* statusBar_ = nullptr;
    wxMenu* fileMenu_ = nullptr;
    wxMenu* recentBatchesMenu_ = nullptr;
    wxMenu* editMenu_ = nullptr;
    wxMenu* optionsMenu_ = nullptr;
    wxMenu* viewMenu_ = nullptr;
    wxMenu* batchMenu_ = nullptr;
    int toolbarSize_ = 0;
    // The state the menus were last enabled for.
    MainMenuState shownState_;
    bool commandStatesShown_ = false;
};
