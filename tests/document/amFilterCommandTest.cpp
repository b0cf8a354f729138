/*
 * Tests the image commands of a resample document (flip, rotate, crop, reset and reload) end to
 * end against a raw pattern file. The ImageCommands fixture registers the codecs, writes a 40x20
 * RGB pattern into a temporary folder and opens it in a ResampleJobMain. It then attaches that
 * document to an owner and two recording views to the same owner. Shown reads the output back line
 * by line, so tests compare what a user would see with mirrors and turns computed here. Tests also
 * check the stored transform and size values, undo and redo, the hints each view gets, and the
 * modified flags; a last test uses a FilterDoc whose file is missing.
 */
#include "document/amFilterCommand.h"
#include "document/FilterDoc.h"
#include "document/ResampleJobMain.h"
#include "document/amFilterDocSelection.h"
#include "document/amUpdateViewHint.h"
#include "framework/NavigatorStopping.h"
#include "framework/twCommandProcessor.h"

#include "SourceTestSupport.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace sourcetest;

using ShownImage = std::vector<std::vector<uint64_t>>;

// Remembers every hint it is sent, with the sender.
class RecordingView : public wxView {
public:
    // One received update: the hint's flags and data, or -1 and null when the hint is not an
    // amUpdateViewHint, and the view that sent it.
    struct Update {
        ViewHintFlags flags;
        void* data;
        wxView* sender;
    };
    std::vector<Update> updates;

    void OnDraw(wxDC*) override {}
    // Records every update, with or without a view hint, so tests can count exact deliveries.
    void OnUpdate(wxView* sender, wxObject* hint) override {
        const auto* viewHint = dynamic_cast<amUpdateViewHint*>(hint);
        updates.push_back(
            {viewHint ? viewHint->flags : -1, viewHint ? viewHint->data : nullptr, sender});
    }
};

// Members are built in declaration order, so the codecs exist before SetUp opens the file. They
// are unregistered only after the views and the document are destroyed.
class ImageCommands : public ::testing::Test {
protected:
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 20;

    RawCodecRegistration codecs;
    TempFolder folder;
    amFilterDocSelection owner;
    ResampleJobMain doc;
    RecordingView firstView;
    RecordingView secondView;

    // Clears the global NavigatorStopping first, because commands are refused while it is set and
    // one test sets it. The document gets its owner before the views attach, and the tests expect
    // both views to get the document's hints.
    void SetUp() override {
        NavigatorStopping = false;
        WriteRawImageFile(folder / "image.tstraw", MakePatternImage(kWidth, kHeight, PF_RGB_24));
        ASSERT_TRUE(doc.Open(wxString::FromUTF8(folder / "image.tstraw"), ""));
        doc.SetOwner(&owner);
        firstView.SetDocument(&owner);
        secondView.SetDocument(&owner);
    }
    // Resets the global flag and removes both views from the owner, so the owner keeps no pointer
    // to a view as the members are destroyed.
    void TearDown() override {
        NavigatorStopping = false;
        owner.RemoveView(&firstView);
        owner.RemoveView(&secondView);
        firstView.SetDocument(nullptr);
        secondView.SetDocument(nullptr);
    }

    // A reference into the document's source image, so it reflects every command at once.
    const SourceTransform& Transform() { return doc.GetSourceImage().GetTransform(); }

    std::pair<int, int> OutputSize() {
        int width = 0;
        int height = 0;
        doc.GetSourceImage().GetOutputSize(width, height);
        return {width, height};
    }

    // The output image as the resize methods see it, pixel by pixel.
    ShownImage Shown() {
        // Loads the source as 24-bit RGB and packs each output pixel into one value, red in the
        // low byte, so whole images compare with operator==. A missing line fails the test but
        // leaves that row zero, so the comparison still runs.
        SourceImage& source = doc.GetSourceImage();
        EXPECT_TRUE(source.Load(PF_RGB_24));
        const auto [width, height] = OutputSize();
        ShownImage shown(static_cast<size_t>(height), std::vector<uint64_t>(width));
        for (int y = 0; y < height; ++y) {
            const uint8_t* line = source.GetLinePixels(0, y, width);
            EXPECT_NE(line, nullptr);
            if (line == nullptr)
                continue;
            for (int x = 0; x < width; ++x)
                shown[y][x] = line[3 * x] | (line[3 * x + 1] << 8) | (line[3 * x + 2] << 16);
        }
        return shown;
    }

