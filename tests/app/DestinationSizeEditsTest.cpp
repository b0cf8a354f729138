/*
 * Tests the logic behind the destination size panel. ReadSizePanelContents turns the documents and
 * the panel's three unit choices into what the panel shows; ApplySizeEdit writes a typed value, a
 * unit choice or an aspect-box state back into every document, given what the panel last showed;
 * ApplyDimensionPreset and ShouldSwapPrintPreset apply size presets. The helpers build one
 * SizeEdit of each kind, and Edit shows the documents before applying, as the panel does. The
 * documents come from AddDocument with a pixel size, optionally a resolution and a pixel format;
 * without one, the tests' numbers assume 72 dpi.
 */
#include "app/DestinationSizeEdits.h"

#include "PanelTestSupport.h"
#include "document/Dimension.h"
#include "document/FilterDoc.h"
#include "framework/ByteSize.h"

#include <gtest/gtest.h>

namespace {

using DestinationSizeEditsTest = PanelTest;

// One unit choice per size group: pixel sizes, print sizes and resolutions.
constexpr SizeUnit kDefaultChoices[kSizeGroupCount] = {kUnitPixels, kUnitInches, kUnitDotsPerInch};

// Each builder sets only the members its kind uses and leaves the rest at their defaults.
SizeEdit Field(SizeValue index, double value, SizeUnit unit) {
    SizeEdit edit;
    edit.kind = SizeEditKind::kField;
    edit.index = index;
    edit.value = value;
    edit.unit = unit;
    return edit;
}

SizeEdit Choice(SizeValue index, SizeUnit unit) {
    SizeEdit edit;
    edit.kind = SizeEditKind::kUnitChoice;
    edit.index = index;
    edit.unit = unit;
    return edit;
}

SizeEdit AspectBox(int state) {
    SizeEdit edit;
    edit.kind = SizeEditKind::kAspectBox;
    edit.aspectState = state;
    return edit;
}

SizePanelContents Show(const std::vector<FilterDoc*>& documents,
                       const SizeUnit (&choices)[kSizeGroupCount] = kDefaultChoices) {
    return ReadSizePanelContents(documents, choices);
}

// An edit as the panel makes it: the panel shows the documents first.
void Edit(const std::vector<FilterDoc*>& documents, const SizeEdit& edit) {
    // The shown values are passed in because an edit may keep what the user saw, such as a derived
    // height when the aspect box is cleared.
    ApplySizeEdit(documents, edit, Show(documents).shown);
}

// The tolerance allows for unit conversions such as 2 inches becoming 5.08 centimetres.
void ExpectValue(const FilterDoc& document, SizeValue index, double value, SizeUnit unit) {
    EXPECT_NEAR(document.GetSizeValue(index), value, 1e-9) << "value " << index;
    EXPECT_EQ(document.GetSizeUnit(index), unit) << "unit " << index;
}

void ExpectUnset(const FilterDoc& document, SizeValue index) {
    EXPECT_FALSE(IsSizeValueSet(document.GetSizeValue(index))) << "value " << index;
}

} // namespace

// With the aspect ratio kept, typing a pixel width clears the other three sizes and makes width
// lead; the shown height is derived: 150 * 200 / 300 = 100. An aspect state of 1 means every
// document keeps the ratio.
TEST_F(DestinationSizeEditsTest, APixelWidthWithTheAspectRatioClearsBothPrintValues) {
    ResampleJobMain& document = AddDocument(300, 200);
    document.SetPrintWidth(5, kUnitInches);
    document.SetLeadingValue(kValuePrintWidth);
    document.SetKeepAspect(true);

    Edit(Documents(), Field(kValuePixelWidth, 150, kUnitPixels));
    ExpectValue(document, kValuePixelWidth, 150, kUnitPixels);
    ExpectUnset(document, kValuePixelHeight);
    ExpectUnset(document, kValuePrintWidth);
    ExpectUnset(document, kValuePrintHeight);
    EXPECT_EQ(document.GetSizeMode(), kAspectWidthLeads);
    const SizePanelContents shown = Show(Documents());
    EXPECT_TRUE(shown.shown.hasValue[kValuePixelHeight]);
    EXPECT_DOUBLE_EQ(shown.shown.values[kValuePixelHeight], 100.0) << "derived";
    EXPECT_EQ(shown.aspectState, 1);
}

