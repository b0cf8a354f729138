#pragma once

// Adding images to the batch: chosen files, every file of a folder, or dropped files. Each
// file is tried; those that open as images become items, the others are reported.

#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

class amBatchView;

struct ImageAddition {
    wxString path;
    bool added = false;
    // Why a file was not added, as its reader said; empty when it did not say.
    wxString reason;
};
using ImageAdditionList = std::vector<ImageAddition>;

// The file's path, for a rejected file followed by its reason in brackets, on one line.
wxString DescribeAddition(const ImageAddition& result);

// Batch > Add Images...: the images chosen in the open dialog.
void AddImages(amBatchView& view);
// Batch > Add Folder...: every file of a chosen folder, its subfolders too when asked.
void AddFolder(amBatchView& view);
// Tries the files, reports the result and selects the new rows.
void AddFiles(amBatchView& view, const wxArrayString& paths);
// Says what was added and what not, and selects the rows that came after the first rowsBefore.
void ReportAddition(amBatchView& view, int rowsBefore, const ImageAdditionList& results);
// Tries each file in order with the messages of failed opens held back; the number added.
unsigned AddImageFiles(amBatchView& view, const wxArrayString& paths, ImageAdditionList& results);
