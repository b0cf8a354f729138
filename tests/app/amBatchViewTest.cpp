/*
 * Tests the batch view against a BatchDoc and a ListBatchHost whose status text and command list
 * the tests read back. Each test writes its own image and text files with numbered names, adds
 * them through the view, and answers any modal dialog with an expectation class that notes what
 * the dialog showed. The cases cover adding files, folders and drops, clicking a row while an
 * image outside the batch is open, the batch menu's enabled states, removal, and which columns a
 * method change rewrites. SetUp links document, view and host in order, and TearDown takes them
 * down in reverse.
 */
#include "app/amBatchView.h"

#include "ExpectFolderChoice.h"
#include "ListBatchHost.h"
#include "PanelWindowTest.h"
#include "TestBatchHost.h"
#include "app/BatchAddition.h"
#include "app/BatchAdditionResultsDialog.h"
#include "app/BatchDoc.h"
#include "app/BatchDropTarget.h"
#include "app/BatchListCtrl.h"
#include "app/amBatchPanel.h"
#include "document/ResampleJobMain.h"
#include "document/amUpdateViewHint.h"
#include "framework/Translations.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"

#include <filesystem>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

namespace {

// The list's column order, as the tests index it.
enum Column { kFileName = 0, kInputSize, kInformation, kMethod, kOutputSize };

// The results dialog, answered with OK; keeps what its lists showed.
class ExpectResults : public wxExpectModalBase<BatchAdditionResultsDialog, ExpectResults> {
public:
    ExpectResults(unsigned* added, wxArrayString* rejected, bool* rejectedShown)
        : added_(added), rejected_(rejected), rejectedShown_(rejectedShown) {}

protected:
    // The lists are read while the dialog is still open; OnInvoked is const, so the results go
    // through the caller's pointers, and OK closes it.
    int OnInvoked(BatchAdditionResultsDialog* dialog) const override {
        *added_ = dialog->GetAddedList()->GetCount();
        *rejected_ = dialog->GetRejectedList()->GetStrings();
        *rejectedShown_ = dialog->GetRejectedList()->IsShown();
        return wxID_OK;
    }

private:
    unsigned* added_;
    wxArrayString* rejected_;
    bool* rejectedShown_;
};

// Whether the window, or a control inside it, is shown with the text. The windows a window owns
// (the scanning note over the main window) are among its children, but are counted on their own.
bool Shows(const wxWindow* window, const wxString& text) {
    // A hidden window hides everything in it, so its children are not searched; the label match is
    // a substring match.
    if (!window->IsShown())
        return false;
    if (window->GetLabel().Contains(text))
        return true;
    for (const wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel() && Shows(child, text))
            return true;
    return false;
}

// The top-level windows shown with the text.
int ShownWindowsShowing(const wxString& text) {
    int count = 0;
    // Each top-level window counts at most once, however many of its controls show the text.
    for (const wxWindow* window : wxTopLevelWindows)
        count += Shows(window, text) ? 1 : 0;
    return count;
}

// Answers the results dialog or the warning, whichever the addition shows, with OK, and counts
// the scanning notes on the screen at that moment.
template <class Dialog>
class CountScanningNotes : public wxExpectModalBase<Dialog, CountScanningNotes<Dialog>> {
public:
    explicit CountScanningNotes(int& notes) : notes_(&notes) {}

protected:
    // Runs while the dialog is modal, so a count of 0 means the scanning note was gone before the
    // dialog appeared.
    int OnInvoked(Dialog*) const override {
        *notes_ = ShownWindowsShowing("Scanning selected folder for images...");
        return wxID_OK;
    }

private:
    int* notes_;
};

class amBatchViewTest : public PanelWindowTest {
protected:
    void SetUp() override {
        PanelWindowTest::SetUp();
        // The document takes the host, and the view is created before the host is pointed at it
        // and before it is given the document; the size event lays the frame out with the new
        // view.
        batch = std::make_unique<BatchDoc>(host, true);
        batch->SetIsBatch(true);
        view = std::make_unique<amBatchView>(frame, host);
        host.view = view.get();
        view->SetDocument(batch.get());
        frame->SendSizeEvent();
    }
    void TearDown() override {
        // Reverse of SetUp: the host lets go of the view first, and the view is destroyed before
        // the document it shows.
        host.view = nullptr;
        view.reset();
        batch.reset();
        PanelWindowTest::TearDown();
    }