// Without the aspect ratio, a typed value clears only the other size on its own axis: pixel width
// clears print width, then print height clears pixel height, and the typed value becomes the
// leading one.
TEST_F(DestinationSizeEditsTest, APixelValueWithoutTheAspectRatioClearsOnlyItsAxis) {
    ResampleJobMain& document = AddDocument(300, 200);
    document.SetSizeMode(kAspectOff);
    document.SetPixelHeight(300, kUnitPixels);
    document.SetPrintWidth(3, kUnitInches);
    document.SetPrintHeight(2, kUnitInches);

    Edit(Documents(), Field(kValuePixelWidth, 150, kUnitPixels));
    ExpectValue(document, kValuePixelWidth, 150, kUnitPixels);
    ExpectValue(document, kValuePixelHeight, 300, kUnitPixels);
    ExpectUnset(document, kValuePrintWidth);
    ExpectValue(document, kValuePrintHeight, 2, kUnitInches);
    EXPECT_EQ(document.GetSizeMode(), kAspectOff);
    EXPECT_EQ(document.GetLeadingValue(), kValuePixelWidth);

    Edit(Documents(), Field(kValuePrintHeight, 4, kUnitCentimetres));
    ExpectUnset(document, kValuePixelHeight);
    ExpectValue(document, kValuePixelWidth, 150, kUnitPixels);
    ExpectValue(document, kValuePrintHeight, 4, kUnitCentimetres);
}

// The pixel sizes 600 by 400 are scaled by the new resolution over the old one: 300 to 150 dpi
// halves them to 300 by 200, and 600 / 2.54 dots per cm is 600 dpi, doubling them. A percentage is
// taken of the source's 300 dpi, and a zero value leaves the pixel sizes alone; the vertical
// resolution stays unset each time.
TEST_F(DestinationSizeEditsTest, AResolutionRescalesThePixelValuesSoThePrintSizeStays) {
    struct Case {
        const char* what;
        bool oldSet; // else the source's 300 dpi count
        double value;
        SizeUnit unit;
        double factor;
    } cases[] = {
        {"300 to 150 dpi", true, 150, kUnitDotsPerInch, 0.5},
        {"from the source's resolution", false, 150, kUnitDotsPerInch, 0.5},
        {"into dots per cm", true, 600 / 2.54, kUnitDotsPerCentimetre, 2.0},
        {"percent of the source's resolution", true, 50, kUnitResolutionPercent, 0.5},
        {"0 % scales nothing", true, 0, kUnitResolutionPercent, 1.0},
        {"0 dpi scales nothing", false, 0, kUnitDotsPerInch, 1.0},
    };
    for (const Case& c : cases) {
        ResampleJobMain& document = AddDocument(300, 200, 300.0);
        document.SetSizeMode(kAspectOff);
        document.SetPixelWidth(600, kUnitPixels);
        document.SetPixelHeight(400, kUnitPixels);
        if (c.oldSet)
            document.SetResolutionX(300, kUnitDotsPerInch);
        ApplySizeEdit({&document}, Field(kValueHorizontalResolution, c.value, c.unit),
                      Show({&document}).shown);
        EXPECT_NEAR(document.GetSizeValue(kValuePixelWidth), 600 * c.factor, 1e-9) << c.what;
        EXPECT_NEAR(document.GetSizeValue(kValuePixelHeight), 400 * c.factor, 1e-9) << c.what;
        ExpectValue(document, kValueHorizontalResolution, c.value, c.unit);
        ExpectUnset(document, kValueVerticalResolution);
    }
}

// The vertical resolution takes both the value and the unit typed into the shared field.
TEST_F(DestinationSizeEditsTest, TheVerticalResolutionFollowsTheSharedField) {
    ResampleJobMain& document = AddDocument(300, 200, 300.0);
    document.SetResolutionX(300, kUnitDotsPerInch);
    document.SetResolutionY(300, kUnitDotsPerInch);
    Edit(Documents(), Field(kValueHorizontalResolution, 100, kUnitDotsPerCentimetre));
    ExpectValue(document, kValueVerticalResolution, 100, kUnitDotsPerCentimetre);
}