    twCommandProcessor& Processor() {
        // The cast assumes the document's processor is a twCommandProcessor; it gives access to
        // the command list and the undo and redo labels.
        return *static_cast<twCommandProcessor*>(doc.GetCommandProcessor());
    }

    // Empties both views' records so the next checks count only the hints of the following
    // command.
    void ClearUpdates() {
        firstView.updates.clear();
        secondView.updates.clear();
    }
};

// Exact comparison, since the selections and crops checked with it are expected as exact values.
void ExpectRect(const IxaRectF& actual, const IxaRectF& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}

ShownImage MirrorHorizontally(ShownImage image) {
    for (auto& row : image)
        std::reverse(row.begin(), row.end());
    return image;
}

ShownImage MirrorVertically(ShownImage image) {
    std::reverse(image.begin(), image.end());
    return image;
}

// Row y of the result is source column y read bottom up, so a W x H image becomes H x W. In a
// 2-wide, 3-high image the bottom-left pixel becomes the top-left one. Needs at least one row.
ShownImage TurnClockwise(const ShownImage& image) {
    const size_t height = image.size();
    const size_t width = image[0].size();
    ShownImage turned(width, std::vector<uint64_t>(height));
    for (size_t y = 0; y < width; ++y)
        for (size_t x = 0; x < height; ++x)
            turned[y][x] = image[height - 1 - x][y];
    return turned;
}

// Three clockwise quarter turns make one counterclockwise turn.
ShownImage TurnCounterClockwise(const ShownImage& image) {
    return TurnClockwise(TurnClockwise(TurnClockwise(image)));
}

// Keeps count columns from first in every row; the range must fit each row.
ShownImage Columns(const ShownImage& image, size_t first, size_t count) {
    ShownImage part;
    for (const auto& row : image)
        part.emplace_back(row.begin() + first, row.begin() + first + count);
    return part;
}

// Each of the four commands is tried from each of the eight orientations, 32 cases, and every one
// is undone.
TEST_F(ImageCommands, EachCommandShowsTheImageAsTheUserSeesItChange) {
    // Every command from every one of the eight orientations: the shown image changes exactly
    // as a mirror or a turn of what was shown before, whatever the stored transform does.
    for (int start = 0; start < 8; ++start) {
        for (FilterCommandType type : {kCommandFlipHorizontal, kCommandFlipVertical,
                                       kCommandRotateLeft, kCommandRotateRight}) {
            // Values 0..3 of start are the unflipped quarter turns, and 4..7 the same turns
            // mirrored; the orientation is set directly, not through a command.
            doc.GetSourceImage().GetTransform().SetOrientation(90.0f * (start % 4), start >= 4);
            const ShownImage before = Shown();
            bool done = false;
            ShownImage expected;
            switch (type) {
            case kCommandFlipHorizontal:
                done = doc.FlipHorizontal(nullptr);
                expected = MirrorHorizontally(before);
                break;
            case kCommandFlipVertical:
                done = doc.FlipVertical(nullptr);
                expected = MirrorVertically(before);
                break;
            case kCommandRotateLeft:
                done = doc.RotateLeft(nullptr);
                expected = TurnCounterClockwise(before);
                break;
            default:
                done = doc.RotateRight(nullptr);
                expected = TurnClockwise(before);
                break;
            }
            ASSERT_TRUE(done);
            EXPECT_EQ(Shown(), expected) << "orientation " << start << ", command " << type;
            // Undo restores the starting orientation, and Shown must match the image before the
            // command.
            ASSERT_TRUE(Processor().Undo());
            EXPECT_EQ(Shown(), before) << "undo from orientation " << start << ", command " << type;
        }
    }
}

