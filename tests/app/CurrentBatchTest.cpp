/*
 * Tests CurrentBatch, which keeps one batch document as the current one and attaches the views of
 * a main window to it, switching the window between image mode and batch mode. The fixture builds
 * a main window of the real panels, points the host at the batch view and frame, creates the
 * CurrentBatch, attaches the window and then sets an empty batch, which gives the image-mode
 * document the tests start from. Closing, opening and replacing batches are driven through
 * wxTEST_DIALOG, whose expectations answer the question about an open image, the question about
 * saving and any file dialog, in the order they must appear. Weak references show which documents
 * were destroyed along the way.
 */
#include "app/CurrentBatch.h"

#include "ListBatchHost.h"
#include "PanelWindowTest.h"
#include "app/BatchAddition.h"
#include "app/BatchListCtrl.h"
#include "app/CurrentBatchWindow.h"
#include "app/RecentBatches.h"
#include "app/ReportCannotOpenFile.h"
#include "app/amBatchPanel.h"
#include "app/amBatchView.h"
#include "app/amDestSizeView.h"
#include "app/amMethodView.h"
#include "app/amOriginalView.h"
#include "document/ResampleJobMain.h"
#include "framework/MessageBoxes.h"
#include "framework/wxImageNavigator.h"
#include "support/ErrorRecorder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

namespace {

// Compared word for word with the question shown when the batch closes while an image outside it
// is open.
constexpr const char* kOfferText =
    "The current image is not in the batch.\n\nDo you want to add the image to the batch?";

// The application's side: the rows shown in the window's list, the real recent batches and
// the real warning box.
class WindowHost : public ListBatchHost {
public:
    // Records the path through the test host and also adds it to a real RecentBatches, so tests
    // can check the list's order, newest first.
    void AddRecentBatch(const wxString& path) override {
        TestBatchHost::AddRecentBatch(path);
        recent.Add(path);
    }
    // Records the call and then shows the real warning box over parent, which the tests answer
    // with ExpectMessageBox(wxID_OK) and read back.
    void ReportCannotOpenFile(const wxString& path) override {
        TestBatchHost::ReportCannotOpenFile(path);
        ::ReportCannotOpenFile(path, parent);
    }

    // Null until the fixture's SetUp sets it to the frame.
    wxWindow* parent = nullptr;
    RecentBatches recent;
};

// A main window of the real panels, without the frame view that the program's frame adds.
class TestMainWindow : public CurrentBatchWindow {
public:
    // Only the navigator's sizer and the batch panel go into the frame's sizer; the other views
    // are created on the frame but not laid out. The frame takes ownership of the sizer through
    // SetSizer.
    TestMainWindow(wxFrame* frame, BatchHost& host)
        : frame_(frame), navigator(std::make_unique<wxImageNavigator>(frame, wxSize(80, 80))),
          originalView(std::make_unique<amOriginalView>(frame)),
          destSizeView(std::make_unique<amDestSizeView>(frame)),
          methodView(std::make_unique<amMethodView>(frame)),
          batchView(std::make_unique<amBatchView>(frame, host)) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(navigator->GetTopSizer(), 1, wxEXPAND);
        sizer->Add(batchView->GetPanel(), 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
    }

    // The second slot, for the frame view, is left null; the others must stay in the order of
    // CurrentBatchViews.
    CurrentBatchViews GetBatchViews() override {
        return {navigator.get(),    nullptr,          originalView.get(),
                destSizeView.get(), methodView.get(), batchView.get()};
    }
    wxWindow* GetWindow() override { return frame_; }
    // Counts the stops so a test can check that setting a batch stopped the preview at least once.
    void StopPreviewRender() override {
        navigator->StopRender();
        ++renderStops;
    }
    // Records each switch so tests can compare the whole sequence; the batch panel is shown only
    // in batch mode and the frame is laid out again to make room for it.
    void SetBatchLayout(bool batch) override {
        layouts.push_back(batch);
        batchView->GetPanel()->Show(batch);
        frame_->Layout();
    }
    void UpdateTitle() override { ++titleUpdates; }

    // Leaves out the null frame-view slot, so its size, five, is the number of views a batch
    // should hold when attached.
    std::vector<wxView*> Views() const {
        return {navigator.get(), originalView.get(), destSizeView.get(), methodView.get(),
                batchView.get()};
    }