// At 100 dpi the source is 3 by 2 inches, so 150 of 300 pixels is 50 %, 25 % of 200 pixels is 50,
// 1.5 of 3 inches is 50 %, 254 dpi is 100 dots per cm and 150 dpi is 150 % of 100.
TEST_F(DestinationSizeEditsTest, AUnitChoiceConvertsSetValuesKeepingTheirSize) {
    struct Case {
        const char* what;
        SizeValue index;
        double value;
        SizeUnit from;
        SizeUnit to;
        double converted;
    } cases[] = {
        {"pixels to percent", kValuePixelWidth, 150, kUnitPixels, kUnitPixelPercent, 50},
        {"percent to pixels", kValuePixelHeight, 25, kUnitPixelPercent, kUnitPixels, 50},
        {"inches to centimetres", kValuePrintWidth, 2, kUnitInches, kUnitCentimetres, 5.08},
        {"inches to print percent", kValuePrintWidth, 1.5, kUnitInches, kUnitPrintPercent, 50},
        {"dpi to dots per cm", kValueHorizontalResolution, 254, kUnitDotsPerInch,
         kUnitDotsPerCentimetre, 100},
        {"dpi to percent", kValueHorizontalResolution, 150, kUnitDotsPerInch,
         kUnitResolutionPercent, 150},
    };
    for (const Case& c : cases) {
        ResampleJobMain& document = AddDocument(300, 200, 100.0); // 3 x 2 inches
        document.SetSizeMode(kAspectOff);
        document.SetSizeValue(c.index, c.value);
        switch (c.index) {
        case kValuePixelWidth:
            document.SetPixelWidthUnit(c.from);
            break;
        case kValuePixelHeight:
            document.SetPixelHeightUnit(c.from);
            break;
        case kValuePrintWidth:
            document.SetPrintWidthUnit(c.from);
            break;
        default:
            document.SetResolutionX(c.value, c.from);
            break;
        }
        ApplySizeEdit({&document}, Choice(c.index, c.to), Show({&document}).shown);
        EXPECT_NEAR(document.GetSizeValue(c.index), c.converted, 1e-9) << c.what;
        EXPECT_EQ(document.GetSizeUnit(c.index), c.to) << c.what;
        // The unset partner takes the unit alone.
        const SizeValue partner = c.index % 2 == 0 ? c.index + 1 : c.index - 1;
        ExpectUnset(document, partner);
        EXPECT_EQ(document.GetSizeUnit(partner), c.to) << c.what;
    }
}

// The width's 150 pixels become 50 %, while the height already in percent keeps its 50; in the
// second document the height's 100 pixels of 200 become 50 %, read in pixels although the width's
// unit changed first.
TEST_F(DestinationSizeEditsTest, AUnitChoiceConvertsBothValuesOfAPairFromTheirOldUnits) {
    ResampleJobMain& document = AddDocument(300, 200);
    document.SetSizeMode(kAspectOff);
    document.SetSizeValue(kValuePixelWidth, 150);
    document.SetPixelWidthUnit(kUnitPixels);
    document.SetSizeValue(kValuePixelHeight, 50);
    document.SetPixelHeightUnit(kUnitPixelPercent);
    Edit(Documents(), Choice(kValuePixelWidth, kUnitPixelPercent));
    ExpectValue(document, kValuePixelWidth, 50, kUnitPixelPercent);
    ExpectValue(document, kValuePixelHeight, 50, kUnitPixelPercent);

    // A set height whose unset partner changes unit first is still read in its old unit.
    ResampleJobMain& other = AddDocument(300, 200);
    other.SetSizeMode(kAspectOff);
    other.SetSizeValue(kValuePixelHeight, 100);
    other.SetPixelHeightUnit(kUnitPixels);
    ApplySizeEdit({&other}, Choice(kValuePixelWidth, kUnitPixelPercent), Show({&other}).shown);
    ExpectValue(other, kValuePixelHeight, 50, kUnitPixelPercent);
}

TEST_F(DestinationSizeEditsTest, UsLetterTurnsToTheImageAndClearsThePixelValues) {
    // The presets are registered for this test only and cleared when it ends.
    struct DimensionList {
        DimensionList() { registerDimensionPresets(); }
        ~DimensionList() { ClearDimensionList(); }
    } list;
    const Dimension* letter = nullptr;
    const Dimension* hd = nullptr;
    for (int i = 0; i < GetDimensionCount(); ++i) {
        if (GetDimension(i)->GetName() == "US Letter")
            letter = GetDimension(i);
        if (GetDimension(i)->GetUnit() == kUnitPixels && GetDimension(i)->GetWidth() == 1920 &&
            GetDimension(i)->GetHeight() == 1080)
            hd = GetDimension(i);
    }
    ASSERT_NE(letter, nullptr);
    ASSERT_NE(hd, nullptr);

    ResampleJobMain& landscape = AddDocument(300, 200);
    ResampleJobMain& portrait = AddDocument(200, 300);
    ResampleJobMain& square = AddDocument(200, 200);
    for (ResampleJobMain* document : {&landscape, &portrait, &square}) {
        document->SetPixelWidth(100, kUnitPixels);
        document->SetKeepAspect(true);
    }
    // US Letter, 8.5 by 11 inches, is turned to 11 by 8.5 for the landscape image and kept upright
    // for the portrait one; a print preset clears the pixel sizes and turns off the aspect ratio.
    ApplyDimensionPreset(Documents(), *letter);
    ExpectValue(landscape, kValuePrintWidth, 11, kUnitInches);
    ExpectValue(landscape, kValuePrintHeight, 8.5, kUnitInches);
    ExpectUnset(landscape, kValuePixelWidth);
    ExpectUnset(landscape, kValuePixelHeight);
    EXPECT_EQ(landscape.GetSizeMode(), kAspectOff);
    ExpectValue(portrait, kValuePrintWidth, 8.5, kUnitInches);
    // A square image turns every oblong size.
    ExpectValue(square, kValuePrintWidth, 11, kUnitInches);

    // The 1920 by 1080 pixel preset is applied as given to the portrait image and clears its print
    // sizes.
    ApplyDimensionPreset({&portrait}, *hd);
    // Pixel sizes never turn.
    ExpectValue(portrait, kValuePixelWidth, 1920, kUnitPixels);
    ExpectValue(portrait, kValuePixelHeight, 1080, kUnitPixels);
    ExpectUnset(portrait, kValuePrintWidth);
    ExpectUnset(portrait, kValuePrintHeight);
}