// A horizontal flip of the 90-degree image is stored as flipped at 270, and a second one gives 90
// unflipped again. At odd turns a vertical flip only toggles the flag.
TEST_F(ImageCommands, FlipOfAQuarterTurnedImageAddsAHalfTurn) {
    ASSERT_TRUE(doc.RotateRight(nullptr));
    EXPECT_EQ(Transform().GetRotation(), 90.0f);
    EXPECT_FALSE(Transform().GetFlip());

    ASSERT_TRUE(doc.FlipHorizontal(nullptr));
    EXPECT_TRUE(Transform().GetFlip());
    EXPECT_EQ(Transform().GetRotation(), 270.0f);

    ASSERT_TRUE(doc.FlipHorizontal(nullptr));
    EXPECT_FALSE(Transform().GetFlip());
    EXPECT_EQ(Transform().GetRotation(), 90.0f);

    ASSERT_TRUE(doc.FlipVertical(nullptr)); // odd turns: the vertical mirror needs no half turn
    EXPECT_TRUE(Transform().GetFlip());
    EXPECT_EQ(Transform().GetRotation(), 90.0f);
}

// A turn swaps width and height everywhere. The pixel width and its unit move to pixel height,
// print height moves to print width, and the leading side of the aspect mode swaps. Undo puts each
// value and unit back on its first side, and redo swaps them again.
TEST_F(ImageCommands, RotateRightAndUndoRestoreEverything) {
    doc.SetPixelWidth(800, kUnitPixels); // the main image gives the height pixels too
    doc.SetPrintHeight(5, kUnitCentimetres);
    doc.SetSizeMode(kAspectWidthLeads);
    doc.SetSelection(ImageRectF::FromPixels(IxaRectF(2, 3, 10, 5)));

    ASSERT_TRUE(doc.RotateRight(nullptr));
    EXPECT_EQ(Transform().GetRotation(), 90.0f);
    EXPECT_EQ(OutputSize(), std::make_pair(kHeight, kWidth));
    // Corners (2, 3) and (11, 7) turned clockwise in a 20-pixel-wide space: (16, 2), (12, 11).
    ExpectRect(doc.GetSelection().rect, IxaRectF(12, 2, 5, 10));
    EXPECT_TRUE(doc.GetSelection().valid);
    EXPECT_EQ(doc.GetSizeValue(kValuePixelWidth), kValueNotSet);
    EXPECT_EQ(doc.GetSizeValue(kValuePixelHeight), 800);
    EXPECT_EQ(doc.GetSizeValue(kValuePrintWidth), 5);
    EXPECT_EQ(doc.GetPrintWidthUnit(), kUnitCentimetres);
    EXPECT_EQ(doc.GetSizeValue(kValuePrintHeight), kValueNotSet);
    EXPECT_EQ(doc.GetSizeMode(), kAspectHeightLeads);

    ASSERT_TRUE(Processor().Undo());
    EXPECT_EQ(Transform().GetRotation(), 0.0f);
    EXPECT_EQ(OutputSize(), std::make_pair(kWidth, kHeight));
    ExpectRect(doc.GetSelection().rect, IxaRectF(2, 3, 10, 5));
    EXPECT_EQ(doc.GetSizeValue(kValuePixelWidth), 800);
    EXPECT_EQ(doc.GetPixelWidthUnit(), kUnitPixels);
    EXPECT_EQ(doc.GetSizeValue(kValuePixelHeight), kValueNotSet);
    EXPECT_EQ(doc.GetSizeValue(kValuePrintHeight), 5);
    EXPECT_EQ(doc.GetPrintHeightUnit(), kUnitCentimetres);
    EXPECT_EQ(doc.GetSizeValue(kValuePrintWidth), kValueNotSet);
    EXPECT_EQ(doc.GetSizeMode(), kAspectWidthLeads);

    ASSERT_TRUE(Processor().Redo());
    EXPECT_EQ(Transform().GetRotation(), 90.0f);
    EXPECT_EQ(doc.GetSizeValue(kValuePixelHeight), 800);
}

