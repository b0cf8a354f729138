#pragma once

// The document view that puts the navigator core on screen: a navigation window with the
// thumbnail and the frame of the visible part, the zoomed preview with its scroll bars, a
// status text and a zoom choice. It supplies the core's clock, render thread, sleeping and
// showing of images. A product derives from it for the image commands and the preview job.

#include "framework/ImageRectF.h"
#include "framework/IxaImageNavigator.h"

#include <memory>
#include <wx/docview.h>
#include <wx/gdicmn.h>
#include <wx/weakref.h>

class PreviewWindow;
class twToolWindow;
class wxBoxSizer;
class wxPanel;
class wxStaticText;
class wxWindow;

class wxImageNavigator : public wxView, public IxaImageNavigator {
public:
    class NavigationWindow;
    class ScrollBar;
    class ComboBoxPreviewZoom;
    class MyThread;

    // The tools of the preview.
    static constexpr int kSelectionTool = 0;
    static constexpr int kNavigationTool = 1;

    wxImageNavigator(wxWindow* parent, const wxSize& navigationSize);
    ~wxImageNavigator() override;

    // The panel with the preview, its scroll bars, the status text and the zoom choice, and
    // the sizer that holds it; the caller places both.
    wxPanel* GetPanel() const { return panel_; }
    wxBoxSizer* GetTopSizer() const { return topSizer_; }
    NavigationWindow* GetNavigationWindow() const { return navigationWindow_; }
    PreviewWindow* GetPreviewWindow() const { return previewWindow_; }
    ScrollBar* GetHorizontalScrollBar() const { return horizontalBar_; }
    ScrollBar* GetVerticalScrollBar() const { return verticalBar_; }
    ComboBoxPreviewZoom* GetZoomChoice() const { return zoomChoice_; }
    wxStaticText* GetStatusText() const { return statusText_; }
    void SetNavigationToolTip(const wxString& text);
    void SetZoomToolTip(const wxString& text);

    // The strip of tools above the preview, made on the parent window the first time.
    void ShowToolWindow(bool show);
    twToolWindow* GetToolWindow() const { return toolWindow_; }
    // Enables the tool window's buttons as the image and the selection allow.
    void RefreshToolWindow();

    void SetTool(int tool);
    int GetTool() const { return tool_; }

    // The preview's texts shown on the status line.
    virtual void SetStatusText(const wxString& text);

    // The crop selection, in source pixels; an invalid rectangle removes it.
    ImageRectF GetSelection() const;
    bool HasSelection() const;
    void SetSelection(const ImageRectF& rect);
    // Removes the selection and updates the crop button.
    void ResetSelection();
    // Stops the selection's animation.
    void ClearSelection();

    // Enables the crop button exactly while a selection exists.
    virtual void UpdateCropButton();
    // Products override these; here they do nothing.
    virtual void Crop() {}
    virtual void FlipHorizontal() {}
    virtual void FlipVertical() {}
    virtual void RotateLeft() {}
    virtual void RotateRight() {}
    virtual void ResetImage() {}
    // Receives every update of the view with the hint untouched.
    virtual void OnPreviewUpdate(wxView* sender, wxObject* hint);
    // The preview job lives from just before its render thread starts until it is joined.
    virtual void CreatePreviewJob() {}
    virtual void DeletePreviewJob() {}

    // Passed to every render: draw the quick version even when the region is unchanged.
    bool quickDraw = true;

    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;

    uint32_t GetTimeMs() override;
    std::unique_ptr<NavigatorRenderThread> CreateRenderThread() override;
    bool IsThreadRunning(const NavigatorRenderThread* thread) override;
    void SleepMs(uint32_t milliseconds) override;
    void DestroyRenderThread(std::unique_ptr<NavigatorRenderThread> thread) override;
    // Joins the thread directly; the process-wide stopping flag stays untouched.
    void StopRender() override;
    void ShowNavigationImage(const IxaImage& image) override;
    void ShowViewImage(const IxaImage& image) override;
    void UpdateScrollBars() override;

protected:
    void QueueRenderedRows(uint32_t generation) override;

private:
    twToolWindow* toolWindow_ = nullptr;
    wxBoxSizer* topSizer_ = nullptr;
    wxWindow* parent_ = nullptr;
    NavigationWindow* navigationWindow_ = nullptr;
    wxPanel* panel_ = nullptr;
    PreviewWindow* previewWindow_ = nullptr;
    ScrollBar* horizontalBar_ = nullptr;
    ScrollBar* verticalBar_ = nullptr;
    wxStaticText* statusText_ = nullptr;
    ComboBoxPreviewZoom* zoomChoice_ = nullptr;
    int tool_ = kNavigationTool;
    // The windows this view made; they go with it unless their parent went first.
    wxWeakRef<wxWindow> ownNavigationWindow_;
    wxWeakRef<wxWindow> ownPanel_;
    wxWeakRef<wxWindow> ownToolWindow_;
    // Reports of rendered rows still queued when the view goes find it gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};