// Only the whole parts of the preset's sides are compared: 8.5 by 8.9 counts as square, so it is
// turned for a 300 by 200 image but not for a square one, while a square image turns both 8.5 by
// 11 and 11 by 8.5.
TEST_F(DestinationSizeEditsTest, PrintPresetsTurnBySignsOfTheirWholeParts) {
    struct Case {
        double imageWidth, imageHeight, presetWidth, presetHeight;
        bool swap;
    } cases[] = {
        {300, 200, 8.5, 11, true},  {200, 300, 8.5, 11, false}, {300, 200, 11, 8.5, false},
        {200, 200, 8.5, 11, true},  {200, 200, 11, 8.5, true},  {200, 200, 8.5, 8.9, false},
        {300, 200, 8.5, 8.9, true}, // the whole parts are equal: the preset counts as square
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldSwapPrintPreset(c.imageWidth, c.imageHeight, c.presetWidth, c.presetHeight),
                  c.swap)
            << c.imageWidth << "x" << c.imageHeight << " " << c.presetWidth << "x"
            << c.presetHeight;
}

// A height of 100 with the ratio kept gives widths of 150 and 200, which disagree, so the width
// field is empty and no uncompressed size is shown; the largest source sizes, 400, 200 and 150
// dpi, come from the second document. A typed width of 120 then gives heights of 80 and 60, which
// disagree in turn.
TEST_F(DestinationSizeEditsTest, SelectionsThatDisagreeShowEmptyFieldsAndTakeTypedValues) {
    ResampleJobMain& first = AddDocument(300, 200);
    ResampleJobMain& second = AddDocument(400, 200, 150.0);
    for (ResampleJobMain* document : {&first, &second}) {
        document->SetPixelHeight(100, kUnitPixels);
        document->SetLeadingValue(kValuePixelHeight);
        document->SetKeepAspect(true);
    }
    SizePanelContents shown = Show(Documents());
    EXPECT_TRUE(shown.enabled);
    EXPECT_FALSE(shown.shown.hasValue[kValuePixelWidth]) << "150 and 200 pixels";
    EXPECT_TRUE(shown.shown.hasValue[kValuePixelHeight]);
    EXPECT_DOUBLE_EQ(shown.shown.values[kValuePixelHeight], 100);
    EXPECT_EQ(shown.uncompressedSize, "-");
    EXPECT_EQ(shown.largestWidth, 400);
    EXPECT_EQ(shown.largestHeight, 200);
    EXPECT_EQ(shown.largestResolutionX, 150);
    EXPECT_EQ(shown.aspectState, 1);

    Edit(Documents(), Field(kValuePixelWidth, 120, kUnitPixels));
    ExpectValue(first, kValuePixelWidth, 120, kUnitPixels);
    ExpectValue(second, kValuePixelWidth, 120, kUnitPixels);
    shown = Show(Documents());
    EXPECT_TRUE(shown.shown.hasValue[kValuePixelWidth]);
    EXPECT_FALSE(shown.shown.hasValue[kValuePixelHeight]) << "80 and 60 pixels";

    // When only some documents keep the ratio, the aspect box shows state 2.
    second.SetSizeMode(kAspectOff);
    EXPECT_EQ(Show(Documents()).aspectState, 2);
}

