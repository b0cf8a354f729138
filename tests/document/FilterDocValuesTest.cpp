/*
 * Tests the six stored size values of FilterDoc and their units, with no image open. It covers the
 * setters and their unit rules, aspect modes, swapping width and height, formatting and
 * conversion, output naming, and the document's life with views and command processors. Store and
 * ExpectValues move a whole SixValues record in and out through the public setters and getters, so
 * each case can state the full state at once. ResampleJobMain is checked where it differs: setting
 * one value of a pair also gives its partner the unit.
 */
#include "document/FilterDoc.h"
#include "document/ResampleJobMain.h"

#include <gtest/gtest.h>

namespace {

// Short aliases keep the case tables readable.
constexpr double kNot = kValueNotSet;
constexpr SizeUnit kNone = kUnitNotSet;

// Values and units by slot: pixel width, pixel height, print width, print height, horizontal
// resolution, vertical resolution, as Store's setters show.
struct SixValues {
    double v[kSizeValueCount];
    SizeUnit u[kSizeValueCount];
};

// Values go in by slot first, then units one slot at a time. The resolutions are set again with
// their value, because their only setters take value and unit together.
void Store(FilterDoc& doc, const SixValues& values) {
    for (int i = 0; i < kSizeValueCount; ++i) {
        doc.SetSizeValue(i, values.v[i]);
        // Units go in through the pair setters, which set one slot each.
    }
    doc.SetPixelWidthUnit(values.u[0]);
    doc.SetPixelHeightUnit(values.u[1]);
    doc.SetPrintWidthUnit(values.u[2]);
    doc.SetPrintHeightUnit(values.u[3]);
    doc.SetResolutionX(values.v[4], values.u[4]);
    doc.SetResolutionY(values.v[5], values.u[5]);
}

void ExpectValues(const FilterDoc& doc, const SixValues& expected, const char* what) {
    for (int i = 0; i < kSizeValueCount; ++i) {
        EXPECT_EQ(doc.GetSizeValue(i), expected.v[i]) << what << ", value " << i;
        EXPECT_EQ(doc.GetSizeUnit(i), expected.u[i]) << what << ", unit " << i;
    }
}

TEST(FilterDocValuesTest, ANewDocumentHasNothingSet) {
    FilterDoc doc;
    ExpectValues(doc,
                 {{kNot, kNot, kNot, kNot, kNot, kNot}, {kNone, kNone, kNone, kNone, kNone, kNone}},
                 "new");
    EXPECT_EQ(doc.GetSizeMode(), kAspectInitial);
    EXPECT_EQ(doc.GetLeadingValue(), kValuePixelWidth);
    EXPECT_EQ(doc.GetFileExistsAction(), kFileExistsSkip);
    EXPECT_EQ(doc.GetMethodSettings(), nullptr);
    EXPECT_EQ(doc.GetOwner(), nullptr);
    EXPECT_FALSE(doc.GetSelection().valid);
    EXPECT_FALSE(doc.IsWidthSet());
    EXPECT_FALSE(doc.IsHeightSet());
    EXPECT_FALSE(doc.IsResolutionYSet());
    // The command processor exists from construction, before any view is attached.
    EXPECT_NE(doc.GetCommandProcessor(), nullptr);
}

TEST(FilterDocValuesTest, SettersKeepTheUnitWhenGivenNone) {
    FilterDoc doc;
    doc.SetPixelWidth(800, kUnitPixels);
    // No unit given: only the value changes and the earlier unit stays.
    doc.SetPixelWidth(900, kUnitNotSet);
    EXPECT_EQ(doc.GetSizeValue(kValuePixelWidth), 900);
    EXPECT_EQ(doc.GetPixelWidthUnit(), kUnitPixels);
    EXPECT_TRUE(doc.HasPixelWidthUnit());
    EXPECT_FALSE(doc.HasPixelHeightUnit());

    doc.SetWidth(10, kUnitCentimetres); // a print unit: the print width
    EXPECT_EQ(doc.GetSizeValue(kValuePrintWidth), 10);
    EXPECT_EQ(doc.GetPrintWidthUnit(), kUnitCentimetres);
    EXPECT_EQ(doc.GetSizeValue(kValuePixelWidth), 900);
    doc.SetHeight(50, kUnitPixelPercent); // a pixel unit: the pixel height
    EXPECT_EQ(doc.GetSizeValue(kValuePixelHeight), 50);
    EXPECT_EQ(doc.GetPixelHeightUnit(), kUnitPixelPercent);
    // Inches select the print height, leaving the percent pixel height in place.
    doc.SetHeight(3, kUnitInches);
    EXPECT_EQ(doc.GetSizeValue(kValuePrintHeight), 3);
    EXPECT_EQ(doc.GetPrintHeightUnit(), kUnitInches);
    EXPECT_TRUE(doc.IsWidthSet());
    EXPECT_TRUE(doc.IsHeightSet());

    doc.SetResolutionY(300, kUnitDotsPerInch);
    EXPECT_TRUE(doc.IsResolutionYSet());
    // SetPixelUnits and SetPrintUnits set the unit of both slots of their pair at once.
    doc.SetPixelUnits(kUnitPixelPercent);
    EXPECT_EQ(doc.GetPixelWidthUnit(), kUnitPixelPercent);
    EXPECT_EQ(doc.GetPixelHeightUnit(), kUnitPixelPercent);
    doc.SetPrintUnits(kUnitPoints);
    EXPECT_EQ(doc.GetPrintWidthUnit(), kUnitPoints);
    EXPECT_EQ(doc.GetPrintHeightUnit(), kUnitPoints);

    // Clearing resets units as well as values.
    doc.ClearSizeValues();
    ExpectValues(doc,
                 {{kNot, kNot, kNot, kNot, kNot, kNot}, {kNone, kNone, kNone, kNone, kNone, kNone}},
                 "cleared");
}

TEST(FilterDocValuesTest, TheMainImageSharesUnitsWithinAPair) {
    ResampleJobMain doc;
    doc.SetPixelWidth(50, kUnitPixelPercent);
    EXPECT_EQ(doc.GetPixelHeightUnit(), kUnitPixelPercent);
    EXPECT_EQ(doc.GetSizeValue(kValuePixelHeight), kNot); // the unit only
    doc.SetPixelHeight(300, kUnitPixels);
    EXPECT_EQ(doc.GetPixelWidthUnit(), kUnitPixels);
    // No unit given: both units of the pair stay as they were.
    doc.SetPixelWidth(40, kUnitNotSet);
    EXPECT_EQ(doc.GetPixelWidthUnit(), kUnitPixels);
    EXPECT_EQ(doc.GetPixelHeightUnit(), kUnitPixels);

    doc.SetPrintWidth(10, kUnitCentimetres);
    EXPECT_EQ(doc.GetPrintHeightUnit(), kUnitCentimetres);
    doc.SetPrintHeight(5, kUnitMillimetres);
    EXPECT_EQ(doc.GetPrintWidthUnit(), kUnitMillimetres);
    doc.SetPrintHeight(6, kUnitNotSet);
    EXPECT_EQ(doc.GetPrintWidthUnit(), kUnitMillimetres);

    // Reached through the base class, as the panels call them.
    FilterDoc& base = doc;
    // SetWidth through a base-class reference still shares the unit within the pair.
    base.SetWidth(25, kUnitPixelPercent);
    EXPECT_EQ(doc.GetPixelHeightUnit(), kUnitPixelPercent);

    FilterDoc plain;
    // A plain FilterDoc leaves the partner's unit unset.
    plain.SetPixelWidth(50, kUnitPixelPercent);
    EXPECT_EQ(plain.GetPixelHeightUnit(), kNone);
}

struct KeepAspectCase {
    SizeValue leading;
    AspectMode mode;
    SixValues expected;
};

TEST(FilterDocValuesTest, KeepingTheAspectKeepsTheLeadingDimension) {
    // Every slot is set, so each case shows exactly which half keep-aspect clears.
    const SixValues kStart = {{800, 600, 4, 3, 300, 200}, {0, 0, 4, 4, 8, 8}};
    const KeepAspectCase kCases[] = {
        {kValuePixelWidth,
         kAspectWidthLeads,
         {{800, kNot, 4, kNot, 300, 200}, {0, kNone, 4, kNone, 8, 8}}},
        {kValuePrintWidth,
         kAspectWidthLeads,
         {{800, kNot, 4, kNot, 300, 200}, {0, kNone, 4, kNone, 8, 8}}},
        {kValueHorizontalResolution,
         kAspectWidthLeads,
         {{800, kNot, 4, kNot, 300, 200}, {0, kNone, 4, kNone, 8, 8}}},
        {kValuePixelHeight,
         kAspectHeightLeads,
         {{kNot, 600, kNot, 3, 300, 200}, {kNone, 0, kNone, 4, 8, 8}}},
        {kValuePrintHeight,
         kAspectHeightLeads,
         {{kNot, 600, kNot, 3, 300, 200}, {kNone, 0, kNone, 4, 8, 8}}},
        {kValueVerticalResolution,
         kAspectHeightLeads,
         {{kNot, 600, kNot, 3, 300, 200}, {kNone, 0, kNone, 4, 8, 8}}},
    };
    // A width-side leading value gives width-leads mode and clears the pixel and print heights
    // with their units; a height-side one does the mirror. Both resolutions survive every case.
    for (const KeepAspectCase& c : kCases) {
        FilterDoc doc;
        Store(doc, kStart);
        doc.SetLeadingValue(c.leading);
        doc.SetKeepAspect(true);
        const std::string what = "leading " + std::to_string(c.leading);
        EXPECT_EQ(doc.GetSizeMode(), c.mode) << what;
        ExpectValues(doc, c.expected, what.c_str());

        // Turning aspect off sets the mode to off but does not bring back the cleared values.
        doc.SetKeepAspect(false);
        EXPECT_EQ(doc.GetSizeMode(), kAspectOff) << what;
        ExpectValues(doc, c.expected, what.c_str());
    }
}

struct SwapCase {
    const char* name;
    SixValues before;
    AspectMode modeBefore;
    SixValues after;
    AspectMode modeAfter;
};

TEST(FilterDocValuesTest, SwappingExchangesEachPair) {
    const SwapCase kCases[] = {
        {"both set, units exchanged",
         {{800, 50, 4, 3, 300, 150}, {0, 1, 4, 3, 8, 9}},
         kAspectOff,
         {{50, 800, 3, 4, 150, 300}, {1, 0, 3, 4, 9, 8}},
         kAspectOff},
        {"both set, an unset unit does not travel",
         {{800, 600, kNot, kNot, kNot, kNot}, {0, kNone, kNone, kNone, kNone, kNone}},
         kAspectOff,
         {{600, 800, kNot, kNot, kNot, kNot}, {0, 0, kNone, kNone, kNone, kNone}},
         kAspectOff},
        {"only the width: it moves to the height, the width keeps its unit",
         {{800, kNot, 4, kNot, 300, kNot}, {0, kNone, 3, kNone, 8, kNone}},
         kAspectWidthLeads,
         {{kNot, 800, kNot, 4, kNot, 300}, {0, 0, 3, 3, 8, 8}},
         kAspectHeightLeads},
        {"only the height: it moves to the width",
         {{kNot, 600, kNot, 3, kNot, 200}, {1, 0, kNone, 4, kNone, 9}},
         kAspectHeightLeads,
         {{600, kNot, 3, kNot, 200, kNot}, {0, 0, 4, 4, 9, 9}},
         kAspectWidthLeads},
        {"a value without unit moves without one",
         {{800, kNot, kNot, kNot, kNot, kNot}, {kNone, 1, kNone, kNone, kNone, kNone}},
         kAspectInitial,
         {{kNot, 800, kNot, kNot, kNot, kNot}, {kNone, 1, kNone, kNone, kNone, kNone}},
         kAspectInitial},
        {"nothing set",
         {{kNot, kNot, kNot, kNot, kNot, kNot}, {0, 1, 2, 3, 8, 9}},
         kAspectOff,
         {{kNot, kNot, kNot, kNot, kNot, kNot}, {0, 1, 2, 3, 8, 9}},
         kAspectOff},
    };
    for (const SwapCase& c : kCases) {
        FilterDoc doc;
        Store(doc, c.before);
        doc.SetSizeMode(c.modeBefore);
        // When both slots of a pair are set, values and units trade places. When only one is set,
        // it moves across with its unit, the emptied slot keeps its own unit, and width-leads and
        // height-leads trade. Slots with no value keep their units.
        doc.SwapWidthAndHeight();
        ExpectValues(doc, c.after, c.name);
        EXPECT_EQ(doc.GetSizeMode(), c.modeAfter) << c.name;
    }
}

TEST(FilterDocValuesTest, FormatsValuesWithoutDecimalsInPixels) {
    FilterDoc doc;
    doc.SetPixelWidth(1500.6, kUnitPixels);
    doc.SetPrintWidth(2.54321, kUnitCentimetres);
    doc.SetPixelHeight(12.5, kUnitPixelPercent);
    // As the results show, the last two arguments bound the decimals: pixels round to whole
    // numbers (1500.6 gives 1501), and cm is cut to at most 3 (2.54321 gives 2.543).
    EXPECT_EQ(doc.FormatValue(kValuePixelWidth, 0, 3), "1501");
    EXPECT_EQ(doc.FormatValue(kValuePrintWidth, 0, 3), "2.543");
    // Percent keeps decimals: a minimum of 2 pads 12.5 to "12.50".
    EXPECT_EQ(doc.FormatValue(kValuePixelHeight, 2, 3), "12.50");
    EXPECT_EQ(doc.GetValueUnitName(kValuePixelWidth), "pixels");
    EXPECT_EQ(doc.GetValueUnitName(kValuePrintWidth), "cm");
    EXPECT_EQ(doc.GetValueUnitName(kValuePixelHeight), "%");
    // A slot with no unit has an empty unit name.
    EXPECT_EQ(doc.GetValueUnitName(kValuePrintHeight), "");
}

struct PixelValueCase {
    double value;
    double reference;
    SizeUnit from;
    SizeUnit to;
    double expected;
};

TEST(FilterDocValuesTest, ConvertsPixelValuesBetweenPixelsAndPercent) {
    const PixelValueCase kCases[] = {
        {50, 1000, kUnitPixelPercent, kUnitPixels, 500},
        {500, 1000, kUnitPixels, kUnitPixelPercent, 50},
        {500, 1000, kUnitPixels, kUnitPixels, 500},
        {25, 800, kUnitPixelPercent, kUnitPixelPercent, 25},
        {500, 1000, kUnitPixels, kUnitMillimetres, -1},
        {50, 1000, kUnitPixelPercent, kUnitNotSet, -1},
    };
    // Percent converts against the reference: 50% of 1000 is 500, and 500 of 1000 is 50%. The same
    // unit on both sides returns the value, and any target other than pixels or percent gives -1.
    for (const PixelValueCase& c : kCases)
        EXPECT_DOUBLE_EQ(FilterDoc::ConvertPixelValue(c.value, c.reference, c.from, c.to),
                         c.expected)
            << c.value << " from " << c.from << " to " << c.to;
}

TEST(FilterDocValuesTest, StoresTheOutputFormatWithoutOneLeadingDot) {
    const struct {
        const char* key;
        const char* stored;
    } kCases[] = {{".tif", "tif"}, {"..tif", ".tif"}, {"jpg", "jpg"}, {"", ""}, {".", ""}};
    for (const auto& c : kCases) {
        FilterDoc doc;
        // Only one leading dot is removed: "..tif" keeps ".tif", and "." becomes empty.
        doc.SetOutputFormat(c.key);
        EXPECT_EQ(doc.GetOutputFormat(), c.stored) << c.key;
    }
}

TEST(FilterDocValuesTest, MovesTheOutputFileIntoAnotherFolder) {
    FilterDoc doc;
    doc.SetOutputFile(wxFileName("/photos/2026/beach.jpg"));
    // Only the folder of this path is taken; its file name is ignored, and the output keeps
    // beach.jpg.
    doc.SetOutputFolder(wxFileName("/out/resized/anything.png"));
    EXPECT_EQ(doc.GetOutputPath(), "/out/resized/beach.jpg");
    EXPECT_FALSE(doc.OutputFileExists());
}

TEST(FilterDocValuesTest, WithoutMethodOrFileTheSizeIsNotReady) {
    FilterDoc doc;
    EXPECT_FALSE(doc.IsSizeSpecValid());
    EXPECT_FALSE(doc.IsReady());
}

TEST(FilterDocValuesTest, ADocumentWithoutSourceHasNoDestinationPixels) {
    for (AspectMode mode : {kAspectOff, kAspectWidthLeads, kAspectHeightLeads, kAspectInitial}) {
        FilterDoc doc;
        doc.SetPixelWidth(1000, kUnitPixels);
        doc.SetPixelHeight(50, kUnitPixelPercent);
        doc.SetSizeMode(mode);
        // Starting at -1 shows that the call writes both outputs.
        int width = -1;
        int height = -1;
        doc.GetDestinationPixelSize(width, height);
        // Without a source, no mode can turn a pixel width or a percent into pixels, so both sizes
        // are 0, and 0 is not too large.
        EXPECT_EQ(width, 0) << "mode " << mode;
        EXPECT_EQ(height, 0) << "mode " << mode;
        EXPECT_FALSE(doc.IsOutputTooLarge()) << "mode " << mode;
    }
}

} // namespace

