/*
 * Checks the sizer that CreateOkCancelSizer builds around a dialog's content. It holds a top
 * spacer of the default border height, then the content stretching with side borders of 6, then a
 * 6 by 6 gap. Next come the standard OK and Cancel buttons with a right border of 3, and an
 * optional bottom spacer. The test runs once with the bottom space and once without it.
 */
#include "framework/DialogLayout.h"

#include "support/DisplaySession.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

namespace {

class DialogLayoutTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Without an X display the dialog cannot be created, so the test is skipped rather than
        // failed.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display; the test suite runs under a virtual one";
        ASSERT_TRUE(session.Started());
    }

    DisplaySession session{"test_framework"};
};

TEST_P(DialogLayoutTest, ContentAboveTheTranslatedButtons) {
    const bool bottomSpace = GetParam();
    wxDialog dialog(nullptr, wxID_ANY, "Options");
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxButton(&dialog, wxID_ANY, "Inside"));
    wxSizer* sizer = CreateOkCancelSizer(&dialog, content, bottomSpace);
    dialog.SetSizerAndFit(sizer);

    ASSERT_EQ(sizer->GetItemCount(), bottomSpace ? 5u : 4u);
    EXPECT_TRUE(sizer->GetItem(size_t{0})->IsSpacer());
    EXPECT_EQ(sizer->GetItem(size_t{0})->GetSize().GetHeight(), GetDefaultBorder());

    wxSizerItem* contentItem = sizer->GetItem(size_t{1});
    EXPECT_EQ(contentItem->GetSizer(), content);
    EXPECT_EQ(contentItem->GetProportion(), 1);
    // Masking to these five flags lets alignment flags vary, while still requiring that no top or
    // bottom border is set.
    EXPECT_EQ(contentItem->GetFlag() & (wxEXPAND | wxLEFT | wxRIGHT | wxTOP | wxBOTTOM),
              wxEXPAND | wxLEFT | wxRIGHT);
    EXPECT_EQ(contentItem->GetBorder(), 6);

    EXPECT_TRUE(sizer->GetItem(size_t{2})->IsSpacer());
    EXPECT_EQ(sizer->GetItem(size_t{2})->GetSize(), wxSize(6, 6));

    auto* buttons = dynamic_cast<wxStdDialogButtonSizer*>(sizer->GetItem(size_t{3})->GetSizer());
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(sizer->GetItem(size_t{3})->GetBorder(), 3);
    EXPECT_TRUE(sizer->GetItem(size_t{3})->GetFlag() & wxRIGHT);
    ASSERT_NE(buttons->GetAffirmativeButton(), nullptr);
    ASSERT_NE(buttons->GetCancelButton(), nullptr);
    EXPECT_EQ(buttons->GetAffirmativeButton()->GetId(), wxID_OK);
    EXPECT_EQ(buttons->GetAffirmativeButton()->GetLabel(), "OK");
    EXPECT_EQ(buttons->GetCancelButton()->GetId(), wxID_CANCEL);
    EXPECT_EQ(buttons->GetCancelButton()->GetLabel(), "Cancel");
    if (bottomSpace) {
        EXPECT_TRUE(sizer->GetItem(size_t{4})->IsSpacer());
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutBottomSpace, DialogLayoutTest, ::testing::Bool());

} // namespace