    wxArrayString Images(int count) {
        wxArrayString paths;
        // written is incremented before use, so names run item1.tif, item2.tif and so on across
        // every call in a test. Each image is 300 by 200 pixels at 150 DPI, the values behind the
        // size texts below.
        for (int i = 0; i < count; ++i)
            paths.Add(wxString::FromUTF8(
                WriteImage("item" + std::to_string(++written) + ".tif", 300, 200, 150.0)));
        return paths;
    }
    // Text, though its name says JPEG.
    wxString TextFile() {
        // The text file shares the counter, so its name differs from every image's and from other
        // text files.
        const std::string path = files / ("notes" + std::to_string(++written) + ".jpg");
        WriteWholeFile(path, "not an image");
        return wxString::FromUTF8(path);
    }
    BatchListCtrl& List() { return *view->GetList(); }
    // A click on a row, as the list reports it; the panel looks at the next interface update.
    void ClickRow(long row) {
        // SelectRow changes the list without telling the panel, so the selection event is sent as
        // the list sends it; SynchroniseIfChanged then does what the next interface update would,
        // and any message it raises opens inside this call.
        List().SelectRow(row, true);
        wxListEvent event(wxEVT_LIST_ITEM_SELECTED, List().GetId());
        event.SetEventObject(&List());
        List().GetEventHandler()->ProcessEvent(event);
        view->GetPanel()->SynchroniseIfChanged();
    }
    std::vector<long> SelectedRows() { return List().GetSelectedRows(); }

    ListBatchHost host;
    std::unique_ptr<BatchDoc> batch;
    std::unique_ptr<amBatchView> view;
    // Counter behind the file names of Images and TextFile.
    int written = 0;
};

} // namespace

TEST_F(amBatchViewTest, AddedImagesShowTheirRowsAndBecomeTheSelection) {
    AddFiles(*view, Images(2));
    ASSERT_EQ(view->GetListCount(), 2);
    EXPECT_EQ(host.statusText, "Added images: 2");
    // Adding selects just the rows it added.
    EXPECT_EQ(SelectedRows(), (std::vector<long>{0, 1}));
    EXPECT_EQ(List().GetItemText(0, kInputSize), "300 x 200 @ 150 DPI");
    EXPECT_EQ(List().GetItemText(0, kInformation), "PiW: 100 %, AR: X");
    // At 150 DPI, 300 x 200 pixels print at 2 x 1.3333 inches, as the output column shows.
    EXPECT_EQ(List().GetItemText(0, kOutputSize), "300 x 200 (2 x 1.3333 @ 150 DPI)");
    EXPECT_TRUE(List().GetItemText(0, kMethod).StartsWith("Veltrane XL("));
    EXPECT_TRUE(List().GetItemText(0, kFileName).EndsWith("item1.tif"));
    EXPECT_EQ(batch->GetItemCount(), 2);
    SaveScreenshot(frame, "batch-list");
}

TEST_F(amBatchViewTest, ATextFileAmongImagesIsReportedInTheResults) {
    // One image is already in the batch, so the two new images take rows 1 and 2 while the text
    // file between them is rejected.
    AddFiles(*view, Images(1));
    wxArrayString paths = Images(2);
    const wxString text = TextFile();
    paths.Insert(text, 1);
    unsigned added = 0;
    wxArrayString rejected;
    bool rejectedShown = false;
    wxTEST_DIALOG(AddFiles(*view, paths), ExpectResults(&added, &rejected, &rejectedShown));
    EXPECT_EQ(added, 2u);
    // The reader's reason beside the file.
    ASSERT_EQ(rejected.size(), 1u);
    // Each rejected file is listed as its path with the reader's reason in brackets.
    EXPECT_EQ(rejected[0], text + " (Unrecognized file format)");
    EXPECT_TRUE(rejectedShown);
    EXPECT_EQ(SelectedRows(), (std::vector<long>{1, 2})) << "only the new rows";
}

