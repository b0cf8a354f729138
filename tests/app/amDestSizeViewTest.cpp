/*
 * Drives the destination size view through its panel's controls against one or more resample
 * documents in a selection, and checks both the documents and what the panel shows. SetUp
 * registers the dimension presets before it builds the view on the shared frame and attaches it to
 * the selection. TearDown undoes these steps in reverse order. Each test adds documents, selects
 * them, then acts as a user would: choosing a unit, typing into a field, picking a menu entry or
 * toggling the aspect box. Queued calls are delivered before the checks, and update hints sent
 * through the selection show which fields a refresh leaves alone.
 */
#include "app/amDestSizeView.h"

#include "PanelWindowTest.h"
#include "app/amDestSizePanel.h"
#include "document/Dimension.h"
#include "document/FilterDoc.h"
#include "document/amFilterDocSelection.h"
#include "document/amUpdateViewHint.h"
#include "framework/ByteSize.h"
#include "framework/twEditDimension.h"

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

class amDestSizeViewTest : public PanelWindowTest {
protected:
    void SetUp() override {
        PanelWindowTest::SetUp();
        registerDimensionPresets();
        view = std::make_unique<amDestSizeView>(frame);
        view->SetDocument(&selection);
    }
    void TearDown() override {
        view.reset();
        ClearDimensionList();
        PanelWindowTest::TearDown();
    }

    void Select(const std::vector<FilterDoc*>& documents) {
        PanelWindowTest::Select(selection, documents);
    }
    // GetValueControl's second argument picks between a size value's edit field (false, cast to
    // twEditDimension here) and its unit choice (true, cast to wxChoice in Choice).
    twEditDimension* Field(SizeValue index) {
        return static_cast<twEditDimension*>(Panel().GetValueControl(index, false));
    }
    wxString Text(SizeValue index) { return Field(index)->GetTextField()->GetValue(); }
    wxChoice* Choice(SizeValue index) {
        return static_cast<wxChoice*>(Panel().GetValueControl(index, true));
    }
    // Setting a choice's selection from code raises no wxEVT_CHOICE in wxWidgets. So the event a
    // user's pick would raise is built here with the control's id, object and entry, and processed
    // by hand. DeliverQueued then runs whatever the handler queued before the caller checks the
    // document.
    void Choose(SizeValue index, int entry) {
        Choice(index)->SetSelection(entry);
        wxCommandEvent event(wxEVT_CHOICE, Choice(index)->GetId());
        event.SetEventObject(Choice(index));
        event.SetInt(entry);
        Choice(index)->GetEventHandler()->ProcessEvent(event);
        DeliverQueued();
    }
    amDestSizePanel& Panel() { return *view->GetPanel(); }

    // Declared before view, so the view is destroyed before the selection it is attached to, even
    // without the reset in TearDown.
    amFilterDocSelection selection;
    std::unique_ptr<amDestSizeView> view;
};

} // namespace

TEST_F(amDestSizeViewTest, WithoutADocumentTheFieldsAreEmpty) {
    Select({});
    EXPECT_FALSE(Panel().IsEnabled());
    EXPECT_EQ(Text(kValuePixelWidth), "");
    EXPECT_EQ(Panel().GetUncompressedSizeText()->GetLabel(), "-");
    // Index 6 names no size value, so no control comes back. Both resolution indices lead to the
    // same field.
    EXPECT_EQ(Panel().GetValueControl(6, false), nullptr);
    EXPECT_EQ(Panel().GetValueControl(kValueVerticalResolution, false),
              Panel().GetValueControl(kValueHorizontalResolution, false));
}

TEST_F(amDestSizeViewTest, ATypedWidthWithTheAspectRatioShowsTheDerivedHeight) {
    ResampleJobMain& document = AddDocument(300, 200, 72.0);
    document.SetPixelWidth(100, kUnitPixelPercent);
    document.SetKeepAspect(true);
    Select(Documents());
    // The document is 300 by 200 at 72 per inch with its width at 100 percent, so the field shows
    // the percent value and the unit choice its second entry.
    EXPECT_EQ(Text(kValuePixelWidth), "100.0");
    EXPECT_EQ(Choice(kValuePixelWidth)->GetSelection(), 1) << "the document's percent";
    // The uncompressed size counts 3 bytes a pixel: 300 x 200 x 3 = 180000 bytes.
    EXPECT_EQ(Panel().GetUncompressedSizeText()->GetLabel(), FormatByteSize(300 * 200 * 3));

    // Entry 0 switches the width to pixels, and the value is converted rather than kept: 100
    // percent of 300 becomes 300.
    Choose(kValuePixelWidth, 0);
    EXPECT_EQ(document.GetSizeValue(kValuePixelWidth), 300);
    EXPECT_EQ(Text(kValuePixelWidth), "300");

    // With the aspect kept, 150 pixels of width give a height of 150 x 200 / 300 = 100. They also
    // give a print width of 150 / 72 = 2.0833 inches, shown to three decimals, and a byte size of
    // 150 x 100 x 3 = 45000.
    Type(Field(kValuePixelWidth)->GetTextField(), "150");
    EXPECT_EQ(document.GetSizeValue(kValuePixelWidth), 150);
    EXPECT_EQ(Text(kValuePixelWidth), "150") << "left as typed";
    EXPECT_EQ(Text(kValuePixelHeight), "100");
    EXPECT_EQ(Text(kValuePrintWidth), "2.083");
    EXPECT_EQ(Panel().GetUncompressedSizeText()->GetLabel(), FormatByteSize(150 * 100 * 3));
    EXPECT_TRUE(document.IsModified());
    SaveScreenshot(frame, "size-panel");
}

