/*
 * Puts the navigator core on screen and answers its calls for time, sleeping, render threads,
 * scroll bars and images. The constructor makes a navigation window on the parent, plus a panel
 * holding the preview, both scroll bars, a status text and a zoom choice. A render runs from
 * CreateRenderThread, which creates the preview job before starting a low-priority thread, to
 * DestroyRenderThread, which joins the thread and only then deletes the job. The windows this view
 * made are held by weak references, so the destructor destroys only those still alive. Reports of
 * rendered rows are posted through CallAfter and checked against alive_.
 */
#include "framework/wxImageNavigator.h"

#include "framework/ComboBoxPreviewZoom.h"
#include "framework/NavigationWindow.h"
#include "framework/PreviewWindow.h"
#include "framework/ScrollBar.h"
#include "framework/twSelectionRectView.h"
#include "framework/twToolWindow.h"
#include "platform/PlatformThread.h"
#include "platform/PlatformTime.h"

#include <cmath>
#include <wx/bmpbuttn.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {
// The preview renders only with time nobody else wants.
constexpr int kRenderNiceValue = 19;
constexpr int kStatusBorder = 4;
constexpr int kToolWindowBorder = 4;
} // namespace

// The render thread: runs the navigator's render once.
class wxImageNavigator::MyThread : public NavigatorRenderThread {
public:
    explicit MyThread(wxImageNavigator& navigator) : navigator_(navigator) {}

    // The thread runs Render once and reads quickDraw when it runs, not when it is started; false
    // means no thread started.
    bool Start() {
        return thread_.Start([this] { navigator_.Render(navigator_.quickDraw); }, kRenderNiceValue);
    }
    // A thread never started counts as not running, as does one that has ended.
    bool IsRunning() const { return thread_.IsStarted() && !thread_.HasEnded(); }
    void Join() { thread_.WaitForEnd(0); }

private:
    wxImageNavigator& navigator_;
    PlatformThread thread_;
};

wxImageNavigator::wxImageNavigator(wxWindow* parent, const wxSize& navigationSize)
    : parent_(parent) {
    navigationWindow_ = new NavigationWindow(parent, *this, navigationSize);
    // If the parent destroys this window first, the weak reference becomes null and the destructor
    // leaves it alone.
    ownNavigationWindow_ = navigationWindow_;

    panel_ = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                         wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    ownPanel_ = panel_;
    previewWindow_ = new PreviewWindow(panel_, *this);
    verticalBar_ = new ScrollBar(panel_, *this, wxSB_VERTICAL);
    horizontalBar_ = new ScrollBar(panel_, *this, wxSB_HORIZONTAL);
    statusText_ = new wxStaticText(panel_, wxID_ANY, wxEmptyString);
    zoomChoice_ = new ComboBoxPreviewZoom(panel_, *this);

    auto* previewRow = new wxBoxSizer(wxHORIZONTAL);
    previewRow->Add(previewWindow_, 1, wxEXPAND);
    previewRow->Add(verticalBar_, 0, wxEXPAND);
    auto* scrollRow = new wxBoxSizer(wxHORIZONTAL);
    scrollRow->Add(horizontalBar_, 1, wxEXPAND);
    // An empty square one vertical-bar wide ends the horizontal row, so the horizontal bar stops
    // where the vertical bar begins and the corner stays blank.
    const int barWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, panel_);
    scrollRow->Add(barWidth, barWidth);
    auto* statusRow = new wxBoxSizer(wxHORIZONTAL);
    statusRow->Add(statusText_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kStatusBorder);
    statusRow->Add(zoomChoice_, 0, wxRIGHT, kStatusBorder);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    panelSizer->Add(previewRow, 1, wxEXPAND);
    panelSizer->Add(scrollRow, 0, wxEXPAND);
    panelSizer->Add(statusRow, 0, wxEXPAND);
    panel_->SetSizer(panelSizer);

    // Here topSizer_ holds only the panel; ShowToolWindow inserts the tool window at index 0,
    // above it.
    topSizer_ = new wxBoxSizer(wxVERTICAL);
    topSizer_->Add(panel_, 1, wxEXPAND);

    const wxSize navigationClient = navigationWindow_->GetClientSize();
    // Negative client sizes are clamped to 0 first; cast to unsigned they would wrap to huge
    // values.
    SetNavigationSize(static_cast<unsigned>(std::max(navigationClient.x, 0)),
                      static_cast<unsigned>(std::max(navigationClient.y, 0)));
    // The navigation tool also turns the preview's selection mode off.
    SetTool(kNavigationTool);
}