TEST_F(amBatchViewTest, OnlyNonImagesWarnAndLeaveTheSelection) {
    AddFiles(*view, Images(1));
    SeenMessageBox seen;
    wxArrayString paths;
    paths.Add(TextFile());
    paths.Add(TextFile());
    // With nothing added, a message box lists the reasons instead of the results dialog, and the
    // earlier selection of row 0 stays.
    wxTEST_DIALOG(AddFiles(*view, paths), ExpectMessageBox(wxID_OK, seen));
    EXPECT_EQ(seen.message, "None of the files have been added to the batch (Not an image or "
                            "unsupported format).\n\n" +
                                paths[0] + " (Unrecognized file format)\n" + paths[1] +
                                " (Unrecognized file format)");
    EXPECT_EQ(view->GetListCount(), 1);
    EXPECT_EQ(SelectedRows(), (std::vector<long>{0}));
    EXPECT_EQ(host.statusText, "Added images: 0");
}

TEST_F(amBatchViewTest, TheScanningNoteIsGoneWhenTheFolderScansResultsShow) {
    // The first folder holds one image and one text file, so the results dialog opens; the second
    // holds only a text file, so the warning opens instead. Starting notes at -1 makes a count
    // that was never taken fail.
    const std::string album = files / "album";
    std::filesystem::create_directory(album);
    WriteImage("album/one.tif", 30, 20, 150.0);
    WriteWholeFile(album + "/notes.jpg", "not an image");
    int notes = -1;
    wxTEST_DIALOG(AddFolder(*view), ExpectFolderChoice(wxString::FromUTF8(album)),
                  CountScanningNotes<BatchAdditionResultsDialog>(notes));
    EXPECT_EQ(notes, 0) << "the results dialog";
    EXPECT_EQ(view->GetListCount(), 1);

    const std::string texts = files / "texts";
    std::filesystem::create_directory(texts);
    WriteWholeFile(texts + "/notes.jpg", "not an image");
    notes = -1;
    wxTEST_DIALOG(AddFolder(*view), ExpectFolderChoice(wxString::FromUTF8(texts)),
                  CountScanningNotes<wxMessageDialog>(notes));
    EXPECT_EQ(notes, 0) << "the warning that nothing was added";
}

TEST_F(amBatchViewTest, DroppingNoFilesIsRefusedAndDroppedFilesAreAdded) {
    BatchDropTarget target(*view);
    // An empty list of dropped files is refused; two images are accepted and added.
    EXPECT_FALSE(target.OnDropFiles(0, 0, wxArrayString()));
    EXPECT_TRUE(target.OnDropFiles(0, 0, Images(2)));
    EXPECT_EQ(view->GetListCount(), 2);
}

