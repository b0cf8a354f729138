/*
 * Checks the batch document from both ends: building a batch by adding images and setting its
 * properties, writing it to a file, and reading it back. Reading tests also check how each item
 * that is left out gets reported. Each reading test either saves a batch through BatchDoc or
 * writes the file by hand with WriteItemsFile, then compares the recorded messages as text through
 * Lines. Three doubles stand in for the outside world: StoppingProgress stops reading at its
 * second update, FullDisk gives the writer working files that take no bytes, and RacedDisk swaps
 * the working file for a link as soon as it is made.
 */
#include "app/BatchDoc.h"

#include "BatchTestSupport.h"

#include "document/ItemCommandLine.h"
#include "document/LoadProgress.h"
#include "framework/Translations.h"
#include "imagelib/Win32DiskFileSys.h"
#include "resize/Filter.h"

#include "support/ErrorRecorder.h"
#include "support/GermanLocale.h"
#include "support/ToolkitAssertsFail.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

std::vector<std::string> FolderContents(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted, because directory order is not fixed, so that whole listings can be compared.
    std::sort(names.begin(), names.end());
    return names;
}

// An item whose file was deleted after the batch was saved.
wxString MissingMessage(unsigned number, const wxString& name) {
    // The number is the item's place counted from 1, and the name is the path exactly as the test
    // passes it.
    return wxString::Format("Item %u of the batch, '%s', has been left out: The file does not "
                            "exist.",
                            number, name);
}

// Expected last in the list, after every item message.
const wxString kProblemsMessage = "There were problems opening the batch.";

// Messages as one text, a line each, for a readable comparison.
std::string Lines(const std::vector<wxString>& messages) {
    // Each message is turned into UTF-8 and ended with a newline, so a mismatch shows message by
    // message and non-ASCII names survive.
    std::string text;
    for (const wxString& message : messages)
        text += std::string(message.utf8_str()) + "\n";
    return text;
}

// A progress window whose clock moves a second at every look, so that every update is shown,
// and which is stopped at its second update.
class StoppingProgress : public LoadProgressToolkit {
public:
    bool IsGuiThread() const override { return true; }
    // Starts at 0, and each call adds 1000 before returning, so the first look returns 1000. It is
    // mutable because the override is const.
    int64_t NowMilliseconds() const override { return now += 1000; }
    std::unique_ptr<LoadProgressDisplay> CreateDisplay(const wxString&, const wxString& message,
                                                       int, bool canAbort) override {
        shownMessage = message;
        // Records whether reading offers to abort. It starts true, so a false afterwards was set
        // by CreateDisplay.
        abortOffered = canAbort;
        return std::make_unique<Display>(updates);
    }

    mutable int64_t now = 0;
    // Every Display this object makes holds this count by reference, so the count runs across
    // displays.
    int updates = 0;
    wxString shownMessage;
    bool abortOffered = true;

private:
    class Display : public LoadProgressDisplay {
    public:
        explicit Display(int& updates) : updates_(updates) {}
        // The shared count goes to 1 on the first update, which returns true and goes on, and to 2
        // on the second, which returns false and stops.
        bool Update(int) override { return ++updates_ < 2; }

    private:
        int& updates_;
    };
};

// A disk on which every file built beside a target takes no bytes.
class FullDisk : public Win32DiskFileSys {
protected:
    IxaFilePtr CreateFileBeside(const char* target, std::unique_ptr<MadeFile>& made) override {
        IxaFilePtr file = Win32DiskFileSys::CreateFileBeside(target, made);
        // The real working file is still made and held in file_, but the writer sees every read,
        // write, tell and seek report 0, and MapView gives no view.
        return file ? IxaFilePtr(new RefusingFile(std::move(file))) : nullptr;
    }

private:
    class RefusingFile : public IxaFile {
    public:
        explicit RefusingFile(IxaFilePtr file)
            : IxaFile(kFileCreateReadWrite), file_(std::move(file)) {}
        int64_t Read(void*, int64_t) override { return 0; }
        int64_t Write(const void*, int64_t) override { return 0; }
        int64_t Tell() override { return 0; }
        int64_t Seek(int64_t, SeekOrigin) override { return 0; }
        const uint8_t* MapView() override { return nullptr; }
        void UnmapView() override {}

    private:
        IxaFilePtr file_;
    };
};

// A disk on a folder someone else may write into: as soon as a file is built beside a target,
// its name is taken over by a link to a file outside the folder.
class RacedDisk : public Win32DiskFileSys {
public:
    explicit RacedDisk(std::string victim) : victim_(std::move(victim)) {}
    std::string planted;

protected:
    IxaFilePtr CreateFileBeside(const char* target, std::unique_ptr<MadeFile>& made) override {
        IxaFilePtr file = Win32DiskFileSys::CreateFileBeside(target, made);
        if (file) {
            // The path is recorded for the test. The file just made is removed, and a link to the
            // victim takes its name before the writer gets the file back.
            planted = made->GetPath();
            std::filesystem::remove(planted);
            std::filesystem::create_symlink(victim_, planted);
        }
        return file;
    }

private:
    std::string victim_;
};

} // namespace