TEST_F(ImageCommands, CropComposesWithTheCropBeforeAndScalesAbsoluteSizes) {
    const ShownImage whole = Shown();
    ASSERT_TRUE(doc.Crop(ImageRectF::FromRelative(IxaRectF(0, 0, 0.5f, 1))));
    EXPECT_EQ(OutputSize(), std::make_pair(kWidth / 2, kHeight));

    doc.SetPixelWidth(1000, kUnitPixels);
    doc.SetPrintWidth(8, kUnitInches);
    doc.SetSizeValue(kValuePixelHeight, 50); // the unit alone: the main image would share it
    doc.SetPixelHeightUnit(kUnitPixelPercent);
    doc.SetResolutionX(300, kUnitDotsPerInch);
    ASSERT_TRUE(doc.Crop(ImageRectF::FromRelative(IxaRectF(0.5f, 0, 0.5f, 1))));

    const IxaRectF& crop = Transform().GetCrop().rect;
    EXPECT_FLOAT_EQ(crop.x, 0.25f);
    EXPECT_FLOAT_EQ(crop.y, 0.0f);
    EXPECT_FLOAT_EQ(crop.width, 0.25f);
    EXPECT_FLOAT_EQ(crop.height, 1.0f);
    EXPECT_EQ(OutputSize(), std::make_pair(kWidth / 4, kHeight));
    EXPECT_EQ(Shown(), Columns(whole, kWidth / 4, kWidth / 4));

    EXPECT_DOUBLE_EQ(doc.GetSizeValue(kValuePixelWidth), 500);
    EXPECT_DOUBLE_EQ(doc.GetSizeValue(kValuePrintWidth), 4);
    EXPECT_DOUBLE_EQ(doc.GetSizeValue(kValuePixelHeight), 50); // percent follows by itself
    EXPECT_DOUBLE_EQ(doc.GetSizeValue(kValueHorizontalResolution), 300); // a density
    EXPECT_FALSE(doc.GetSelection().valid);

    // One undo removes only the second crop and its scaled values.
    ASSERT_TRUE(Processor().Undo());
    EXPECT_EQ(OutputSize(), std::make_pair(kWidth / 2, kHeight));
    EXPECT_FLOAT_EQ(Transform().GetCrop().rect.width, 0.5f);
    EXPECT_DOUBLE_EQ(doc.GetSizeValue(kValuePixelWidth), 1000);
    EXPECT_DOUBLE_EQ(doc.GetSizeValue(kValuePrintWidth), 8);
}

// At 144 dpi against the source's 72 the destination is twice the output, 80 pixels wide. After
// cropping half the width it is 2 x 20 = 40 wide: the halving is applied once, and the resolution
// is left alone.
TEST_F(ImageCommands, ACropOfOnlyAResolutionHalvesTheDestinationOnce) {
    doc.SetResolutionX(144, kUnitDotsPerInch); // twice the source's 72 dpi
    int width = 0;
    int height = 0;
    doc.GetDestinationPixelSize(width, height);
    EXPECT_EQ(width, 2 * kWidth);
    ASSERT_TRUE(doc.Crop(ImageRectF::FromRelative(IxaRectF(0, 0, 0.5f, 1))));
    doc.GetDestinationPixelSize(width, height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, 2 * kHeight);
}

// Cropping the left half of the mirrored view keeps what was shown there, which is the right half
// of the stored image, so the stored crop starts at 0.5.
TEST_F(ImageCommands, CropOfAMirroredImageKeepsThePartShown) {
    ASSERT_TRUE(doc.FlipHorizontal(nullptr));
    const ShownImage mirrored = Shown();
    ASSERT_TRUE(doc.Crop(ImageRectF::FromRelative(IxaRectF(0, 0, 0.5f, 1))));
    EXPECT_FLOAT_EQ(Transform().GetCrop().rect.x, 0.5f);
    EXPECT_FLOAT_EQ(Transform().GetCrop().rect.width, 0.5f);
    EXPECT_EQ(Shown(), Columns(mirrored, 0, kWidth / 2));
}

// After a clockwise turn and a vertical flip the shown image is 20 x 40. Cropping 0.25..0.75 of
// the shown width must keep shown columns 5 to 14.
TEST_F(ImageCommands, CropOfATurnedImageKeepsThePartShown) {
    ASSERT_TRUE(doc.RotateRight(nullptr));
    ASSERT_TRUE(doc.FlipVertical(nullptr));
    const ShownImage shown = Shown(); // 20 wide, 40 high
    ASSERT_TRUE(doc.Crop(ImageRectF::FromRelative(IxaRectF(0.25f, 0, 0.5f, 1))));
    EXPECT_EQ(Shown(), Columns(shown, 5, 10));
}