TEST_F(amBatchViewTest, SelectingARowAsksAboutTheCurrentImage) {
    SeenMessageBox seen;
    AddFiles(*view, Images(2));
    // The selection is cleared first so that the clicks below change it.
    view->DeselectAll();
    view->UpdateSelection();

    // An image outside the batch is made current; each click then asks what to do with it.
    batch->SetCurrentImage(std::make_unique<ResampleJobMain>());
    // Cancel keeps the image and leaves no row selected.
    wxTEST_DIALOG(ClickRow(0), ExpectMessageBox(wxID_CANCEL, seen));
    EXPECT_TRUE(seen.message.StartsWith("The current image is not in the batch."));
    EXPECT_TRUE(SelectedRows().empty()) << "Cancel leaves no row selected";
    EXPECT_NE(batch->GetCurrentImage(), nullptr);

    // No discards the image; the navigator is reset before that, as the only command the host
    // sees.
    wxTEST_DIALOG(ClickRow(0), ExpectMessageBox(wxID_NO, seen));
    EXPECT_EQ(batch->GetCurrentImage(), nullptr);
    EXPECT_EQ(host.commands, std::vector<wxString>{"reset navigator"})
        << "the preview lets go of the image before it is deleted";
    EXPECT_EQ(batch->GetCount(), 1);
    EXPECT_EQ(batch->GetDocument(0), batch->GetItems()[0]);

    batch->SetCurrentImage(std::make_unique<ResampleJobMain>());
    FilterDoc* image = batch->GetCurrentImage();
    // Yes adds the image to the batch as its third item, after the two files, and clears the
    // current image.
    wxTEST_DIALOG(ClickRow(1), ExpectMessageBox(wxID_YES, seen));
    EXPECT_EQ(batch->GetItemCount(), 3);
    EXPECT_EQ(batch->GetItems()[2], image);
    EXPECT_EQ(batch->GetCurrentImage(), nullptr);
}

TEST_F(amBatchViewTest, TheBatchMenuFollowsTheBatchAndItsSelection) {
    wxMenuBar bar;
    // The menu numbers its items from the given base, so each command's id is the base plus its
    // index.
    wxMenu* menu = view->GetBatchMenu(6276);
    bar.Append(menu, "Batch");
    // One character per command in index order: x for enabled, - for disabled.
    auto enabled = [&] {
        view->UpdateBatchMenu(menu);
        std::string pattern;
        for (int command = 0; command < kBatchCommandCount; ++command)
            pattern += menu->IsEnabled(6276 + command) ? 'x' : '-';
        return pattern;
    };
    EXPECT_EQ(menu->GetLabel(6276 + kBatchSelectAll), "Select All\tCtrl+A");
    EXPECT_EQ(menu->GetLabel(6276 + kBatchRun), "Run...\tF5");
    // An empty batch enables the first seven commands; with one selected item, all but the eighth.
    EXPECT_EQ(enabled(), "xxxxxxx-----");
    AddFiles(*view, Images(1));
    view->UpdateSelection();
    EXPECT_EQ(enabled(), "xxxxxxx-xxxx");
    EXPECT_TRUE(view->GetPanel()->GetButton(kBatchRun)->IsEnabled());

    batch->SetIsBatch(false);
    // In image mode only the first two stay enabled.
    EXPECT_EQ(enabled(), "xx----------") << "image mode";
    // A disabled command sends nothing to the host, while the enabled new-batch command does.
    view->GetPanel()->HandleMenuCommand(6276 + kBatchRun);
    EXPECT_TRUE(host.commands.empty()) << "a disabled command does nothing";
    view->GetPanel()->HandleMenuCommand(6276 + kBatchNew);
    EXPECT_EQ(host.commands, std::vector<wxString>{"new"});
}

TEST_F(amBatchViewTest, RemovingOneItemAsksNothingAndTwoAskOnce) {
    SeenMessageBox seen;
    AddFiles(*view, Images(3));
    view->DeselectAll();
    List().SelectRow(1, true);
    view->UpdateSelection();
    // With exactly one item selected the removal asks nothing, resets the navigator and leaves
    // GetCount at 0.
    view->RemoveSelected();
    EXPECT_EQ(view->GetListCount(), 2);
    EXPECT_EQ(batch->GetItemCount(), 2);
    EXPECT_EQ(host.commands, std::vector<wxString>{"reset navigator"});
    EXPECT_EQ(batch->GetCount(), 0);

    // With both remaining items selected, removal asks once: No keeps them, Yes removes both and
    // marks the batch modified.
    view->SelectAll(true);
    view->UpdateSelection();
    wxTEST_DIALOG(view->RemoveSelected(), ExpectMessageBox(wxID_NO, seen));
    EXPECT_EQ(seen.message, "Are you sure you want to remove the selected items from the batch?");
    EXPECT_EQ(batch->GetItemCount(), 2);
    wxTEST_DIALOG(view->RemoveSelected(), ExpectMessageBox(wxID_YES, seen));
    EXPECT_EQ(batch->GetItemCount(), 0);
    EXPECT_EQ(view->GetListCount(), 0);
    EXPECT_TRUE(batch->IsModified());
}