class BatchDocTest : public BatchTest {
protected:
    // A batch file of the lines as items, written by hand.
    wxString WriteItemsFile(const std::string& name, const std::vector<wxString>& lines) {
        // Groups are numbered from Item0, while messages count items from 1, so Item0 is item 1.
        // Each line becomes the whole Cmd value as written.
        std::string text = "Version=1.1\nPathFormat=unix\n";
        for (size_t i = 0; i < lines.size(); ++i)
            text += "[Items/Item" + std::to_string(i) +
                    "]\nCmd=" + std::string(lines[i].utf8_str()) + "\n";
        WriteWholeFile(folder / name, text);
        return PathOf(name);
    }
    wxString Input(const wxString& path) const { return "-i " + QuoteItemArgument(path); }
    // A batch of the images, each as adding an image file makes it, saved under the name.
    wxString SaveBatchOf(const std::vector<wxString>& images, const std::string& name) {
        // Each image goes through AddImageFile, so every item carries the defaults that an added
        // file gets.
        BatchDoc batch(host, true);
        for (const wxString& image : images)
            EXPECT_TRUE(batch.AddImageFile(image)) << image;
        // Failures are only reported, not fatal, so the path is returned either way.
        EXPECT_TRUE(batch.WriteBatchFile(PathOf(name)));
        return PathOf(name);
    }
};

TEST_F(BatchDocTest, ANewBatchIsEmptyUntitledAndSkipsExistingFiles) {
    // Unlike the other tests, this batch is built with false as its second argument.
    BatchDoc batch(host, false);
    EXPECT_EQ(batch.GetItemCount(), 0);
    EXPECT_EQ(batch.GetFileExistsAction(), kFileExistsSkip);
    EXPECT_EQ(batch.GetTitle(), "Untitled");
    EXPECT_FALSE(batch.IsModified());
    EXPECT_FALSE(batch.IsBatch());
    EXPECT_FALSE(batch.HasView());
    EXPECT_EQ(batch.GetCount(), 0);
    EXPECT_EQ(batch.GetCurrentImage(), nullptr);
    EXPECT_TRUE(batch.GetOutputFolder().empty());
    EXPECT_FALSE(batch.GetCreateSubfolders());
}

TEST_F(BatchDocTest, TheCurrentImageAloneIsSelectedWhileThereIsOne) {
    BatchDoc batch(host, true);
    ASSERT_TRUE(batch.AddImageFile(CopySample("hopper.png", "a.png")));
    ASSERT_TRUE(batch.AddImageFile(CopySample("bmpsuite/good/rgb24.bmp", "b.bmp")));
    auto selection = std::make_unique<DynList<FilterDoc>>();
    selection->Add(batch.GetItems()[0]);
    selection->Add(batch.GetItems()[1]);
    // Both items become the selection before any current image exists.
    batch.SetDocuments(std::move(selection));
    EXPECT_EQ(batch.GetCount(), 2);

    // The new current image is owned by the batch and replaces the two-item selection as the only
    // document.
    auto image = std::make_unique<FilterDoc>();
    FilterDoc* current = image.get();
    batch.SetCurrentImage(std::move(image));
    EXPECT_EQ(current->GetOwner(), &batch);
    ASSERT_EQ(batch.GetCount(), 1);
    ASSERT_EQ(batch.GetDocuments()->GetCount(), 1);
    EXPECT_EQ(batch.GetDocuments()->GetAt(0), current);
    EXPECT_EQ(batch.GetSingleDocument(), current);

    // Asked again, the list still holds the one image, not two copies of it.
    EXPECT_EQ(batch.GetDocuments()->GetCount(), 1);
    // Taking the image back hands it to the caller and restores the selection of the two items,
    // item 0 first.
    std::unique_ptr<FilterDoc> taken = batch.TakeCurrentImage();
    EXPECT_EQ(taken.get(), current);
    EXPECT_EQ(batch.GetCount(), 2);
    EXPECT_EQ(batch.GetFirstDocument(), batch.GetItems()[0]);
}

TEST_F(BatchDocTest, AddingTheCurrentImageMakesItASelectedItem) {
    BatchDoc batch(host, true);
    // With no current image nothing happens: no item is added, no row appears, no retitle happens,
    // and the batch stays unmodified.
    EXPECT_EQ(batch.AddCurrentImage(), nullptr);
    EXPECT_EQ(batch.GetItemCount(), 0);
    EXPECT_FALSE(batch.IsModified());
    EXPECT_TRUE(host.rows.empty());
    EXPECT_EQ(host.titleUpdates, 0);

    auto image = std::make_unique<FilterDoc>();
    FilterDoc* current = image.get();
    batch.SetCurrentImage(std::move(image));
    // Adding moves the image out of current and into the items, marks the batch modified and adds
    // one row shown selected. The row of an added file, by contrast, is not selected.
    EXPECT_EQ(batch.AddCurrentImage(), current);
    EXPECT_EQ(batch.GetCurrentImage(), nullptr);
    ASSERT_EQ(batch.GetItemCount(), 1);
    EXPECT_EQ(batch.GetItems()[0], current);
    EXPECT_TRUE(batch.IsModified());
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0].item, current);
    EXPECT_TRUE(host.rows[0].selected);
}