    wxFrame* frame_;
    std::unique_ptr<wxImageNavigator> navigator;
    std::unique_ptr<amOriginalView> originalView;
    std::unique_ptr<amDestSizeView> destSizeView;
    std::unique_ptr<amMethodView> methodView;
    std::unique_ptr<amBatchView> batchView;
    // Counters and the layout list start empty and only ever grow, so tests check them with
    // at-least comparisons or by their last entry.
    int renderStops = 0;
    std::vector<bool> layouts;
    int titleUpdates = 0;
};

class CurrentBatchTest : public PanelWindowTest {
protected:
    // The host must point at the batch view before CurrentBatch is made from it, and SetBatch only
    // has an effect once a window is attached; SetBatch(nullptr, false) then leaves an empty,
    // non-batch document as the current one.
    void SetUp() override {
        PanelWindowTest::SetUp();
        window = std::make_unique<TestMainWindow>(frame, host);
        host.view = window->batchView.get();
        host.parent = frame;
        current = std::make_unique<CurrentBatch>(host);
        current->AttachWindow(window.get());
        current->SetBatch(nullptr, false);
    }
    // The reverse of SetUp: the CurrentBatch and its documents go while the window and its views
    // still exist, and the host stops pointing at the batch view before the window destroys it.
    void TearDown() override {
        current.reset();
        host.view = nullptr;
        window.reset();
        PanelWindowTest::TearDown();
    }

    // GetBatch is non-null in these tests once SetUp has run, so this dereference holds.
    BatchDoc& Batch() { return *current->GetBatch(); }
    BatchListCtrl& List() { return *window->batchView->GetList(); }
    // Each image is written as a 40 by 30 picture, and the path comes back as a wxString.
    wxString Image(const std::string& name) { return wxString::FromUTF8(WriteImage(name, 40, 30)); }
    // An image open that is not in the batch.
    FilterDoc& OpenImageOutsideTheBatch() {
        // Makes a newly opened document the batch's current image without adding it as an item.
        Batch().SetCurrentImage(OpenDocument(WriteImage("open.tif", 40, 30)));
        return *Batch().GetCurrentImage();
    }
    // Closes the batch answering the question about the open image, then the one about
    // saving the changes.
    bool CloseAnswering(int offerAnswer, int saveAnswer) {
        // wxTEST_DIALOG checks that the offer box comes first and the save box second; either box
        // is recorded into the fixture's offer and save members for later checks.
        bool closed = false;
        wxTEST_DIALOG(closed = current->CloseBatch(), ExpectMessageBox(offerAnswer, offer),
                      ExpectMessageBox(saveAnswer, save));
        return closed;
    }
    // Batch mode with one item added: the batch is modified.
    void NewChangedBatch() {
        // The ASSERTs return only from this helper on failure, so callers run on with a batch that
        // may not be changed.
        current->NewBatch();
        ASSERT_TRUE(Batch().AddImageFile(Image("item.tif")));
        ASSERT_TRUE(Batch().IsModified());
    }
    // A batch file holding an item for each image.
    wxString BatchFile(const std::string& name, const std::vector<wxString>& images) {
        // Builds one section per image, named by its index, with a Cmd line holding -i and the
        // quoted UTF-8 path; two images give the sections Item0 and Item1.
        std::string text = "Version=1.1\n";
        for (size_t index = 0; index < images.size(); ++index)
            text += "[Items/Item" + std::to_string(index) + "]\nCmd=-i \"" +
                    std::string(images[index].utf8_str()) + "\"\n";
        const std::string path = files / name;
        WriteWholeFile(path, text);
        return wxString::FromUTF8(path);
    }
    // Checks that all five views point at the given batch and, for a non-null batch, that it holds
    // exactly those views and no others.
    void ExpectAttachedTo(BatchDoc* batch) {
        for (wxView* view : window->Views())
            EXPECT_EQ(view->GetDocument(), batch);
        if (batch != nullptr) {
            EXPECT_EQ(batch->GetViews().GetCount(), window->Views().size());
        }
    }

    // Recorded by CloseAnswering and by tests that expect the save question directly.
    SeenMessageBox offer;
    SeenMessageBox save;
    ToolkitAssertsFail assertsFail;
    // Declared before window and current, so it is destroyed after both even without TearDown.
    WindowHost host;
    std::unique_ptr<TestMainWindow> window;
    std::unique_ptr<CurrentBatch> current;
};

} // namespace