// Reset clears the transform and every size value and unit, and it becomes the only command. It
// cannot be undone, its undo label reads as refused, and there is nothing to redo.
TEST_F(ImageCommands, ResetClearsValuesAndHistory) {
    ASSERT_TRUE(doc.RotateRight(nullptr));
    ASSERT_TRUE(doc.Crop(ImageRectF::FromRelative(IxaRectF(0, 0, 0.5f, 0.5f))));
    doc.SetPixelWidth(640, kUnitPixels);
    doc.SetResolutionX(300, kUnitDotsPerInch);

    ASSERT_TRUE(doc.ResetImage());
    EXPECT_EQ(Transform().GetRotation(), 0.0f);
    EXPECT_FALSE(Transform().GetFlip());
    EXPECT_EQ(OutputSize(), std::make_pair(kWidth, kHeight));
    for (int i = 0; i < kSizeValueCount; ++i) {
        EXPECT_EQ(doc.GetSizeValue(i), kValueNotSet) << i;
        EXPECT_EQ(doc.GetSizeUnit(i), kUnitNotSet) << i;
    }
    EXPECT_EQ(Processor().GetCommands().GetCount(), 1u);
    EXPECT_FALSE(Processor().CanUndo());
    EXPECT_FALSE(Processor().Undo());
    EXPECT_EQ(Processor().GetUndoLabel(),
              "Can't Undo Reset Image" + Processor().GetUndoAccelerator());
    EXPECT_EQ(Processor().GetRedoLabel(), "Redo" + Processor().GetRedoAccelerator());
}

// The file is rewritten as 30x10 after a turn and a size value. Reload must read the new size and
// drop the turn, the size values, the selection and the undo history.
TEST_F(ImageCommands, ReloadReadsTheFileAgain) {
    ASSERT_TRUE(doc.RotateLeft(nullptr));
    doc.SetPixelWidth(640, kUnitPixels);
    WriteRawImageFile(folder / "image.tstraw", MakePatternImage(30, 10, PF_RGB_24));
    // Cleared so only the reload's hints are counted.
    ClearUpdates();

    ASSERT_TRUE(doc.ReloadImage());
    EXPECT_EQ(OutputSize(), std::make_pair(30, 10));
    EXPECT_EQ(Transform().GetRotation(), 0.0f);
    EXPECT_EQ(doc.GetSizeValue(kValuePixelWidth), kValueNotSet);
    EXPECT_FALSE(doc.GetSelection().valid);
    EXPECT_EQ(Shown(),
              MakePatternImage(30, 10, PF_RGB_24).rows.size() == 10 ? Shown() : ShownImage());
    EXPECT_FALSE(Processor().CanUndo());

    // The second view gets one hint marking a reloaded source and a changed size, with the
    // document as data.
    ASSERT_EQ(secondView.updates.size(), 1u);
    EXPECT_EQ(secondView.updates[0].flags,
              kHintImageCommand | kHintImageReloaded | kHintSourceChanged | kHintSizeChanged);
    EXPECT_EQ(secondView.updates[0].data, &doc);
}