TEST_F(BatchDocTest, AnAddedImageFileTakesItsFullWidthAndTheShownMethod) {
    // The method shown on the host becomes the new item's method. The size starts at 100 percent
    // of the width, with the width leading.
    host.selectedMethod = FindResizeMethodByKey("lanczos");
    BatchDoc batch(host, true);
    const wxString image = CopySample("hopper.png", "photo.png");
    ASSERT_TRUE(batch.AddImageFile(image));
    ASSERT_EQ(batch.GetItemCount(), 1);
    FilterDoc& item = *batch.GetItems()[0];
    EXPECT_EQ(item.GetFilename(), image);
    EXPECT_EQ(item.GetOwner(), &batch);
    EXPECT_EQ(item.GetSizeValue(kValuePixelWidth), 100.0);
    EXPECT_EQ(item.GetSizeUnit(kValuePixelWidth), kUnitPixelPercent);
    EXPECT_EQ(item.GetSizeMode(), kAspectWidthLeads);
    ASSERT_NE(item.GetMethodSettings(), nullptr);
    EXPECT_EQ(item.GetMethodSettings()->GetKey(), "lanczos");
    EXPECT_TRUE(batch.IsModified());
    ASSERT_EQ(host.rows.size(), 1u);
    EXPECT_EQ(host.rows[0].item, &item);
    EXPECT_FALSE(host.rows[0].selected);
}

TEST_F(BatchDocTest, AFileThatIsNoImageLeavesTheBatchUnchanged) {
    BatchDoc batch(host, true);
    WriteWholeFile(folder / "notes.png", "not an image at all");
    for (const char* name : {"notes.png", "missing.png"}) {
        // Log output from the failed reads is muted. Both a non-image file and an absent path must
        // leave no item and no row.
        wxLogNull quiet;
        EXPECT_FALSE(batch.AddImageFile(PathOf(name))) << name;
    }
    EXPECT_EQ(batch.GetItemCount(), 0);
    EXPECT_FALSE(batch.IsModified());
    EXPECT_TRUE(host.rows.empty());
}

TEST_F(BatchDocTest, TheModifiedFlagRetitlesOnlyWhenItChanges) {
    BatchDoc batch(host, true);
    // Title updates after true, true, false, false run 1, 1, 2, 2: only changes count.
    batch.Modify(true);
    batch.Modify(true);
    EXPECT_EQ(host.titleUpdates, 1);
    batch.Modify(false);
    batch.Modify(false);
    EXPECT_EQ(host.titleUpdates, 2);
    EXPECT_FALSE(batch.IsModified());
}

TEST_F(BatchDocTest, TheOutputFormatIsRememberedForTheNextBatch) {
    {
        BatchDoc batch(host, true);
        batch.SetOutputFormat("png");
        EXPECT_TRUE(batch.IsModified());
        batch.Modify(false);
        // Setting the format the batch already holds leaves the modified flag clear. The last
        // format set, jpg, is the one the next batch starts with, and that batch starts
        // unmodified.
        batch.SetOutputFormat("png");
        EXPECT_FALSE(batch.IsModified());
        batch.SetOutputFormat("jpg");
        EXPECT_TRUE(batch.IsModified());
    }
    BatchDoc next(host, true);
    EXPECT_EQ(next.GetOutputFormat(), "jpg");
    EXPECT_FALSE(next.IsModified());
}