wxImageNavigator::~wxImageNavigator() {
    // The render thread is joined first, since it calls back into this view. Releasing alive_ then
    // makes any row report still queued find it expired and do nothing.
    StopRender();
    alive_.reset();
    // Each window is destroyed only while its weak reference still holds it; one that went with
    // its parent is skipped.
    if (ownNavigationWindow_ != nullptr) {
        navigationWindow_->ShowImage(nullptr);
        ownNavigationWindow_->Destroy();
    }
    if (ownToolWindow_ != nullptr)
        ownToolWindow_->Destroy();
    if (ownPanel_ != nullptr) {
        ClearSelection();
        previewWindow_->ShowImage(nullptr);
        ownPanel_->Destroy();
    }
}

void wxImageNavigator::SetNavigationToolTip(const wxString& text) {
    navigationWindow_->SetToolTip(text);
}

void wxImageNavigator::SetZoomToolTip(const wxString& text) {
    zoomChoice_->SetToolTip(text);
}

void wxImageNavigator::SetStatusText(const wxString& text) {
    statusText_->SetLabel(text);
}

ImageRectF wxImageNavigator::GetSelection() const {
    const twSelectionRectView* selection = previewWindow_->FindSelectionView();
    // Without a selection view, a default rectangle in pixel units stands for no selection.
    return selection != nullptr ? selection->GetSelection() : ImageRectF(ImageRectF::kPixels);
}

bool wxImageNavigator::HasSelection() const {
    const twSelectionRectView* selection = previewWindow_->FindSelectionView();
    return selection != nullptr && selection->HasValidSelection();
}

void wxImageNavigator::SetSelection(const ImageRectF& rect) {
    previewWindow_->GetSelectionView().SetSelection(rect);
}

void wxImageNavigator::ResetSelection() {
    if (twSelectionRectView* selection = previewWindow_->FindSelectionView())
        selection->SetSelection(ImageRectF(ImageRectF::kPixels));
    // The selection has just changed, so the crop button's state is recomputed.
    UpdateCropButton();
}

void wxImageNavigator::ClearSelection() {
    // The rectangle itself stays; only its animation stops.
    if (twSelectionRectView* selection = previewWindow_->FindSelectionView())
        selection->StopAnimation();
}

void wxImageNavigator::SetTool(int tool) {
    tool_ = tool;
    // Only kSelectionTool puts the preview in selection mode; any other value turns it off.
    previewWindow_->SetSelectionMode(tool == kSelectionTool);
    if (toolWindow_ != nullptr)
        toolWindow_->SetTool(tool);
}

void wxImageNavigator::ShowToolWindow(bool show) {
    // Hiding destroys the window if it still exists; the next show builds a new one, which takes
    // the current tool and button states.
    if (!show) {
        if (ownToolWindow_ != nullptr)
            ownToolWindow_->Destroy();
        toolWindow_ = nullptr;
        topSizer_->Layout();
        return;
    }
    // Showing while a window exists changes nothing.
    if (toolWindow_ != nullptr)
        return;
    toolWindow_ = new twToolWindow(parent_, *this);
    ownToolWindow_ = toolWindow_;
    // Index 0 places the strip above the panel, with kToolWindowBorder above and below it.
    topSizer_->Insert(0, toolWindow_, 0, wxTOP | wxBOTTOM, kToolWindowBorder);
    toolWindow_->SetTool(tool_);
    RefreshToolWindow();
    topSizer_->Layout();
}