// Alone, the first document shows its own percent unit for both pixel sizes, while an unset print
// width shows the choice's unit with a derived value: 150 pixels at 72 dpi is 150 / 72 * 2.54 cm.
// Together, the pixel units disagree, so the choice's unit is shown with no numbers, while both
// print widths agree.
TEST_F(DestinationSizeEditsTest, UnitsThatDisagreeShowTheChoicesUnitAndNoNumbers) {
    ResampleJobMain& first = AddDocument(300, 200);
    ResampleJobMain& second = AddDocument(300, 200);
    first.SetPixelWidth(50, kUnitPixelPercent);
    first.SetKeepAspect(true);
    second.SetPixelWidth(150, kUnitPixels);
    second.SetKeepAspect(true);
    const SizeUnit choices[kSizeGroupCount] = {kUnitPixels, kUnitCentimetres, kUnitDotsPerInch};
    SizePanelContents shown = Show({&first}, choices);
    EXPECT_EQ(shown.shown.units[kValuePixelWidth], kUnitPixelPercent) << "the document's own";
    EXPECT_EQ(shown.shown.units[kValuePixelHeight], kUnitPixelPercent);
    EXPECT_DOUBLE_EQ(shown.shown.values[kValuePixelHeight], 50);
    EXPECT_EQ(shown.shown.units[kValuePrintWidth], kUnitCentimetres) << "unset: the choice's";
    EXPECT_NEAR(shown.shown.values[kValuePrintWidth], 150 / 72.0 * 2.54, 1e-9);

    shown = Show(Documents(), choices);
    EXPECT_EQ(shown.shown.units[kValuePixelWidth], kUnitPixels);
    EXPECT_FALSE(shown.shown.hasValue[kValuePixelWidth]);
    EXPECT_FALSE(shown.shown.hasValue[kValuePixelHeight]);
    EXPECT_TRUE(shown.shown.hasValue[kValuePrintWidth]) << "both 150 pixels at 72 dpi";
}

// The target is 150 by 100 pixels; 8-bit grey is still counted as 3 bytes a pixel, 48-bit RGB as 6
// and ARGB as 4. With no documents the panel is disabled and shows a dash.
TEST_F(DestinationSizeEditsTest, TheUncompressedSizeCountsAtLeastTwentyFourBitsAPixel) {
    struct Case {
        PixelFormat format;
        uint64_t bytesPerPixel;
    } cases[] = {{PF_RGB_24, 3}, {PF_GRAY_8, 3}, {PF_RGB_48, 6}, {PF_ARGB_32, 4}};
    for (const Case& c : cases) {
        ResampleJobMain& document = AddDocument(300, 200, 72.0, c.format);
        document.SetPixelWidth(150, kUnitPixels);
        document.SetKeepAspect(true);
        EXPECT_EQ(Show({&document}).uncompressedSize, FormatByteSize(150 * 100 * c.bytesPerPixel))
            << c.format;
    }
    const SizePanelContents none = Show({});
    EXPECT_FALSE(none.enabled);
    EXPECT_EQ(none.uncompressedSize, "-");
}

// Clearing the aspect box writes the shown height, 100 pixels, and vertical resolution into the
// document and clears its print width. With heights of 100 and 75 showing, state 2 leaves each its
// own and turns the ratio off in the second; state 1 turns it back on with width leading and
// clears the second's height.
TEST_F(DestinationSizeEditsTest, GivingUpTheAspectRatioKeepsTheSizeTheUserSaw) {
    ResampleJobMain& first = AddDocument(300, 200);
    ResampleJobMain& second = AddDocument(400, 200);
    for (ResampleJobMain* document : {&first, &second}) {
        document->SetPixelWidth(150, kUnitPixels);
        document->SetResolutionX(300, kUnitDotsPerInch);
        document->SetKeepAspect(true);
    }
    Edit({&first}, AspectBox(0));
    EXPECT_EQ(first.GetSizeMode(), kAspectOff);
    ExpectValue(first, kValuePixelHeight, 100, kUnitPixels);
    ExpectValue(first, kValueVerticalResolution, 300, kUnitDotsPerInch);
    ExpectUnset(first, kValuePrintWidth);

    // The heights differ (100 and 75 pixels): each document keeps its own.
    first.SetSizeValue(kValuePixelHeight, kValueNotSet);
    first.SetKeepAspect(true);
    Edit(Documents(), AspectBox(2));
    ExpectValue(first, kValuePixelHeight, 100, kUnitPixels);
    ExpectValue(second, kValuePixelHeight, 75, kUnitPixels);
    EXPECT_EQ(second.GetSizeMode(), kAspectOff);

    Edit(Documents(), AspectBox(1));
    EXPECT_EQ(first.GetSizeMode(), kAspectWidthLeads);
    ExpectUnset(second, kValuePixelHeight);
}
