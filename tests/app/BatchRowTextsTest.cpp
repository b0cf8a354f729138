/*
 * Checks the texts shown in a batch row: the source size with its resolution, the resize values
 * that are set, the method settings that differ from plain operation, and the output size in
 * pixels, inches and DPI. Documents come from the PanelTest fixture's AddDocument(width, height,
 * dpi) or are built directly as FilterDoc, with values set by the setters each case names.
 */
#include "app/BatchRowTexts.h"

#include "PanelTestSupport.h"
#include "document/FilterDoc.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"

#include <gtest/gtest.h>

namespace {

// Registry indices passed to GetResizeMethod; the expected method texts below depend on them
// naming these two methods.
constexpr int kBilinear = 1;
constexpr int kVeltrane = 9;

using BatchRowTextsTest = PanelTest;

} // namespace

TEST_F(BatchRowTextsTest, InputSizeNamesTheSourceAndItsResolution) {
    EXPECT_EQ(InputSizeText(AddDocument(300, 200, 300.0)), "300 x 200 @ 300 DPI");
    // A whole DPI prints without a fraction, while 299.5 keeps its one.
    EXPECT_EQ(InputSizeText(AddDocument(17, 5, 299.5)), "17 x 5 @ 299.5 DPI");
}

TEST_F(BatchRowTextsTest, ResizeInformationListsTheSetValues) {
    struct Value {
        SizeValue index;
        double value;
        SizeUnit unit;
    };
    struct Case {
        std::vector<Value> values;
        AspectMode mode;
        const char* text;
    } cases[] = {
        {{{kValuePixelWidth, 1024, kUnitPixels}}, kAspectWidthLeads, "PiW: 1024 pixels, AR: X"},
        {{{kValuePixelWidth, 50, kUnitPixelPercent}}, kAspectWidthLeads, "PiW: 50 %, AR: X"},
        {{{kValuePixelHeight, 767.6, kUnitPixels}}, kAspectHeightLeads, "PiH: 768 pixels, AR: Y"},
        {{{kValuePrintWidth, 10, kUnitCentimetres}, {kValuePrintHeight, 8.333333, kUnitInches}},
         kAspectOff,
         "PrW: 10 cm, PrH: 8.3333 inch, AR: Off"},
        {{{kValueHorizontalResolution, 300, kUnitDotsPerInch}},
         kAspectInitial,
         "Res: 300 dpi, AR: "},
        {{{kValueVerticalResolution, 118.11, kUnitDotsPerCentimetre}},
         kAspectOff,
         "Res: 118.11 dpcm, AR: Off"},
        {{{kValueHorizontalResolution, 50, kUnitResolutionPercent},
          {kValueVerticalResolution, 72, kUnitDotsPerInch}},
         kAspectOff,
         "Res: 50 %, AR: Off"},
        {{{kValuePixelWidth, 640, kUnitPixels},
          {kValuePrintWidth, 2, kUnitInches},
          {kValueHorizontalResolution, 320, kUnitDotsPerInch}},
         kAspectWidthLeads,
         "PiW: 640 pixels, PrW: 2 inch, Res: 320 dpi, AR: X"},
    };
    for (const Case& c : cases) {
        FilterDoc document;
        for (const Value& value : c.values) {
            document.SetSizeValue(value.index, value.value);
            // Pixel and print values take their unit through a separate setter after SetSizeValue,
            // while resolutions set value and unit in one call; the default branch serves the
            // vertical resolution.
            switch (value.index) {
            case kValuePixelWidth:
                document.SetPixelWidthUnit(value.unit);
                break;
            case kValuePixelHeight:
                document.SetPixelHeightUnit(value.unit);
                break;
            case kValuePrintWidth:
                document.SetPrintWidthUnit(value.unit);
                break;
            case kValuePrintHeight:
                document.SetPrintHeightUnit(value.unit);
                break;
            case kValueHorizontalResolution:
                document.SetResolutionX(value.value, value.unit);
                break;
            default:
                document.SetResolutionY(value.value, value.unit);
                break;
            }
        }
        // The aspect mode gives the closing "AR:" part, which stays empty for kAspectInitial. In
        // the cases, 767.6 pixels prints rounded as 768, 8.333333 inches is cut to four decimals,
        // and with both resolutions set only the horizontal one appears.
        document.SetSizeMode(c.mode);
        EXPECT_EQ(ResizeInformationText(document), c.text);
    }
}

TEST_F(BatchRowTextsTest, ResizeMethodShowsWhatDiffersFromPlainOperation) {
    const Filter& bilinear = *GetResizeMethod(kBilinear);
    const Filter& veltrane = *GetResizeMethod(kVeltrane);
    struct Case {
        const amMethodSettings& preset;
        const Filter& method;
        const char* text;
    } cases[] = {
        {*bilinear.GetAllPresets()[0], bilinear, "Bilinear(in:1.00, ra:2.50)"},
        // Unsharp masking off: the switch's key with "Yes", its disabled values left out.
        {*bilinear.GetAllPresets()[1], bilinear, "Bilinear(nousm:Yes)"},
        {*veltrane.GetAllPresets()[0], veltrane,
         "Veltrane(in:1.00, ra:2.50, de:5.00, st:50.00, se:40.00, aa:No)"},
        {*veltrane.GetAllPresets()[8], veltrane,
         "Veltrane(in:3.00, ra:3.50, de:0.00, st:100.00, se:100.00, aa:Yes)"},
    };
    for (const Case& c : cases) {
        FilterDoc document;
        // The method index is set before the preset's values are copied, so the values land in the
        // settings of the chosen method.
        document.SetMethodIndex(c.method.GetMethodIndex());
        // Copies the preset value by value, up to the preset's count.
        for (int i = 0; i < c.preset.GetCount(); ++i)
            document.GetMethodSettings()->SetValue(i, *c.preset.GetValueAt(i));
        EXPECT_EQ(ResizeMethodText(*document.GetMethodSettings()), c.text);
    }
}

TEST_F(BatchRowTextsTest, OutputSizeInPixelsInchesAndDotsPerInch) {
    ResampleJobMain& document = AddDocument(300, 200, 300.0);
    // 200 pixels at 300 DPI is 200 / 300 = 0.6667 inch.
    EXPECT_EQ(OutputSizeText(document), "300 x 200 (1 x 0.6667 @ 300 DPI)");
    document.SetPixelWidth(600, kUnitPixels);
    document.SetKeepAspect(true);
    // With the aspect kept, a width of 600 doubles the height to 400, giving 2 x 1.3333 inches.
    EXPECT_EQ(OutputSizeText(document), "600 x 400 (2 x 1.3333 @ 300 DPI)");
    document.SetResolutionX(100, kUnitDotsPerCentimetre);
    // 100 dots per centimetre is 254 DPI, so 600 / 254 = 2.3622 and 400 / 254 = 1.5748 inches,
    // while the pixel size stays 600 x 400.
    EXPECT_EQ(OutputSizeText(document), "600 x 400 (2.3622 x 1.5748 @ 254 DPI)");
}
