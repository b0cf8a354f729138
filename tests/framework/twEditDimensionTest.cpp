/*
 * Tests the dimension field, a range field whose unit group, unit and reference values set its
 * limits and number format. Each test builds fields on the fixture's panel. The table passes a
 * reference size and resolution to SetUnit, then reads back the range and the text for a sample
 * value. Further tests check pixel defaults, that a zero reference size is ignored, and which
 * typed characters reach the text control.
 */
#include "framework/twEditDimension.h"

#include "WidgetFixture.h"

#include <wx/bmpbuttn.h>
#include <wx/textctrl.h>

namespace {

class EditDimensionTest : public WidgetFixture {};

// Pixels are the default unit, clamped from 1 to the reference: 0 becomes 1 and 5000 becomes 3000.
// Whole pixels round to nearest, so 1234.56 shows 1235, and pixel fields get a drop button.
TEST_F(EditDimensionTest, APixelFieldAcceptsOneToItsReference) {
    auto* field = new twEditDimension(panel_, wxID_ANY, kGroupPixelSize, 3000);
    EXPECT_EQ(field->GetUnit(), kUnitPixels);
    EXPECT_NE(field->GetDropButton(), nullptr);
    field->SetValueAndText(0, false);
    EXPECT_EQ(field->GetValue(), 1);
    field->SetValueAndText(5000, false);
    EXPECT_EQ(field->GetValue(), 3000);
    field->SetValueAndText(1234.56, false);
    EXPECT_EQ(field->GetTextField()->GetValue(), "1235");
}

TEST_F(EditDimensionTest, TheRangeAndFormatFollowTheUnit) {
    struct Case {
        UnitGroup group;
        uint32_t reference;
        SizeUnit unit;
        double referenceSize, referenceResolution;
        double min, max;
        double shown;
        const char* text;
    };
    // The rows fit these ranges. Percent runs to 3000 / 1500 * 100 = 200 with one or two decimals.
    // Inches run to 3000 / 300 = 10, and centimetres to 10 * 2.54 = 25.4. Dots per centimetre at
    // 254 dpi reach 100. Pixels round 7.5 up to 8.
    const Case cases[] = {
        {kGroupPixelSize, 3000, kUnitPixelPercent, 1500, 300, 0, 200, 12.345, "12.35"},
        {kGroupPixelSize, 3000, kUnitPixelPercent, 1500, 300, 0, 200, 12, "12.0"},
        {kGroupPixelSize, 3000, kUnitPixels, 1500, 300, 1, 3000, 7.5, "8"},
        {kGroupPrintSize, 3000, kUnitInches, 1500, 300, 0, 10, 3.14159, "3.142"},
        {kGroupPrintSize, 3000, kUnitCentimetres, 1500, 300, 0, 25.4, 2.5, "2.5"},
        {kGroupResolution, 38400, kUnitDotsPerInch, 1000000, 300, 1, 300, 72, "72"},
        {kGroupResolution, 38400, kUnitDotsPerCentimetre, 1000000, 254, 1, 100, 28.34646, "28.346"},
    };
    for (const Case& c : cases) {
        auto* field = new twEditDimension(panel_, wxID_ANY, c.group, c.reference);
        field->SetUnit(c.unit, c.referenceSize, c.referenceResolution);
        EXPECT_EQ(field->GetUnit(), c.unit);
        EXPECT_DOUBLE_EQ(field->GetMin(), c.min) << c.unit;
        // The tolerance scales with the maximum because the centimetre and percent limits come
        // from division.
        EXPECT_NEAR(field->GetMax(), c.max, 1e-9 * c.max) << c.unit;
        field->SetValueAndText(c.shown, false);
        EXPECT_EQ(field->GetTextField()->GetValue(), c.text) << c.unit;
        // Each field is destroyed before the next, so fields do not pile up on the panel.
        field->Destroy();
    }
}

// The second SetUnit passes a reference size of 0, and the range from the 1500 reference stays.
TEST_F(EditDimensionTest, AReferenceSizeOfZeroKeepsTheRange) {
    auto* field = new twEditDimension(panel_, wxID_ANY, kGroupPixelSize, 3000);
    field->SetUnit(kUnitPixelPercent, 1500, 300);
    field->SetUnit(kUnitPixelPercent, 0, 300);
    EXPECT_EQ(field->GetMax(), 200);
}

// Letters are handled and not skipped, so they never reach the text. Digits, comma, point and
// minus are skipped and passed on to the text control.
TEST_F(EditDimensionTest, TypingKeepsToNumbers) {
    auto* field = new twEditDimension(panel_, wxID_ANY, kGroupPixelSize, 3000);
    wxTextCtrl* text = field->GetTextField();
    for (int key : {'x', 'n'}) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        event.m_uniChar = key;
        event.SetEventObject(text);
        text->GetEventHandler()->ProcessEvent(event);
        EXPECT_FALSE(event.GetSkipped()) << static_cast<char>(key);
    }
    for (int key : {'7', ',', '.', '-'}) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        event.m_uniChar = key;
        event.SetEventObject(text);
        text->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(event.GetSkipped()) << static_cast<char>(key);
    }
}

} // namespace