// Every property an item line carries, and every setting, comes back from the file.
TEST_F(BatchDocTest, SavingAndReadingBackKeepsEveryItemAndSetting) {
    BatchDoc batch(host, true);
    const wxString first = CopySample("hopper.png", "first photo.png");
    const wxString second = CopySample("bmpsuite/good/rgb24.bmp", "second.bmp");
    // The apostrophe, the space and $HOME in this name check that item lines keep such paths
    // intact through writing and reading.
    const wxString third = CopySample("hopper.png", "th'ird $HOME.png");
    for (const wxString& image : {first, second, third})
        ASSERT_TRUE(batch.AddImageFile(image));
    FilterDoc& a = *batch.GetItems()[0];
    // Item a gets half its width in percent and a crop of four fractions, x, y, width and height,
    // read back one by one below.
    a.SetPixelWidth(50.0, kUnitPixelPercent);
    a.GetSourceImage().GetTransform().ParseCrop("0.125;0.25;0.5;0.625");
    // Turned 90 degrees with a flip; this reads back as one quarter turn, flipped.
    a.GetSourceImage().GetTransform().SetOrientation(90.0f, true);
    a.SetMethodIndex(FindResizeMethodByKey("lanczos"));
    // The switch named in the string is off. Item b names no switch, so nousm reads back as on
    // there.
    a.GetMethodSettings()->FromOptionString("-nousm");

    FilterDoc& b = *batch.GetItems()[1];
    // Cleared first, so that only print size and resolution are set on b.
    b.ClearSizeValues();
    b.SetPrintWidth(10.0, kUnitCentimetres);
    b.SetPrintHeight(8.5, kUnitCentimetres);
    b.SetResolutionX(300.0, kUnitDotsPerInch);
    b.SetResolutionY(300.0, kUnitDotsPerInch);
    b.SetSizeMode(kAspectOff);
    b.SetMethodIndex(FindResizeMethodByKey("bilinear"));
    b.GetMethodSettings()->FromOptionString("-in 2 -ra 1.5");

    FilterDoc& c = *batch.GetItems()[2];
    // Item c keeps only a pixel height, with the height leading.
    c.ClearSizeValues();
    c.SetPixelHeight(480.0, kUnitPixels);
    c.SetSizeMode(kAspectHeightLeads);
    c.SetMethodIndex(FindResizeMethodByKey("veltranexl"));

    batch.SetOutputFolder("/out/resized photos");
    batch.SetCreateSubfolders(true);
    batch.SetOutputFormat("png");
    batch.SetFileExistsAction(kFileExistsUniqueName);
    // A successful write also adds the file to the host's recent batches.
    ASSERT_TRUE(batch.WriteBatchFile(PathOf("trip.amb")));
    EXPECT_EQ(host.recentBatches, std::vector<wxString>{PathOf("trip.amb")});

    BatchDoc read(host, true);
    ErrorRecorder errors;
    ASSERT_TRUE(read.ReadBatchFile(PathOf("trip.amb")));
    EXPECT_TRUE(errors.errors.empty());
    EXPECT_FALSE(read.IsModified());
    // A file just read leaves the batch unmodified and counted as saved.
    EXPECT_TRUE(read.GetDocumentSaved());
    ASSERT_EQ(read.GetItemCount(), 3);

    const FilterDoc& ra = *read.GetItems()[0];
    EXPECT_EQ(ra.GetFilename(), first);
    EXPECT_EQ(ra.GetOutputFile().GetFullPath(), first);
    EXPECT_EQ(ra.GetOwner(), &read);
    EXPECT_EQ(ra.GetSizeValue(kValuePixelWidth), 50.0);
    EXPECT_EQ(ra.GetSizeUnit(kValuePixelWidth), kUnitPixelPercent);
    // A size value that was never given reads back below zero.
    EXPECT_LT(ra.GetSizeValue(kValuePixelHeight), 0.0);
    EXPECT_EQ(ra.GetSizeMode(), kAspectWidthLeads);
    FilterDoc& raw = *read.GetItems()[0];
    const SourceTransform& transform = raw.GetSourceImage().GetTransform();
    EXPECT_FLOAT_EQ(transform.GetCrop().rect.x, 0.125f);
    EXPECT_FLOAT_EQ(transform.GetCrop().rect.y, 0.25f);
    EXPECT_FLOAT_EQ(transform.GetCrop().rect.width, 0.5f);
    EXPECT_FLOAT_EQ(transform.GetCrop().rect.height, 0.625f);
    EXPECT_EQ(transform.GetQuarterTurns(), 1);
    EXPECT_TRUE(transform.GetFlip());
    EXPECT_EQ(ra.GetMethodSettings()->GetKey(), "lanczos");
    EXPECT_FALSE(ra.GetMethodSettings()->IsOnByKey("nousm"));

    const FilterDoc& rb = *read.GetItems()[1];
    EXPECT_EQ(rb.GetFilename(), second);
    EXPECT_EQ(rb.GetSizeValue(kValuePrintWidth), 10.0);
    EXPECT_EQ(rb.GetSizeUnit(kValuePrintWidth), kUnitCentimetres);
    EXPECT_EQ(rb.GetSizeValue(kValuePrintHeight), 8.5);
    EXPECT_EQ(rb.GetSizeUnit(kValuePrintHeight), kUnitCentimetres);
    EXPECT_EQ(rb.GetSizeValue(kValueHorizontalResolution), 300.0);
    EXPECT_EQ(rb.GetSizeValue(kValueVerticalResolution), 300.0);
    EXPECT_EQ(rb.GetSizeUnit(kValueHorizontalResolution), kUnitDotsPerInch);
    // Because b was cleared, its pixel width reads back below zero, while its print size and
    // resolution return as set.
    EXPECT_LT(rb.GetSizeValue(kValuePixelWidth), 0.0);
    EXPECT_EQ(rb.GetSizeMode(), kAspectOff);
    EXPECT_EQ(rb.GetMethodSettings()->GetKey(), "bilinear");
    EXPECT_TRUE(rb.GetMethodSettings()->IsOnByKey("nousm"));
    EXPECT_FLOAT_EQ(rb.GetMethodSettings()->GetValueByKey("in"), 2.0f);
    EXPECT_FLOAT_EQ(rb.GetMethodSettings()->GetValueByKey("ra"), 1.5f);

    const FilterDoc& rc = *read.GetItems()[2];
    EXPECT_EQ(rc.GetFilename(), third);
    EXPECT_EQ(rc.GetSizeValue(kValuePixelHeight), 480.0);
    EXPECT_EQ(rc.GetSizeUnit(kValuePixelHeight), kUnitPixels);
    EXPECT_EQ(rc.GetSizeMode(), kAspectHeightLeads);
    EXPECT_EQ(rc.GetMethodSettings()->GetKey(), "veltranexl");

    // What no single check above covers comes out through the written lines.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WriteExportCommandLine(*read.GetItems()[i]),
                  WriteExportCommandLine(*batch.GetItems()[i]))
            << i;

    EXPECT_EQ(read.GetOutputFolder(), "/out/resized photos");
    EXPECT_TRUE(read.GetCreateSubfolders());
    EXPECT_EQ(read.GetOutputFormat(), "png");
    EXPECT_EQ(read.GetFileExistsAction(), kFileExistsUniqueName);
}

