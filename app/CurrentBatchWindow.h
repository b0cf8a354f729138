#pragma once

// What the current batch needs of the main window: the views that show the batch, the batch
// list, the preview's render, the layout of image and batch mode and the title. The main
// window implements it; tests supply a frame of their own.

class amBatchView;
class wxView;
class wxWindow;

// The views in the order they are given a new batch. A view the window does not have (yet)
// is null.
struct CurrentBatchViews {
    wxView* navigator = nullptr;
    wxView* frameView = nullptr;
    wxView* originalView = nullptr;
    wxView* destSizeView = nullptr;
    wxView* methodView = nullptr;
    amBatchView* batchView = nullptr;
};

class CurrentBatchWindow {
public:
    virtual ~CurrentBatchWindow() = default;

    virtual CurrentBatchViews GetBatchViews() = 0;
    // The parent of the batch's dialogs.
    virtual wxWindow* GetWindow() = 0;
    // Stops the preview's render and waits for it, before the document it shows goes.
    virtual void StopPreviewRender() = 0;
    // True shows the batch list below the preview; false hides it.
    virtual void SetBatchLayout(bool batch) = 0;
    virtual void UpdateTitle() = 0;
};
