#pragma once

// What the batch document and the preferences need of the running application: the
// application implements it, tests supply their own.

#include <memory>
#include <wx/string.h>

class FileSys;
class Filter;
class FilterDoc;

class BatchHost {
public:
    virtual ~BatchHost() = default;

    // A new image document, as opening an image makes one; the caller owns it.
    virtual std::unique_ptr<FilterDoc> CreateImageDocument() = 0;
    // A copy of the method settings shown in the method panel.
    virtual std::unique_ptr<Filter> CreateCurrentMethodSettings() = 0;
    // The batch list shows a new item; without a batch list nothing happens.
    virtual void AddListRow(FilterDoc& item, bool select) = 0;
    // The batch's name or modified state changed: the main window's title follows.
    virtual void UpdateTitle() = 0;
    virtual void AddRecentBatch(const wxString& path) = 0;
    // Tells the user that the file cannot be opened.
    virtual void ReportCannotOpenFile(const wxString& path) = 0;
    // The index of the method selected in the method panel; -1 when none is.
    virtual int GetSelectedMethodIndex() = 0;
    // The method panel offers the presets that are enabled now.
    virtual void RefreshPresetLists() = 0;
    // The application's file system.
    virtual FileSys& GetFileSys() = 0;

    // The Batch menu's commands that change the current batch or run it.
    virtual void NewBatch() = 0;
    virtual void ShowOpenBatchDialog() = 0;
    virtual void CloseBatch() = 0;
    virtual void RunBatch() = 0;
    // Stops the preview's render and waits for it, before a document it may show goes.
    virtual void ResetNavigator() = 0;
    // Every save brackets its work with these two: the first stops the preview's render
    // once (later calls do nothing until the second), the second refreshes the preview.
    virtual void ResetNavigatorOnce() = 0;
    virtual void RestoreNavigator() = 0;
    // The main window's status text.
    virtual void SetStatusText(const wxString& text) = 0;
};