TEST_F(BatchDocTest, ItemsAndSettingsComeBackUnderACommaLocale) {
    // The German locale writes decimals with a comma. The batch file written under it must hold no
    // comma at all, so every number must be written with a point and read back exactly.
    GermanLocale german;
    ASSERT_TRUE(german.Active()) << "the de_DE.UTF-8 locale is missing";
    BatchDoc batch(host, true);
    ASSERT_TRUE(batch.AddImageFile(CopySample("hopper.png", "a.png")));
    FilterDoc& item = *batch.GetItems()[0];
    // Values with fractions, so that a locale comma would show in the file if writing used it.
    item.SetPixelWidth(12.75, kUnitPixelPercent);
    item.SetResolutionX(72.5, kUnitDotsPerCentimetre);
    item.SetResolutionY(72.5, kUnitDotsPerCentimetre);
    item.SetMethodIndex(FindResizeMethodByKey("bicubic"));
    item.GetMethodSettings()->FromOptionString("-in 0.75 -ra 2.25");
    ASSERT_TRUE(batch.WriteBatchFile(PathOf("de.amb")));
    EXPECT_EQ(ReadWholeFile(folder / "de.amb").find(','), std::string::npos);

    BatchDoc read(host, true);
    ASSERT_TRUE(read.ReadBatchFile(PathOf("de.amb")));
    ASSERT_EQ(read.GetItemCount(), 1);
    const FilterDoc& back = *read.GetItems()[0];
    EXPECT_EQ(back.GetSizeValue(kValuePixelWidth), 12.75);
    EXPECT_EQ(back.GetSizeValue(kValueHorizontalResolution), 72.5);
    EXPECT_EQ(back.GetSizeUnit(kValueHorizontalResolution), kUnitDotsPerCentimetre);
    EXPECT_FLOAT_EQ(back.GetMethodSettings()->GetValueByKey("in"), 0.75f);
    EXPECT_FLOAT_EQ(back.GetMethodSettings()->GetValueByKey("ra"), 2.25f);
}

TEST_F(BatchDocTest, MissingItemFilesAreNamedAndDroppedAndTheRestOpens) {
    const wxString a = CopySample("hopper.png", "a.png");
    const wxString b = CopySample("hopper.png", "b.png");
    const wxString c = CopySample("hopper.png", "c.png");
    const wxString batchFile = SaveBatchOf({a, b, c}, "three.amb");
    // Items 1 and 3 are gone, which gives two messages and the summary, and leaves only b.
    std::filesystem::remove(std::string(a.utf8_str()));
    std::filesystem::remove(std::string(c.utf8_str()));
    {
        BatchDoc read(host, true);
        ErrorRecorder errors;
        ASSERT_TRUE(read.ReadBatchFile(batchFile));
        EXPECT_EQ(Lines(errors.errors),
                  Lines({MissingMessage(1, a), MissingMessage(3, c), kProblemsMessage}));
        ASSERT_EQ(read.GetItemCount(), 1);
        EXPECT_EQ(read.GetItems()[0]->GetFilename(), b);
        // Dropping items while reading leaves the batch marked modified.
        EXPECT_TRUE(read.IsModified());
    }
    // With a restored, only item 3 is reported, and a single failure brings no summary.
    CopySample("hopper.png", "a.png");
    BatchDoc read(host, true);
    ErrorRecorder errors;
    ASSERT_TRUE(read.ReadBatchFile(batchFile));
    EXPECT_EQ(Lines(errors.errors), Lines({MissingMessage(3, c)}));
    EXPECT_EQ(read.GetItemCount(), 2);
    EXPECT_TRUE(read.IsModified());
}

// A file that is there but no longer an image is left out with the reason its reader gives.
TEST_F(BatchDocTest, AnItemFileThatNoLongerOpensIsLeftOutWithItsReadersReason) {
    const wxString a = CopySample("hopper.png", "a.png");
    const wxString b = CopySample("hopper.png", "b.png");
    const wxString batchFile = SaveBatchOf({a, b}, "two.amb");
    // b.png now holds text, so its reader's reason is given; one failure brings no summary line.
    WriteWholeFile(folder / "b.png", "notes, not an image");
    BatchDoc read(host, true);
    ErrorRecorder errors;
    ASSERT_TRUE(read.ReadBatchFile(batchFile));
    EXPECT_EQ(Lines(errors.errors), Lines({"Item 2 of the batch, '" + b +
                                           "', has been left out: Unrecognized file format"}));
    EXPECT_EQ(read.GetItemCount(), 1);
}

// A folder or a device where an item's file was is left out with what is there, not as missing.
TEST_F(BatchDocTest, AnItemNamingAFolderOrADeviceIsLeftOutSayingWhatIsThere) {
    const wxString good = CopySample("hopper.png", "good.png");
    // A folder named like an image, and /dev/null as a device: each gets its own reason instead of
    // the missing-file message.
    std::filesystem::create_directory(folder / "album.png");
    const wxString album = PathOf("album.png");
    const wxString device = "/dev/null";
    const wxString batchFile =
        WriteItemsFile("odd.amb", {Input(album), Input(good), Input(device)});
    BatchDoc read(host, true);
    ErrorRecorder errors;
    ASSERT_TRUE(read.ReadBatchFile(batchFile));
    EXPECT_EQ(Lines(errors.errors),
              Lines({"Item 1 of the batch, '" + album +
                         "', has been left out: This is a folder, not a file.",
                     "Item 3 of the batch, '" + device +
                         "', has been left out: This is a device or another special file, not "
                         "an ordinary file.",
                     kProblemsMessage}));
    ASSERT_EQ(read.GetItemCount(), 1);
    EXPECT_EQ(read.GetItems()[0]->GetFilename(), good);
}

