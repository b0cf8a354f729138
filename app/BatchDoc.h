#pragma once

// The document the main window's views are attached to. In image mode it is a placeholder
// that holds only the open image; in batch mode it holds the batch's items, each an image
// document with its own size and method settings, the batch's output settings, and possibly
// an open image that is not an item. Its saved form is the batch file. It owns its items and
// its current image.

#include "document/FilterDoc.h"
#include "document/amFilterDocSelection.h"
#include "imagelib/PtrList.h"

#include <memory>
#include <wx/string.h>

class BatchHost;
struct BatchFileContents;

// The user's answer about an open image that is not an item, before the batch is given up.
enum class CurrentImageAnswer {
    Cancelled, // the batch is to stay as it is
    Settled,   // nothing to ask, or the image is now an item
    Declined,  // the image is not wanted in the batch: it goes with the batch
};

class BatchDoc : public amFilterDocSelection {
public:
    // hasView: the batch is shown in a batch list.
    BatchDoc(BatchHost& host, bool hasView);
    ~BatchDoc() override;

    // A real batch rather than image mode's placeholder.
    bool IsBatch() const { return isBatch_; }
    void SetIsBatch(bool isBatch) { isBatch_ = isBatch; }
    bool HasView() const { return hasView_; }
    // The running application, as the batch reaches it.
    BatchHost& GetHost() const { return host_; }

    DynList<FilterDoc>& GetItems() { return items_; }
    int GetItemCount() const { return items_.GetCount(); }

    FilterDoc* GetCurrentImage() const { return currentImage_.get(); }
    // The open image that is not an item; a previous one is deleted.
    void SetCurrentImage(std::unique_ptr<FilterDoc> document);
    // Gives the current image to the caller; the batch then has none.
    std::unique_ptr<FilterDoc> TakeCurrentImage();
    // Makes the current image an item, shown selected in the list; none without one.
    FilterDoc* AddCurrentImage();
    // Opens the image's description and appends it as an item with 100 % of its pixel width
    // and the method settings shown; false, and the batch unchanged, when it cannot be opened,
    // with the reason its reader gave put into the reason when asked.
    bool AddImageFile(const wxString& path, wxString* reason = nullptr);
    // Takes the document as the last item and marks the batch modified.
    void AppendItem(std::unique_ptr<FilterDoc> document);

    // In batch mode with an open image that is not an item: asks whether it joins the batch,
    // and Yes adds it at once. A declined image stays until the caller gives the batch up,
    // so that a later Cancel leaves everything as it was.
    CurrentImageAnswer OfferToAddCurrentImage();
    // Asks whether a modified batch is saved; false for Cancel, or when Yes did not save it.
    bool AskSaveChanges();

    const wxString& GetOutputFolder() const { return outputFolder_; }
    void SetOutputFolder(const wxString& folder) { outputFolder_ = folder; }
    bool GetCreateSubfolders() const { return createSubfolders_; }
    void SetCreateSubfolders(bool create) { createSubfolders_ = create; }
    // An empty format is first taken from the format used last.
    const wxString& GetOutputFormat();
    // A new format marks the batch modified and becomes the format used last.
    void SetOutputFormat(const wxString& format);
    FileExistsAction GetFileExistsAction() const { return fileExistsAction_; }
    void SetFileExistsAction(FileExistsAction action) { fileExistsAction_ = action; }

    // Reads again every item, and then the current image, whose file is that file: a save
    // has just replaced it.
    void RefreshItemsUsingFile(const wxString& fileName);

    // The batch file. Problems are logged (the version checks are shown at once); a batch
    // that could not be read keeps the items read so far and is for the caller to discard.
    bool WriteBatchFile(const wxString& path);
    bool ReadBatchFile(const wxString& path);

    // The selection: the current image alone while there is one, else the selected items.
    int GetCount() const override;
    DynList<FilterDoc>* GetDocuments() const override;

    // Toolkit behaviour: the application asks about unsaved batches itself, sets the window's
    // title itself, and saves through the batch file.
    bool OnSaveModified() override { return true; }
    void Modify(bool modified) override;
    // Asks for a file name ("amb" is added when missing); false when the user cancels or the
    // save fails.
    bool SaveAs() override;
    bool DoSaveDocument(const wxString& path) override;
    // A batch with a file is known by the file's name rather than as "Untitled".
    void OnChangeFilename(bool notifyViews) override;

private:
    // The batch's file name, or its title before it has one.
    wxString NameForQuestions() const;
    void TakeItem(std::unique_ptr<FilterDoc> document);
    BatchFileContents CollectContents();
    // False when the user stopped reading.
    bool ReadItems(const BatchFileContents& contents);
    void ApplySettings(const BatchFileContents& contents);
    // An item whose line was not accepted, or whose file is missing or does not open, with the
    // file its line names (empty when none) and what is wrong.
    void ReportLeftOutItem(unsigned index, const wxString& file, const wxString& problem);

    BatchHost& host_;
    bool isBatch_ = false;
    bool hasView_;
    std::unique_ptr<FilterDoc> currentImage_;
    wxString outputFolder_;
    bool createSubfolders_ = false;
    wxString outputFormat_;
    FileExistsAction fileExistsAction_ = kFileExistsSkip;
    DynList<FilterDoc> items_;
    // Holds the current image alone for GetDocuments; never deletes it.
    mutable DynList<FilterDoc> currentImageSelection_;
};

// Reloads the document's image when its file's full path is the file name's, compared as
// texts.
void ReloadIfSameFile(FilterDoc& document, const wxString& fileName);
