#include "app/MainFrame.h"

#include "app/FrameDropTarget.h"
#include "app/MainPanel.h"
#include "app/MainSplitterWindow.h"
#include "app/StatusBar.h"
#include "app/UnitSettings.h"
#include "app/VeltraneApp.h"
#include "app/amBatchPanel.h"
#include "app/amBatchView.h"
#include "app/amDestSizeView.h"
#include "app/amFrameView.h"
#include "app/amMethodView.h"
#include "app/amOriginalView.h"
#include "framework/Mnemonics.h"
#include "framework/qlToolBar.h"

#include <wx/accel.h>
#include <wx/gauge.h>
#include <wx/menu.h>

namespace {

constexpr int kPreviewTimerId = 6304;

// Detaches the view from its document, if any, without the toolkit deleting either.
void DetachView(wxView* view) {
    if (view == nullptr)
        return;
    if (wxDocument* document = view->GetDocument())
        document->RemoveView(view);
    view->wxView::SetDocument(nullptr);
}

void AttachView(wxView* view, wxDocument* document) {
    if (view == nullptr)
        return;
    DetachView(view);
    view->SetDocument(document);
}

} // namespace

MainFrame::MainFrame(VeltraneApp& app)
    : twImageFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN),
      app_(app) {
    splitter_ = new MainSplitterWindow(this);
    batchView_ = std::make_unique<amBatchView>(splitter_, app_);
    MainPanelViews views;
    mainPanel_ = new MainPanel(splitter_, views);
    originalView_ = std::move(views.originalView);
    destSizeView_ = std::move(views.destSizeView);
    methodView_ = std::move(views.methodView);

    RestoreSettings();
    splitter_->SplitHorizontally(mainPanel_, batchView_->GetPanel(),
                                 mainPanel_->GetSize().GetHeight());
    BindAccelerators();

    statusBar_ = new StatusBar(this);
    SetStatusBar(statusBar_);
    SetTitle(app_.GetAppName());

    const wxString taken = AssignControlMnemonics(batchView_->GetPanel(), {}, wxString(), true);
    AssignControlMnemonics(mainPanel_, {}, taken, true);

    HideGauge();
    SetDropTarget(new FrameDropTarget(app_));
    previewTimer_ = std::make_unique<wxTimer>(this, kPreviewTimerId);
    previewTimer_->Start(kPreviewTimerIntervalMs);
    frameView_ = std::make_unique<amFrameView>(*this);

    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    Bind(wxEVT_TIMER, &MainFrame::OnTimer, this, kPreviewTimerId);
}

MainFrame::~MainFrame() {
    // A window destroyed without closing (the toolkit's clean-up) still releases its views
    // before the panels they point into go.
    ReleaseViews();
    app_.OnMainFrameDestroyed();
}

qlToolBar* MainFrame::GetToolBarWindow() const {
    return dynamic_cast<qlToolBar*>(GetToolBar());
}

void MainFrame::AttachViews(wxDocument* document) {
    StopPreviewRender();
    AttachView(frameView_.get(), document);
    AttachView(originalView_.get(), document);
    AttachView(destSizeView_.get(), document);
    AttachView(methodView_.get(), document);
    AttachView(batchView_.get(), document);
}

void MainFrame::StopPreviewRender() {}

void MainFrame::RefreshPreview() {}

void MainFrame::SetAutoPreview(bool on) {
    autoPreview_ = on;
}

qlToolBar* MainFrame::ShowToolBar(bool show, int) {
    if (!show) {
        if (wxToolBar* toolBar = GetToolBar()) {
            SetToolBar(nullptr);
            toolBar->Destroy();
        }
        return nullptr;
    }
    return GetToolBarWindow();
}

void MainFrame::SetBatchLayout(bool batch) {
    if (batch) {
        batchView_->FitColumnsToWidth();
        SplitForBatch(0);
        return;
    }
    if (splitter_->IsSplit())
        splitter_->Unsplit(batchView_->GetPanel());
    batchView_->GetPanel()->Hide();
}

void MainFrame::SplitForBatch(int sash) {
    wxWindow* batchPanel = batchView_->GetPanel();
    if (sash == 0) {
        // The batch panel at the bottom with the height it needs; the splitter keeps its limits.
        const int toolBarHeight = GetToolBar() != nullptr ? GetToolBar()->GetSize().y : 0;
        sash = toolBarHeight + splitter_->GetClientSize().y - batchPanel->GetBestSize().y;
    }
    if (splitter_->IsSplit())
        splitter_->Unsplit(batchPanel);
    splitter_->SplitHorizontally(mainPanel_, batchPanel, sash);
    batchPanel->Show();
}

void MainFrame::SetTitle(const wxString& title) {
    twImageFrame::SetTitle(title);
}

void MainFrame::RestoreSettings() {
    SetAutoPreview(ReadAppSettingBool(AppSetting::AutoPreview, true));
    wxString format;
    if (ReadAppSettingString(AppSetting::OutputFormat, format, wxString()))
        lastSaveAsFormat_ = format;
    RestoreUnits();
}

void MainFrame::RestoreUnits() {
    const UnitSettings units = ReadUnitSettings();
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
    wxAcceleratorEntry entries[] = {{wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', wxID_REDO}};
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(entries)), entries));
}

bool MainFrame::SaveSettingsOnClose(bool canVeto) {
    if (canVeto) {
        const bool batchWasOpen = app_.IsBatchMode();
        if (!app_.CloseBatchAsking())
            return false;
        WriteAppSettingBool(AppSetting::BatchWasOpen, batchWasOpen);
    }
    Hide();
    if (previewTimer_) {
        previewTimer_->Stop();
        previewTimer_.reset();
    }
    StopPreviewRender();
    WriteAppSettingString(AppSetting::OutputFormat, lastSaveAsFormat_);
    StoreUnits();
    WriteAppSettingBool(AppSetting::AutoPreview, autoPreview_);
    return true;
}

void MainFrame::ReleaseViews() {
    for (wxView* view :
         std::initializer_list<wxView*>{batchView_.get(), frameView_.get(), originalView_.get(),
                                        destSizeView_.get(), methodView_.get()})
        DetachView(view);
    batchView_.reset();
    frameView_.reset();
    originalView_.reset();
    destSizeView_.reset();
    methodView_.reset();
}

void MainFrame::OnClose(wxCloseEvent& event) {
    if (!SaveSettingsOnClose(event.CanVeto())) {
        event.Veto();
        return;
    }
    ReleaseViews();
    app_.DeleteDocManager();
    event.Skip();
}

void MainFrame::OnTimer(wxTimerEvent& event) {
    event.Skip();
}

void MainFrame::ShowGauge() {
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
    gauge->SetValue(static_cast<int>(gauge->GetRange() * fraction));
}
