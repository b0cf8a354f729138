/*
 * A BatchHost for tests that creates plain FilterDoc objects and builds method settings for
 * whatever index selectedMethod holds. It records every other call in public fields instead of
 * acting on it. Tests set selectedMethod and fileSys before use, then read rows, counters, paths,
 * commands and status text to see what the batch code asked of the host.
 */
#pragma once

// The application's side of the batch document and the preferences, as the tests see it:
// plain image documents, new settings of the default method, and a record of every call.

#include "app/BatchHost.h"
#include "document/FilterDoc.h"
#include "imagelib/FileSys.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"

#include <memory>
#include <vector>

class TestBatchHost : public BatchHost {
public:
    struct ListRow {
        // Not owned: it points at the document the caller passed, which must outlive the row.
        FilterDoc* item;
        bool selected;
    };

    std::unique_ptr<FilterDoc> CreateImageDocument() override {
        return std::make_unique<FilterDoc>();
    }
    std::unique_ptr<Filter> CreateCurrentMethodSettings() override {
        return CreateResizeMethodSettings(selectedMethod);
    }
    void AddListRow(FilterDoc& item, bool select) override { rows.push_back({&item, select}); }
    void UpdateTitle() override { ++titleUpdates; }
    void AddRecentBatch(const wxString& path) override { recentBatches.push_back(path); }
    void ReportCannotOpenFile(const wxString& path) override { cannotOpen.push_back(path); }
    int GetSelectedMethodIndex() override { return selectedMethod; }
    void RefreshPresetLists() override { ++presetRefreshes; }
    // Falls back to the disk file system created with the host whenever no replacement is set. The
    // replacement is not owned.
    FileSys& GetFileSys() override { return fileSys != nullptr ? *fileSys : *diskFileSys; }
    // Each command only appends its name, so a test can check both which commands ran and in what
    // order.
    void NewBatch() override { commands.push_back("new"); }
    void ShowOpenBatchDialog() override { commands.push_back("open"); }
    void CloseBatch() override { commands.push_back("close"); }
    void RunBatch() override { commands.push_back("run"); }
    void ResetNavigator() override { commands.push_back("reset navigator"); }
    void ResetNavigatorOnce() override { commands.push_back("reset navigator once"); }
    void RestoreNavigator() override { commands.push_back("restore navigator"); }
    void SetStatusText(const wxString& text) override { statusText = text; }

    int selectedMethod = -1;
    // Replaces the disk while set.
    FileSys* fileSys = nullptr;

    std::vector<ListRow> rows;
    int titleUpdates = 0;
    std::vector<wxString> recentBatches;
    std::vector<wxString> cannotOpen;
    int presetRefreshes = 0;
    std::vector<wxString> commands;
    wxString statusText;

private:
    std::unique_ptr<FileSys> diskFileSys = CreateDiskFileSys();
};
