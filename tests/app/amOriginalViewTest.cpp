/*
 * Tests that amOriginalView's panel describes the selection: for one document it is enabled and
 * shows its size and pixel format; for several it is disabled and shows "-". It is refreshed by a
 * source-change hint but not by a size-only hint. SetUp creates the view on the test frame and
 * attaches it to the selection; TearDown destroys the view before the base fixture's teardown.
 */
#include "app/amOriginalView.h"

#include "PanelWindowTest.h"
#include "document/FilterDoc.h"
#include "document/amFilterDocSelection.h"
#include "document/amUpdateViewHint.h"
#include "framework/twOriginalPanel.h"

#include <wx/stattext.h>

namespace {

class amOriginalViewTest : public PanelWindowTest {
protected:
    void SetUp() override {
        PanelWindowTest::SetUp();
        view = std::make_unique<amOriginalView>(frame);
        view->SetDocument(&selection);
    }
    void TearDown() override {
        // The view goes first, before the base teardown runs.
        view.reset();
        PanelWindowTest::TearDown();
    }
    wxString PixelText() { return view->GetPanel()->GetPixelText()->GetLabel(); }

    amFilterDocSelection selection;
    std::unique_ptr<amOriginalView> view;
};

} // namespace

TEST_F(amOriginalViewTest, OneSelectedImageIsDescribedAndSeveralAreNot) {
    ResampleJobMain& first = AddDocument(300, 200, 150.0, PF_GRAY_8);
    Select(selection, {&first});
    EXPECT_TRUE(view->GetPanel()->IsEnabled());
    EXPECT_TRUE(PixelText().StartsWith("300 x 200 pixels")) << PixelText();
    EXPECT_TRUE(PixelText().Contains(GetPixelFormatDisplayName(PF_GRAY_8))) << PixelText();

    ResampleJobMain& second = AddDocument(400, 100);
    Select(selection, {&first, &second});
    EXPECT_FALSE(view->GetPanel()->IsEnabled());
    EXPECT_EQ(PixelText(), "-");

    // A change of the size alone leaves the panel as it is.
    Select(selection, {});
    // The documents are set directly rather than through Select, so only the hints below decide
    // whether the panel is redrawn.
    auto list = std::make_unique<DynList<FilterDoc>>();
    list->Add(&second);
    selection.SetDocuments(std::move(list));
    amUpdateViewHint sizeOnly(kHintSizeChanged, nullptr);
    selection.UpdateAllViews(nullptr, &sizeOnly);
    EXPECT_EQ(PixelText(), "-");
    // A source-change hint makes the view describe the now single selected document: 400 x 100.
    amUpdateViewHint source(kHintSourceChanged, nullptr);
    selection.UpdateAllViews(nullptr, &source);
    EXPECT_TRUE(PixelText().StartsWith("400 x 100 pixels")) << PixelText();
}