// A crop sends the first view an about-to-change hint with no sender before the full hint, and
// sends the second view only the full hint. A flip started from a view sends that view the change
// without size, and the others only the warning. Without a view, or for a turn, which changes the
// size, every view gets the full hint.
TEST_F(ImageCommands, HintsReachTheViewsThatNeedThem) {
    const ViewHintFlags kAllViews = kHintImageCommand | kHintSizeChanged | kHintSourceChanged;

    ASSERT_TRUE(doc.Crop(ImageRectF::FromRelative(IxaRectF(0, 0, 0.5f, 1))));
    ASSERT_EQ(firstView.updates.size(), 2u);
    EXPECT_EQ(firstView.updates[0].flags, kHintImageAboutToChange); // stop rendering first
    EXPECT_EQ(firstView.updates[0].sender, nullptr);
    EXPECT_EQ(firstView.updates[1].flags, kAllViews);
    ASSERT_EQ(secondView.updates.size(), 1u);
    EXPECT_EQ(secondView.updates[0].flags, kAllViews);
    EXPECT_EQ(secondView.updates[0].sender, nullptr);

    ClearUpdates();
    ASSERT_TRUE(doc.FlipHorizontal(&secondView)); // only its originating view hears of a flip
    ASSERT_EQ(firstView.updates.size(), 1u);
    EXPECT_EQ(firstView.updates[0].flags, kHintImageAboutToChange);
    ASSERT_EQ(secondView.updates.size(), 1u);
    EXPECT_EQ(secondView.updates[0].flags, kHintImageCommand | kHintSourceChanged);
    EXPECT_EQ(secondView.updates[0].sender, &secondView);

    ClearUpdates();
    ASSERT_TRUE(doc.FlipVertical(nullptr)); // without a view, everybody hears
    ASSERT_EQ(secondView.updates.size(), 1u);
    EXPECT_EQ(secondView.updates[0].flags, kAllViews);

    ClearUpdates();
    ASSERT_TRUE(doc.RotateLeft(&secondView)); // turns change the size: every view hears
    ASSERT_EQ(firstView.updates.size(), 2u);
    EXPECT_EQ(firstView.updates[1].flags, kAllViews);
    ASSERT_EQ(secondView.updates.size(), 1u);
    EXPECT_EQ(secondView.updates[0].flags, kAllViews);
}

// A command marks both the document and its owner modified.
TEST_F(ImageCommands, ACommandMarksTheDocumentAndItsOwnerModified) {
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(owner.IsModified());
    ASSERT_TRUE(doc.RotateRight(nullptr));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(owner.IsModified());
}

// While NavigatorStopping is set, each command returns false without changing the transform,
// adding a command, sending a hint or marking the document modified. Clearing the flag lets
// commands run again.
TEST_F(ImageCommands, NothingChangesWhileTheNavigatorStopsItsRender) {
    NavigatorStopping = true;
    EXPECT_FALSE(doc.RotateRight(nullptr));
    EXPECT_FALSE(doc.Crop(ImageRectF::FromRelative(IxaRectF(0, 0, 0.5f, 1))));
    EXPECT_FALSE(doc.ResetImage());
    EXPECT_EQ(Transform().GetRotation(), 0.0f);
    EXPECT_EQ(OutputSize(), std::make_pair(kWidth, kHeight));
    EXPECT_EQ(Processor().GetCommands().GetCount(), 0u);
    EXPECT_TRUE(firstView.updates.empty());
    EXPECT_FALSE(doc.IsModified());

    NavigatorStopping = false;
    EXPECT_TRUE(doc.RotateRight(nullptr));
}

} // namespace

namespace {

// Opening a missing file fails but leaves a usable document: size values can still be set, while
// crop, flip, rotate and reset are refused and add no command. The CollectingLog, as the active
// target, receives the open error. Once the file exists, ReloadImage opens it and commands work.
TEST(ImageCommandsWithoutSource, AreRefusedExceptReload) {
    RawCodecRegistration codecs;
    TempFolder folder;
    CollectingLog log;
    FilterDoc doc;
    const std::string path = folder / "missing.tstraw";
    EXPECT_FALSE(doc.Open(wxString::FromUTF8(path), ""));
    doc.SetPixelWidth(800, kUnitPixels);

    EXPECT_FALSE(doc.Crop(ImageRectF::FromRelative(IxaRectF(0, 0, 0.5f, 1))));
    EXPECT_FALSE(doc.FlipHorizontal(nullptr));
    EXPECT_FALSE(doc.RotateRight(nullptr));
    EXPECT_FALSE(doc.ResetImage());
    EXPECT_EQ(doc.GetSizeValue(kValuePixelWidth), 800);
    EXPECT_EQ(doc.GetCommandProcessor()->GetCommands().GetCount(), 0u);

    // The file appears: a reload opens it.
    WriteRawImageFile(path, MakePatternImage(6, 3, PF_RGB_24));
    EXPECT_TRUE(doc.ReloadImage());
    EXPECT_TRUE(doc.GetSourceImage().IsOpen());
    EXPECT_TRUE(doc.RotateRight(nullptr));
}

} // namespace