void wxImageNavigator::RefreshToolWindow() {
    if (toolWindow_ == nullptr)
        return;
    UpdateCropButton();
    // The flip and rotate buttons are enabled only while HasSizes reports an image; the crop
    // button follows the selection.
    const bool imageShown = HasSizes();
    toolWindow_->GetFlipHorizontalButton()->Enable(imageShown);
    toolWindow_->GetFlipVerticalButton()->Enable(imageShown);
    toolWindow_->GetRotateLeftButton()->Enable(imageShown);
    toolWindow_->GetRotateRightButton()->Enable(imageShown);
}

void wxImageNavigator::UpdateCropButton() {
    if (toolWindow_ != nullptr)
        toolWindow_->GetCropButton()->Enable(HasSelection());
}

void wxImageNavigator::OnDraw(wxDC*) {}

void wxImageNavigator::OnUpdate(wxView* sender, wxObject* hint) {
    // The product's hook runs first, so the button states reflect whatever it changed.
    OnPreviewUpdate(sender, hint);
    RefreshToolWindow();
}

void wxImageNavigator::OnPreviewUpdate(wxView*, wxObject*) {}

uint32_t wxImageNavigator::GetTimeMs() {
    return MonotonicMilliseconds();
}

std::unique_ptr<NavigatorRenderThread> wxImageNavigator::CreateRenderThread() {
    CreatePreviewJob();
    auto thread = std::make_unique<MyThread>(*this);
    // If Start fails, the job is deleted again and the core gets null, so a job is not left
    // without a thread to join.
    if (!thread->Start()) {
        DeletePreviewJob();
        return nullptr;
    }
    return thread;
}

bool wxImageNavigator::IsThreadRunning(const NavigatorRenderThread* thread) {
    // The downcast holds because this class's CreateRenderThread only makes MyThread objects.
    return thread != nullptr && static_cast<const MyThread*>(thread)->IsRunning();
}

void wxImageNavigator::SleepMs(uint32_t milliseconds) {
    SleepMilliseconds(milliseconds);
}

void wxImageNavigator::DestroyRenderThread(std::unique_ptr<NavigatorRenderThread> thread) {
    if (thread == nullptr)
        return;
    // The thread is joined before it is freed. The preview job is deleted last, since the render
    // may use it until it ends.
    static_cast<MyThread*>(thread.get())->Join();
    thread.reset();
    DeletePreviewJob();
}

void wxImageNavigator::StopRender() {
    // Takes the thread away from the core, joins it here, and then tells the core the render has
    // stopped.
    DestroyRenderThread(DetachRenderThread());
    MarkRenderStopped();
}

void wxImageNavigator::ShowNavigationImage(const IxaImage& image) {
    navigationWindow_->ShowImage(&image);
}

void wxImageNavigator::ShowViewImage(const IxaImage& image) {
    previewWindow_->ShowImage(&image);
}

void wxImageNavigator::UpdateScrollBars() {
    // Scroll units are zoomed pixels. A 2000-pixel-wide image at zoom 0.5 gives a range of 1000;
    // with visible.x at 0.25 the position is 250, and both the thumb and the page are one view
    // width.
    const IxaRectF visible = GetVisibleRect(kSpaceNormalised);
    const double zoomedWidth = GetImageWidth() * GetZoom();
    const double zoomedHeight = GetImageHeight() * GetZoom();
    const auto toInt = [](double value) { return static_cast<int>(std::lround(value)); };
    const int viewWidth = static_cast<int>(GetViewWidth());
    const int viewHeight = static_cast<int>(GetViewHeight());
    horizontalBar_->SetScrollbar(toInt(zoomedWidth * visible.x), viewWidth, toInt(zoomedWidth),
                                 viewWidth);
    verticalBar_->SetScrollbar(toInt(zoomedHeight * visible.y), viewHeight, toInt(zoomedHeight),
                               viewHeight);
    horizontalBar_->Refresh();
    verticalBar_->Refresh();
}

void wxImageNavigator::QueueRenderedRows(uint32_t generation) {
    // The lambda holds only a weak copy. Once the destructor releases alive_, lock() returns null
    // and the queued call skips ShowReportedRows instead of touching a destroyed view.
    std::weak_ptr<char> alive = alive_;
    CallAfter([this, alive, generation] {
        if (alive.lock() != nullptr)
            ShowReportedRows(generation);
    });
}