namespace {

// A view with an empty drawing routine, enough to attach to a document.
class PlainView : public wxView {
public:
    void OnDraw(wxDC*) override {}
};

TEST(FilterDocLifetimeTest, ViewsComeAndGoWithoutDeletingTheDocument) {
    FilterDoc doc; // on the stack: deleting it would crash the test
    PlainView first;
    PlainView second;
    first.SetDocument(&doc);
    second.SetDocument(&doc);
    // RemoveView detaches the view on the document's side; the view's own pointer is cleared
    // separately.
    doc.RemoveView(&second);
    second.SetDocument(nullptr);
    EXPECT_EQ(doc.GetViewsVector().size(), 1u);

    // The remaining view must be detached, and the document must stay usable, as the setter below
    // shows.
    EXPECT_TRUE(doc.DeleteAllViews());
    EXPECT_TRUE(doc.GetViewsVector().empty());
    EXPECT_EQ(first.GetDocument(), nullptr); // detached, still alive: the frame owns it
    doc.SetPixelWidth(10, kUnitPixels);
    EXPECT_EQ(doc.GetSizeValue(kValuePixelWidth), 10);
}

TEST(FilterDocLifetimeTest, AReplacedCommandProcessorIsFreed) {
    FilterDoc doc;
    wxCommandProcessor* replacement = doc.OnCreateCommandProcessor();
    doc.SetCommandProcessor(replacement); // as the toolkit's template does; the leak checker
    EXPECT_EQ(doc.GetCommandProcessor(), replacement); // reports the first one otherwise
    // Setting the same processor again must keep it as the current one.
    doc.SetCommandProcessor(replacement);
    EXPECT_EQ(doc.GetCommandProcessor(), replacement);
}

} // namespace