// A CurrentBatch with no window attached ignores SetBatch and fails OpenBatch, leaving no current
// batch at all.
TEST_F(CurrentBatchTest, WithoutAWindowNothingChanges) {
    CurrentBatch alone(host);
    alone.SetBatch(nullptr, true);
    EXPECT_EQ(alone.GetBatch(), nullptr);
    EXPECT_FALSE(alone.OpenBatch(BatchFile("a.amb", {Image("a.tif")}), false));
    EXPECT_EQ(alone.GetBatch(), nullptr);
}

// SetUp caused exactly one layout switch, into image mode.
TEST_F(CurrentBatchTest, StartsInImageModeWithEveryViewOnThePlaceholder) {
    EXPECT_FALSE(current->IsBatchMode());
    EXPECT_FALSE(Batch().IsBatch());
    EXPECT_EQ(Batch().GetItemCount(), 0);
    ExpectAttachedTo(&Batch());
    EXPECT_EQ(window->layouts, std::vector<bool>{false});
    EXPECT_GE(window->renderStops, 1);
    EXPECT_GE(window->titleUpdates, 1);
}

// wxWeakRef becomes null when its object is destroyed, so the checks below show that NewBatch
// destroyed both the placeholder and the image that was open outside it.
TEST_F(CurrentBatchTest, ANewBatchTakesTheViewsAndThePlaceholderGoesWithItsImage) {
    const wxWeakRef<FilterDoc> image(&OpenImageOutsideTheBatch());
    const wxWeakRef<BatchDoc> placeholder(&Batch());
    current->NewBatch();
    EXPECT_TRUE(current->IsBatchMode());
    EXPECT_EQ(placeholder.get(), nullptr);
    EXPECT_EQ(image.get(), nullptr);
    EXPECT_TRUE(Batch().IsBatch());
    EXPECT_EQ(Batch().GetCurrentImage(), nullptr);
    EXPECT_EQ(Batch().GetItemCount(), 0);
    EXPECT_EQ(Batch().GetTitle(), "Untitled");
    ExpectAttachedTo(&Batch());
    EXPECT_EQ(window->layouts, (std::vector<bool>{false, true}));
}

// Detaching removes every view from the batch as well as the batch from every view.
TEST_F(CurrentBatchTest, DetachingLeavesNoViewOnTheBatch) {
    current->SetCurrentDocument(nullptr);
    for (wxView* view : window->Views())
        EXPECT_EQ(view->GetDocument(), nullptr);
    EXPECT_EQ(Batch().GetViews().GetCount(), 0u);
}