// In a translated interface the missing file is reported in that language, in the form of the
// other items that are left out.
TEST_F(BatchDocTest, AMissingItemFileIsReportedInTheInterfacesLanguage) {
    const wxString a = CopySample("hopper.png", "a.png");
    const wxString b = CopySample("hopper.png", "b.png");
    const wxString batchFile = SaveBatchOf({a, b}, "two.amb");
    std::filesystem::remove(std::string(b.utf8_str()));
    // The language is set back only after the BatchDoc and its recorder are gone; the messages are
    // copied out first.
    const int previous = GetCurrentLanguage();
    SetLanguage(FindLanguage("de_DE", false));
    std::vector<wxString> messages;
    {
        BatchDoc read(host, true);
        ErrorRecorder errors;
        EXPECT_TRUE(read.ReadBatchFile(batchFile));
        messages = errors.errors;
    }
    SetLanguage(previous);
    EXPECT_EQ(Lines(messages), Lines({"Eintrag 2 des Stapels, '" + b +
                                      "', wurde ausgelassen: Die Datei existiert nicht."}));
}

// A line the reader does not accept is left out with what is wrong with it: the item's place
// in the batch counted from 1, the file it names when the reader got that far, and the option.
TEST_F(BatchDocTest, ItemsWhoseLinesAreNotAcceptedAreLeftOutWithWhatIsWrong) {
    const wxString good = CopySample("hopper.png", "good.png");
    const wxString b = CopySample("hopper.png", "b.png");
    // Used where the reader got as far as the -i path b; unnamed is used where it did not.
    const auto leftOut = [&b](unsigned number, const wxString& problem) {
        return wxString::Format("Item %u of the batch, '%s', has been left out: ", number, b) +
               problem;
    };
    const auto unnamed = [](unsigned number, const wxString& problem) {
        return wxString::Format("Item %u of the batch has been left out: ", number) + problem;
    };
    const struct {
        wxString line;
        wxString message;
    } cases[] = {
        {Input(b) + " -w abc", leftOut(2, "the value 'abc' of -w is not a width.")},
        {Input(b) + " -h 0", leftOut(2, "the value '0' of -h is not a height.")},
        {Input(b) + " -printw wide",
         leftOut(2, "the value 'wide' of -printw is not a print width.")},
        {Input(b) + " -printh -1in",
         leftOut(2, "the value '-1in' of -printh is not a print height.")},
        {Input(b) + " -res many", leftOut(2, "the value 'many' of -res is not a resolution.")},
        {Input(b) + " -m nosuchmethod", leftOut(2, "there is no resize method 'nosuchmethod'.")},
        {Input(b) + " -w 10 -h 10 -printw 1in -printh 1in",
         leftOut(2, "-w, -h, -printw and -printh cannot all be given.")},
        {Input(b) + " -w 10 -printw 1in -res 300",
         leftOut(2, "-w, -printw and -res together fix the width twice.")},
        {Input(b) + " -h 10 -printh 1in -res 300",
         leftOut(2, "-h, -printh and -res together fix the height twice.")},
        // A line the parser does not take names its file wherever it holds -i, in any of the
        // forms the parser reads.
        {Input(b) + " -zz",
         leftOut(2, "the line is not an item command line (Unknown option 'zz').")},
        {"-zz " + Input(b),
         leftOut(2, "the line is not an item command line (Unknown option 'zz').")},
        {"--input=" + QuoteItemArgument(b) + " -zz",
         leftOut(2, "the line is not an item command line (Unknown option 'zz').")},
        {"-i" + QuoteItemArgument(b) + " --fliphorz=x",
         leftOut(2, "the line is not an item command line (Unexpected characters following "
                    "option 'fliphorz').")},
        {"-i " + QuoteItemArgument(PathOf("a.png")) + " -zz " + Input(b),
         leftOut(2, "the line is not an item command line (Unknown option 'zz').")},
        {Input(b) + " --=x",
         leftOut(2, "the line is not an item command line (Unknown option '--=x').")},
        // -i run into switches, and a long option glued to its value, as the parser reads them.
        {"-i " + QuoteItemArgument(PathOf("a.png")) + " -owi" + QuoteItemArgument(b) + " -w abc",
         leftOut(2, "the value 'abc' of -w is not a width.")},
        {"-testi" + QuoteItemArgument(b) + " -w abc",
         leftOut(2, "the value 'abc' of -w is not a width.")},
        {"-i " + QuoteItemArgument(PathOf("a.png")) + " --input" + QuoteItemArgument(b) + " -w abc",
         leftOut(2, "the value 'abc' of -w is not a width.")},
        // Where the parser reads "-i" as another option's value, the line holds no -i.
        {"-o " + Input(b),
         unnamed(2, "the line is not an item command line (Unexpected parameter '" + b + "').")},
        {"Item4", unnamed(2, "the line is not an item command line (Unexpected parameter "
                             "'Item4').")},
        // "--" as the value of an option, which the toolkit's parser took before asserting on
        // what follows.
        {Input(b) + " -o -- --.",
         leftOut(2, "the line is not an item command line (Unknown option '--.').")},
        {Input(b) + " -ow -w -- --=",
         leftOut(2, "the line is not an item command line (Unknown option '--=').")},
        // A print width that is 0 inches as a number gave an infinite resolution.
        {Input(b) + " -w 100 -printw 1e-320%",
         leftOut(2, "the value '1e-320%' of -printw is not a print width.")},
        {Input(b) + " -res 1e308", leftOut(2, "the value '1e308' of -res is not a resolution.")},
    };
    ToolkitAssertsFail assertsFail;
    for (size_t index = 0; index < std::size(cases); ++index) {
        const auto& c = cases[index];
        SCOPED_TRACE(c.line);
        // Each case gets its own file with a good item first, so the line under test is item 2 and
        // exactly one item survives.
        const wxString batchFile =
            WriteItemsFile("lines" + std::to_string(index) + ".amb", {Input(good), c.line});
        BatchDoc read(host, true);
        ErrorRecorder errors;
        ASSERT_TRUE(read.ReadBatchFile(batchFile));
        EXPECT_EQ(Lines(errors.errors), Lines({c.message}));
        ASSERT_EQ(read.GetItemCount(), 1);
        EXPECT_EQ(read.GetItems()[0]->GetFilename(), good);
        // Even a single dropped line leaves the batch marked modified.
        EXPECT_TRUE(read.IsModified());
    }

    // Missing files keep their own message; two or more failures add the summary.
    const wxString several = WriteItemsFile(
        "several.amb", {Input(b) + " -w abc", Input(good), "-w 50%", Input(PathOf("gone.png"))});
    // Tracing several.amb: item 1 has a bad width, item 2 is good, and item 3 has no -i, so its
    // message names no file. Item 4 names a missing file. That makes three failures, so the
    // summary follows.
    BatchDoc read(host, true);
    ErrorRecorder errors;
    ASSERT_TRUE(read.ReadBatchFile(several));
    EXPECT_EQ(Lines(errors.errors),
              Lines({leftOut(1, "the value 'abc' of -w is not a width."),
                     unnamed(3, "the line is not an item command line (The value for the option "
                                "'i (or input)' must be specified)."),
                     MissingMessage(4, PathOf("gone.png")), kProblemsMessage}));
    EXPECT_EQ(read.GetItemCount(), 1);
}