TEST_F(amBatchViewTest, AMethodChangeRebuildsOnlyTheMethodAndOutputTexts) {
    AddFiles(*view, Images(2));
    view->DeselectAll();
    List().SelectRow(0, true);
    view->UpdateSelection();
    // Every text but the file name is set to stale, so any column the hint rewrites shows it.
    for (long row = 0; row < 2; ++row)
        for (int column : {kInputSize, kInformation, kMethod, kOutputSize})
            List().SetItem(row, column, "stale");

    batch->GetDocument(0)->SetMethodIndex(1);
    amUpdateViewHint hint(kHintMethodChanged, nullptr);
    // The method-changed hint rewrites only the method and output columns, and only for the
    // selected row 0; its output text is unchanged because the image sizes are.
    batch->UpdateAllViews(nullptr, &hint);
    EXPECT_EQ(List().GetItemText(0, kInputSize), "stale");
    EXPECT_EQ(List().GetItemText(0, kInformation), "stale");
    EXPECT_EQ(List().GetItemText(0, kMethod), "Bilinear(in:1.00, ra:2.50)");
    EXPECT_EQ(List().GetItemText(0, kOutputSize), "300 x 200 (2 x 1.3333 @ 150 DPI)");
    EXPECT_EQ(List().GetItemText(1, kMethod), "stale") << "not selected";
}

// A setting is shown by the key of its settings string, which no language translates, and so
// is its answer: a translated interface shows "nousm:Yes", not the key beside its own "Ja".
TEST_F(amBatchViewTest, TheMethodColumnWritesASettingAndItsAnswerAlikeInATranslatedInterface) {
    // Method indices for the registry; each row is given one method and the values of one of its
    // presets.
    constexpr int kBilinear = 1;
    constexpr int kVeltrane = 9;
    const int previous = GetCurrentLanguage();
    // The interface is switched to German, and the ASSERT confirms the switch took.
    SetLanguage(FindLanguage("de_DE", false));
    ASSERT_EQ(translate("Yes"), "Ja");
    AddFiles(*view, Images(2));
    view->UpdateSelection();
    const struct {
        int method;
        int preset;
        const char* settings;
    } cases[] = {
        // Without unsharp masking: the switch's key with its answer.
        {kBilinear, 1, "(nousm:Yes)"},
        {kVeltrane, 0, "(in:1.00, ra:2.50, de:5.00, st:50.00, se:40.00, aa:No)"},
    };
    for (int row = 0; row < 2; ++row) {
        const auto& c = cases[row];
        FilterDoc& item = *batch->GetItems()[row];
        item.SetMethodIndex(c.method);
        const amMethodSettings& preset = *GetResizeMethod(c.method)->GetAllPresets()[c.preset];
        // The preset's values are copied one by one into the item's method settings.
        for (int i = 0; i < preset.GetCount(); ++i)
            item.GetMethodSettings()->SetValue(i, *preset.GetValueAt(i));
    }
    amUpdateViewHint hint(kHintMethodChanged, nullptr);
    batch->UpdateAllViews(nullptr, &hint);
    // The shown texts and the display names are both read while German is active, and the language
    // is set back before they are compared.
    const wxString shown[] = {List().GetItemText(0, kMethod), List().GetItemText(1, kMethod)};
    const wxString names[] = {GetResizeMethod(kBilinear)->GetDisplayName(),
                              GetResizeMethod(kVeltrane)->GetDisplayName()};
    SetLanguage(previous);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(shown[row], names[row] + cases[row].settings);
}