// Yes to the offer moves the open image into the batch as its one item and clears the current
// image; Cancel to the save question then keeps batch mode.
TEST_F(CurrentBatchTest, CloseAsksAboutTheOpenImageThenAboutTheChangedBatch) {
    current->NewBatch();
    FilterDoc& image = OpenImageOutsideTheBatch();
    EXPECT_FALSE(CloseAnswering(wxID_YES, wxID_CANCEL));
    EXPECT_EQ(offer.message, kOfferText);
    EXPECT_EQ(offer.caption, ApplicationName());
    EXPECT_EQ(offer.style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
    EXPECT_TRUE(offer.style & wxICON_EXCLAMATION);
    EXPECT_EQ(save.message, "The settings in the 'Untitled' batch have changed.\n\nDo you want "
                            "to save the changes?");
    EXPECT_EQ(save.caption, ApplicationName());
    EXPECT_EQ(save.style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
    EXPECT_TRUE(save.style & wxICON_QUESTION);

    // Cancel kept batch mode, with the image that Yes put into the batch.
    EXPECT_TRUE(current->IsBatchMode());
    EXPECT_EQ(Batch().GetCurrentImage(), nullptr);
    ASSERT_EQ(Batch().GetItemCount(), 1);
    EXPECT_EQ(Batch().GetItems()[0], &image);
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(List().GetRowDocument(0), &image);
}

// No to the offer leaves the image open and out of the batch, and Cancel then stops the close with
// nothing changed, the modified flag included.
TEST_F(CurrentBatchTest, NoThenCancelChangesNothing) {
    NewChangedBatch();
    const wxWeakRef<FilterDoc> image(&OpenImageOutsideTheBatch());
    BatchDoc* batch = &Batch();
    EXPECT_FALSE(CloseAnswering(wxID_NO, wxID_CANCEL));
    EXPECT_EQ(&Batch(), batch);
    EXPECT_TRUE(current->IsBatchMode());
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(Batch().GetCurrentImage(), image.get());
    EXPECT_EQ(Batch().GetItemCount(), 1);
    EXPECT_EQ(List().GetItemCount(), 1);
    EXPECT_TRUE(Batch().IsModified());
}

// No to both questions destroys the open image and the batch's item, and a fresh image-mode
// document takes the views.
TEST_F(CurrentBatchTest, NoThenNoReturnsToImageModeWithoutTheImage) {
    NewChangedBatch();
    const wxWeakRef<FilterDoc> image(&OpenImageOutsideTheBatch());
    const wxWeakRef<FilterDoc> item(Batch().GetItems()[0]);
    EXPECT_TRUE(CloseAnswering(wxID_NO, wxID_NO));
    EXPECT_EQ(image.get(), nullptr);
    EXPECT_EQ(item.get(), nullptr);
    EXPECT_FALSE(current->IsBatchMode());
    EXPECT_FALSE(Batch().IsBatch());
    EXPECT_EQ(Batch().GetCurrentImage(), nullptr);
    EXPECT_EQ(List().GetItemCount(), 0);
    ExpectAttachedTo(&Batch());
    EXPECT_EQ(window->layouts.back(), false);
}

// SetBatch without force asks the save question: Cancel keeps the changed batch, No replaces it
// with a new image-mode document.
TEST_F(CurrentBatchTest, ReturningToImageModeUnforcedAsksFirst) {
    NewChangedBatch();
    BatchDoc* changed = &Batch();
    wxTEST_DIALOG(current->SetBatch(nullptr, false), ExpectMessageBox(wxID_CANCEL, save));
    EXPECT_EQ(&Batch(), changed);
    EXPECT_TRUE(current->IsBatchMode());

    wxTEST_DIALOG(current->SetBatch(nullptr, false), ExpectMessageBox(wxID_NO, save));
    EXPECT_NE(&Batch(), changed);
    EXPECT_FALSE(current->IsBatchMode());
}

// The batch has a file name, so Yes saves straight to it with no file dialog, and the question
// names the full path.
TEST_F(CurrentBatchTest, YesSavesAChangedBatchToItsFileBeforeClosing) {
    NewChangedBatch();
    const wxString path = wxString::FromUTF8(files / "kept.amb");
    Batch().SetFilename(path, false);
    bool closed = false;
    wxTEST_DIALOG(closed = current->CloseBatch(), ExpectMessageBox(wxID_YES, save));
    EXPECT_TRUE(closed);
    EXPECT_EQ(save.message, "The settings in the '" + path +
                                "' batch have changed.\n\nDo you want to save the changes?");
    EXPECT_FALSE(current->IsBatchMode());
    EXPECT_NE(ReadWholeFile(files / "kept.amb").find("item.tif"), std::string::npos);
}

// Without a file name Yes opens a save dialog; cancelling it leaves the result false, so closed
// starts true to show the change.
TEST_F(CurrentBatchTest, CancellingSaveAsKeepsTheChangedBatch) {
    NewChangedBatch();
    BatchDoc* batch = &Batch();
    bool closed = true;
    wxTEST_DIALOG(closed = current->CloseBatch(), ExpectMessageBox(wxID_YES, save),
                  wxExpectDismissableModal<wxFileDialog>(wxID_CANCEL));
    EXPECT_FALSE(closed);
    EXPECT_EQ(&Batch(), batch);
    EXPECT_TRUE(current->IsBatchMode());
    EXPECT_TRUE(Batch().IsModified());
}

// Optional lets the box not appear; seen.message stays empty unless one was shown, so an empty
// message shows that nothing asked.
TEST_F(CurrentBatchTest, AnUnchangedBatchWithoutAnOpenImageClosesWithoutAsking) {
    current->NewBatch();
    SeenMessageBox seen;
    bool closed = false;
    wxTEST_DIALOG(closed = current->CloseBatch(), ExpectMessageBox(wxID_CANCEL, seen).Optional());
    EXPECT_TRUE(closed);
    EXPECT_TRUE(seen.message.empty()) << seen.message;
    EXPECT_FALSE(current->IsBatchMode());
}

// In image mode CloseBatch succeeds but keeps the same document and its open image.
TEST_F(CurrentBatchTest, ImageModeClosesWithoutAskingAboutItsImage) {
    OpenImageOutsideTheBatch();
    BatchDoc* placeholder = &Batch();
    SeenMessageBox seen;
    bool closed = false;
    wxTEST_DIALOG(closed = current->CloseBatch(), ExpectMessageBox(wxID_CANCEL, seen).Optional());
    EXPECT_TRUE(closed);
    EXPECT_TRUE(seen.message.empty()) << seen.message;
    EXPECT_EQ(&Batch(), placeholder);
    EXPECT_NE(Batch().GetCurrentImage(), nullptr);
}

// Opening records the path once in the recent list, leaves the batch unmodified, puts the items
// into the list in file order with no row selected, and switches to batch mode.
TEST_F(CurrentBatchTest, OpenBatchShowsEveryItemUnselectedAndRemembersTheFile) {
    const wxString first = Image("first.tif");
    const wxString second = Image("second.tif");
    const wxString path = BatchFile("holiday.amb", {first, second});
    ASSERT_TRUE(current->OpenBatch(path, false));
    EXPECT_TRUE(current->IsBatchMode());
    EXPECT_TRUE(Batch().IsBatch());
    EXPECT_EQ(Batch().GetFilename(), path);
    EXPECT_EQ(Batch().GetUserReadableName(), "holiday.amb");
    EXPECT_FALSE(Batch().IsModified());
    ASSERT_EQ(Batch().GetItemCount(), 2);
    ASSERT_EQ(List().GetItemCount(), 2);
    EXPECT_EQ(List().GetRowDocument(0), Batch().GetItems()[0]);
    EXPECT_EQ(List().GetRowDocument(1), Batch().GetItems()[1]);
    EXPECT_EQ(Batch().GetItems()[0]->GetFilename(), first);
    EXPECT_TRUE(List().GetSelectedRows().empty());
    EXPECT_EQ(Batch().GetCount(), 0);
    EXPECT_EQ(host.recent.GetCount(), 1u);
    EXPECT_EQ(host.recent.GetFile(0), path);
    ExpectAttachedTo(&Batch());
    EXPECT_EQ(window->layouts.back(), true);
    SaveScreenshot(frame, "opened-batch");
}

// Items of the previous batch are destroyed and its rows go; the recent list has the newer file
// first.
TEST_F(CurrentBatchTest, OpeningABatchReplacesTheRowsOfThePreviousOne) {
    ASSERT_TRUE(current->OpenBatch(BatchFile("one.amb", {Image("a.tif"), Image("b.tif")}), false));
    const wxWeakRef<FilterDoc> previousItem(Batch().GetItems()[1]);
    ASSERT_TRUE(current->OpenBatch(BatchFile("two.amb", {Image("c.tif")}), true));
    EXPECT_EQ(previousItem.get(), nullptr);
    ASSERT_EQ(List().GetItemCount(), 1);
    EXPECT_EQ(List().GetRowDocument(0), Batch().GetItems()[0]);
    EXPECT_EQ(host.recent.GetFile(0), wxString::FromUTF8(files / "two.amb"));
    EXPECT_EQ(host.recent.GetFile(1), wxString::FromUTF8(files / "one.amb"));
}

// Cancel to the save question stops the open; No lets it go ahead without saving.
TEST_F(CurrentBatchTest, OpeningWhileChangedAsksToSaveFirst) {
    NewChangedBatch();
    BatchDoc* changed = &Batch();
    const wxString path = BatchFile("other.amb", {Image("other.tif")});
    bool opened = true;
    wxTEST_DIALOG(opened = current->OpenBatch(path, true), ExpectMessageBox(wxID_CANCEL, save));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(save.message.StartsWith("The settings in the 'Untitled' batch have changed."));
    EXPECT_EQ(&Batch(), changed);
    EXPECT_EQ(List().GetItemCount(), 1);

    wxTEST_DIALOG(opened = current->OpenBatch(path, true), ExpectMessageBox(wxID_NO, save));
    EXPECT_TRUE(opened);
    EXPECT_EQ(Batch().GetFilename(), path);
}

// The warning shows the path, a caption ending in " - Warning" and a warning icon; the changed
// batch and its row stay, and the recent entry is left in place.
TEST_F(CurrentBatchTest, AMissingBatchFileIsReportedAndTheCurrentBatchStays) {
    NewChangedBatch();
    BatchDoc* changed = &Batch();
    const wxString missing = wxString::FromUTF8(files / "gone.amb");
    host.recent.Add(missing);
    SeenMessageBox warning;
    bool opened = true;
    wxTEST_DIALOG(opened = current->OpenBatch(missing, true), ExpectMessageBox(wxID_OK, warning));
    EXPECT_FALSE(opened);
    EXPECT_EQ(warning.message, "Could not open file '" + missing + "'.");
    EXPECT_TRUE(warning.caption.EndsWith(" - Warning")) << warning.caption;
    EXPECT_TRUE(warning.style & wxICON_WARNING);
    EXPECT_EQ(&Batch(), changed);
    EXPECT_TRUE(current->IsBatchMode());
    EXPECT_EQ(List().GetItemCount(), 1);
    // Whether the entry goes is for the caller: start-up drops it, the menu keeps it.
    ASSERT_EQ(host.recent.GetCount(), 1u);
    EXPECT_EQ(host.recent.GetFile(0), missing);
}

// Text that is not a batch and a version that is not a number both give the plain cannot-open
// warning; version 2 gives the incompatible-format warning. In every case the batch with its one
// item stays and nothing joins the recent list.
TEST_F(CurrentBatchTest, AnUnreadableBatchFileKeepsTheCurrentBatch) {
    current->NewBatch();
    ASSERT_TRUE(Batch().AddImageFile(Image("item.tif")));
    BatchDoc* batch = &Batch();
    const struct {
        const char* contents;
        const char* warning;
    } cases[] = {
        {"this is not a batch\n", "Could not open file '%s'."},
        {"Version=one\n", "Could not open file '%s'."},
        {"Version=2\n", "The batch format of '%s' is incompatible with this format."},
    };
    for (const auto& file : cases) {
        const wxString path = wxString::FromUTF8(files / "broken.amb");
        WriteWholeFile(files / "broken.amb", file.contents);
        ErrorRecorder logged;
        SeenMessageBox warning;
        bool opened = true;
        wxTEST_DIALOG(opened = current->OpenBatch(path, false), ExpectMessageBox(wxID_OK, warning));
        EXPECT_FALSE(opened) << file.contents;
        EXPECT_EQ(warning.message, wxString::Format(file.warning, path)) << file.contents;
        EXPECT_EQ(&Batch(), batch);
        EXPECT_EQ(Batch().GetItemCount(), 1);
        EXPECT_EQ(List().GetItemCount(), 1);
        EXPECT_EQ(host.recent.GetCount(), 0u);
    }
}

// Cancel to the save question ends before any file dialog is shown; after No, the file dialog is
// expected and answered with the path.
TEST_F(CurrentBatchTest, TheOpenDialogComesAfterTheQuestions) {
    NewChangedBatch();
    BatchDoc* changed = &Batch();
    const wxString path = BatchFile("chosen.amb", {Image("chosen.tif")});
    wxTEST_DIALOG(current->ShowOpenBatchDialog(), ExpectMessageBox(wxID_CANCEL, save));
    EXPECT_EQ(&Batch(), changed);

    wxTEST_DIALOG(current->ShowOpenBatchDialog(), ExpectMessageBox(wxID_NO, save),
                  ExpectFileDialog(path));
    EXPECT_EQ(Batch().GetFilename(), path);
    EXPECT_EQ(Batch().GetItemCount(), 1);
}

// A relative name is shown joined to the current working directory.
TEST_F(CurrentBatchTest, CannotOpenFileNamesTheFullPath) {
    const wxString cwd = wxGetCwd();
    SeenMessageBox warning;
    wxTEST_DIALOG(ReportCannotOpenFile("nowhere.amb", frame), ExpectMessageBox(wxID_OK, warning));
    EXPECT_EQ(warning.message, "Could not open file '" + cwd + "/nowhere.amb'.");
}

// "Added images" tells of the batch it was said of: it goes with that batch, however it goes.
TEST_F(CurrentBatchTest, TheCountOfAddedImagesGoesWithItsBatch) {
    // Each round starts a new batch, adds one uniquely named image through the batch view so the
    // status text reports one added image, and clears the modified flag so the replacement asks
    // nothing; the status text must then be empty. The last way closes the batch, so the test ends
    // in image mode.
    const wxString other = BatchFile("other.amb", {Image("kept.tif")});
    const struct {
        const char* name;
        std::function<void()> replace;
    } ways[] = {
        {"opening another", [&] { ASSERT_TRUE(current->OpenBatch(other, false)); }},
        {"a new batch", [&] { current->NewBatch(); }},
        {"closing it", [&] { ASSERT_TRUE(current->CloseBatch()); }},
    };
    int added = 0;
    for (const auto& way : ways) {
        current->NewBatch();
        wxArrayString paths;
        paths.Add(Image("added" + std::to_string(++added) + ".tif"));
        AddFiles(*window->batchView, paths);
        ASSERT_EQ(host.statusText, "Added images: 1") << way.name;
        Batch().Modify(false);
        way.replace();
        EXPECT_EQ(host.statusText, "") << way.name;
    }
    EXPECT_FALSE(current->IsBatchMode());
}