TEST_F(BatchDocTest, AFileWithoutAReadableVersionIsReportedAsNotOpening) {
    // Each file must fail to open. none.amb has no Version line, words.amb has a Version that is
    // no number, and nul.amb has a NUL after its header. huge.amb is 64 MiB plus one byte,
    // large.amb has an 8 MiB item line, and deep.amb has a group nested three levels. absent.amb
    // never exists. The length 36 keeps the NUL and the 23 bytes after it in the string.
    WriteWholeFile(folder / "none.amb", "PathFormat=unix\n[Items/Item0]\nCmd=-i x\n");
    WriteWholeFile(folder / "words.amb", "Version=one point one\n");
    // Everything after the NUL was dropped without a word.
    WriteWholeFile(folder / "nul.amb", std::string("Version=1.1\n\0[Items/Item0]\nCmd=-i x\n", 36));
    // Far larger than any batch: not read into memory at all.
    WriteWholeFile(folder / "huge.amb", "Version=1.1\n");
    std::filesystem::resize_file(folder / "huge.amb", (uintmax_t{64} << 20) + 1);
    // Larger than 20,000 items need: the toolkit's reader would take many seconds over it.
    WriteWholeFile(folder / "large.amb",
                   "Version=1.1\n[Items/Item0]\nCmd=-i " + std::string(size_t{8} << 20, 'x'));
    // Groups nest two levels deep in a batch; deeper ones once overflowed the toolkit's stack.
    WriteWholeFile(folder / "deep.amb", "Version=1.1\n[Items/Item0/Deeper]\nCmd=-i x\n");
    for (const char* name :
         {"none.amb", "words.amb", "nul.amb", "absent.amb", "huge.amb", "large.amb", "deep.amb"}) {
        // Cleared each round, so that each file must add exactly one cannot-open report, naming
        // itself.
        host.cannotOpen.clear();
        BatchDoc read(host, true);
        EXPECT_FALSE(read.ReadBatchFile(PathOf(name))) << name;
        EXPECT_EQ(host.cannotOpen, std::vector<wxString>{PathOf(name)}) << name;
        EXPECT_EQ(read.GetItemCount(), 0);
    }
}

TEST_F(BatchDocTest, ReadingStopsWhenTheProgressIsStoppedAndKeepsTheItemsRead) {
    const wxString image = CopySample("hopper.png", "a.png");
    const wxString batchFile = SaveBatchOf({image, image, image}, "stop.amb");
    StoppingProgress progress;
    // The previous toolkit is put back right after reading, before any expectation runs.
    LoadProgressToolkit* previous = SetLoadProgressToolkit(&progress);
    BatchDoc read(host, true);
    const bool complete = read.ReadBatchFile(batchFile);
    SetLoadProgressToolkit(previous);
    EXPECT_FALSE(complete);
    // Stopped at the second update, reading reports an incomplete read yet keeps the items it had
    // read, one here. The progress window offered no abort.
    EXPECT_EQ(read.GetItemCount(), 1);
    EXPECT_EQ(progress.shownMessage, "Opening batch...");
    EXPECT_FALSE(progress.abortOffered);
}