TEST_F(amDestSizeViewTest, TwoItemsWithDifferentWidthsShowAnEmptyWidthAndTakeATypedOne) {
    ResampleJobMain& first = AddDocument(300, 200);
    ResampleJobMain& second = AddDocument(400, 200);
    for (ResampleJobMain* document : {&first, &second}) {
        document->SetPixelHeight(100, kUnitPixels);
        document->SetLeadingValue(kValuePixelHeight);
        document->SetKeepAspect(true);
    }
    Select(Documents());
    // Height leads and the aspect is kept, so the widths derive as 100 x 300 / 200 = 150 and 100 x
    // 400 / 200 = 200. Values that disagree show as an empty field, and the byte size shows as a
    // dash.
    EXPECT_EQ(Text(kValuePixelWidth), "");
    EXPECT_EQ(Text(kValuePixelHeight), "100");
    EXPECT_EQ(Panel().GetUncompressedSizeText()->GetLabel(), "-");

    // A width typed while two documents are selected is written to each of them. Each then derives
    // its own height, and those heights disagree again.
    Type(Field(kValuePixelWidth)->GetTextField(), "120");
    EXPECT_EQ(first.GetSizeValue(kValuePixelWidth), 120);
    EXPECT_EQ(second.GetSizeValue(kValuePixelWidth), 120);
    EXPECT_EQ(Text(kValuePixelHeight), "") << "80 and 60 pixels";
}

TEST_F(amDestSizeViewTest, ACommonSizeFromTheMenuTurnsToTheImage) {
    ResampleJobMain& document = AddDocument(300, 200);
    Select(Documents());
    wxMenu* menu = Panel().GetPresetMenu(true);
    wxMenu* pixelMenu = Panel().GetPresetMenu(false);
    int letter = wxNOT_FOUND;
    // Each preset that is not a separator must sit only in the menu of its unit group. Print sizes
    // go in the menu asked for with true, pixel sizes in the one asked for with false, and presets
    // of any other group in neither.
    for (int i = 0; i < GetDimensionCount(); ++i) {
        const Dimension& entry = *GetDimension(i);
        if (entry.IsSeparator())
            continue;
        const bool print = GetUnitGroup(entry.GetUnit()) == kGroupPrintSize;
        EXPECT_EQ(menu->FindItem(entry.GetLabel()) != wxNOT_FOUND, print) << entry.GetName();
        EXPECT_EQ(pixelMenu->FindItem(entry.GetLabel()) != wxNOT_FOUND,
                  GetUnitGroup(entry.GetUnit()) == kGroupPixelSize)
            << entry.GetName();
        if (entry.GetName() == "US Letter")
            letter = menu->FindItem(entry.GetLabel());
    }
    ASSERT_NE(letter, wxNOT_FOUND);
    // The pick reaches the panel's handler as a menu event carrying the item's id, as a click
    // would.
    wxCommandEvent picked(wxEVT_MENU, letter);
    Panel().GetEventHandler()->ProcessEvent(picked);
    DeliverQueued();
    // The sheet arrives turned to the 300 by 200 image's landscape shape, width 11 and height 8.5.
    // With both sides set by the preset, the aspect box ends unchecked.
    EXPECT_EQ(document.GetSizeValue(kValuePrintWidth), 11);
    EXPECT_EQ(document.GetSizeValue(kValuePrintHeight), 8.5);
    EXPECT_EQ(Panel().GetAspectBox()->Get3StateValue(), wxCHK_UNCHECKED);
    EXPECT_EQ(Text(kValuePrintWidth), "11");
}

TEST_F(amDestSizeViewTest, AHintFromAFieldLeavesItButAReloadShowsEverything) {
    ResampleJobMain& document = AddDocument(300, 200);
    document.SetPixelWidth(150, kUnitPixels);
    document.SetKeepAspect(true);
    Select(Documents());
    // ChangeValue writes the field without raising a text event, so the document keeps 150 while
    // the field shows 15, as during an edit in progress.
    Field(kValuePixelWidth)->GetTextField()->ChangeValue("15");

    document.SetSizeValue(kValuePixelWidth, 120);
    // A hint whose object is the width field refreshes every other field but leaves the one it
    // names alone. The height is derived as 120 x 200 / 300 = 80.
    amUpdateViewHint fromField(kHintSizeChanged, static_cast<wxObject*>(Field(kValuePixelWidth)));
    selection.UpdateAllViews(nullptr, &fromField);
    EXPECT_EQ(Text(kValuePixelWidth), "15") << "the field being edited";
    EXPECT_EQ(Text(kValuePixelHeight), "80");

    // A reload hint carrying the document rewrites all fields, the one being edited included.
    amUpdateViewHint reloaded(kHintImageReloaded | kHintSizeChanged | kHintSourceChanged,
                              static_cast<FilterDoc*>(&document));
    selection.UpdateAllViews(nullptr, &reloaded);
    EXPECT_EQ(Text(kValuePixelWidth), "120");
}

TEST_F(amDestSizeViewTest, UncheckingTheAspectBoxKeepsTheShownHeight) {
    ResampleJobMain& document = AddDocument(300, 200);
    document.SetPixelWidth(150, kUnitPixels);
    document.SetKeepAspect(true);
    Select(Documents());
    // Turning the aspect off keeps the height that had been derived, 150 x 200 / 300 = 100, as the
    // document's own value.
    Toggle(Panel().GetAspectBox(), wxCHK_UNCHECKED);
    EXPECT_EQ(document.GetSizeMode(), kAspectOff);
    EXPECT_EQ(document.GetSizeValue(kValuePixelHeight), 100);
}