TEST_F(BatchDocTest, SavingOverAReadOnlyTargetFailsAndKeepsIt) {
    const wxString image = CopySample("hopper.png", "a.png");
    WriteWholeFile(folder / "kept.amb", "old contents\n");
    // The target is read-only. The save fails with the remove error followed by the general one,
    // and the old contents stay.
    ASSERT_EQ(::chmod((folder / "kept.amb").c_str(), 0444), 0);
    BatchDoc batch(host, true);
    ASSERT_TRUE(batch.AddImageFile(image));
    ErrorRecorder errors;
    EXPECT_FALSE(batch.WriteBatchFile(PathOf("kept.amb")));
    EXPECT_EQ(errors.errors,
              (std::vector<wxString>{"Could not remove file '" + PathOf("kept.amb") + "'.",
                                     "Saving batch failed."}));
    EXPECT_EQ(ReadWholeFile(folder / "kept.amb"), "old contents\n");
    // Only the image and the target are left, so no working file remains.
    EXPECT_EQ(FolderContents(folder.Path()), (std::vector<std::string>{"a.png", "kept.amb"}));
    EXPECT_TRUE(host.recentBatches.empty());
}

TEST_F(BatchDocTest, SavingOverAVanishedTargetWritesItAnew) {
    const wxString image = CopySample("hopper.png", "a.png");
    BatchDoc batch(host, true);
    ASSERT_TRUE(batch.AddImageFile(image));
    ASSERT_TRUE(batch.WriteBatchFile(PathOf("gone.amb")));
    // The target vanishes between the two saves, and the second save must write it afresh.
    std::filesystem::remove(folder / "gone.amb");
    ASSERT_TRUE(batch.WriteBatchFile(PathOf("gone.amb")));
    EXPECT_EQ(FolderContents(folder.Path()), (std::vector<std::string>{"a.png", "gone.amb"}));
    // Read back, the rewritten file holds its one item.
    BatchDoc read(host, true);
    ASSERT_TRUE(read.ReadBatchFile(PathOf("gone.amb")));
    EXPECT_EQ(read.GetItemCount(), 1);
}

TEST_F(BatchDocTest, AFailedWriteKeepsTheTargetAndLeavesNoOtherFile) {
    const wxString image = CopySample("hopper.png", "a.png");
    WriteWholeFile(folder / "kept.amb", "old contents\n");
    FullDisk fullDisk;
    // The host writes through fullDisk until it is set back to nullptr below.
    host.fileSys = &fullDisk;
    BatchDoc batch(host, true);
    ASSERT_TRUE(batch.AddImageFile(image));
    {
        ErrorRecorder errors;
        EXPECT_FALSE(batch.WriteBatchFile(PathOf("kept.amb")));
        EXPECT_EQ(errors.errors, std::vector<wxString>{"Saving batch failed."});
    }
    // The write was refused, yet the old target is intact and no working file remains.
    EXPECT_EQ(ReadWholeFile(folder / "kept.amb"), "old contents\n");
    EXPECT_EQ(FolderContents(folder.Path()), (std::vector<std::string>{"a.png", "kept.amb"}));

    host.fileSys = nullptr;
    ErrorRecorder errors;
    // A folder that does not exist fails with only the general message. Neither failure adds a
    // recent batch.
    EXPECT_FALSE(batch.WriteBatchFile(PathOf("no such folder/b.amb")));
    EXPECT_EQ(errors.errors, std::vector<wxString>{"Saving batch failed."});
    EXPECT_TRUE(host.recentBatches.empty());
}

// The batch file is written into a file of its own beside it, which replaces it only while its
// name still holds that file: a link put in its place is neither renamed onto the batch file nor
// removed, and the file it points to stays as it was.
TEST_F(BatchDocTest, AWorkingFileTakenOverByALinkNeitherReplacesTheBatchNorIsRemoved) {
    const wxString image = CopySample("hopper.png", "a.png");
    std::filesystem::create_directory(folder / "outside");
    const std::string victim = folder / "outside/victim.txt";
    WriteWholeFile(victim, "precious data\n");
    WriteWholeFile(folder / "kept.amb", "old contents\n");
    RacedDisk racedDisk(victim);
    host.fileSys = &racedDisk;
    BatchDoc batch(host, true);
    ASSERT_TRUE(batch.AddImageFile(image));
    ErrorRecorder errors;
    EXPECT_FALSE(batch.WriteBatchFile(PathOf("kept.amb")));
    EXPECT_EQ(errors.errors, std::vector<wxString>{"Saving batch failed."});
    // The target is neither replaced by the link nor changed, and the file the link points to
    // keeps its data.
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "kept.amb"));
    EXPECT_EQ(ReadWholeFile(folder / "kept.amb"), "old contents\n");
    EXPECT_EQ(ReadWholeFile(victim), "precious data\n");
    // The link was planted and is still there, so the writer did not remove it.
    ASSERT_FALSE(racedDisk.planted.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(racedDisk.planted));
    host.fileSys = nullptr;
}
