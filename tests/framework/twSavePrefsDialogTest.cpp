/*
 * Tests of the save-options dialog and its JPEG, PNG and TIFF pages. They cover which formats get
 * a dialog at all, what OK and Cancel write to the global settings and the common config, and how
 * a dialog the user hid comes back only with shift down. The TIFF page is also checked: its
 * compression choices lose JPEG for images with alpha. WorkDialog works each modal dialog under
 * wxTEST_DIALOG. The shift key is read through a probe the fixture installs, so tests choose its
 * state. SetUp and TearDown both reset the settings and the hidden flag, and the fixture runs on
 * temporary config folders.
 */
#include "framework/twSavePrefsDialog.h"

#include "framework/Config.h"
#include "framework/SaveOptionPages.h"
#include "framework/SaveOptions.h"
#include "framework/twPrefsPanel.h"
#include "framework/twSlider.h"
#include "framework/twTiffPrefsPanel.h"
#include "imagelib/codecs/BasicImageInfo.h"
#include "imagelib/codecs/SaveFormatSettings.h"

#include "WidgetFixture.h"
#include "support/ScopedEnvironment.h"

#include <functional>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>

namespace {

TEST(SaveOptionsRulesTest, JpegInTiffOnlyWithoutAlpha) {
    // JPEG inside TIFF is allowed for formats without alpha and refused for those with it.
    const std::pair<PixelFormat, bool> cases[] = {
        {PF_RGB_24, true},        {PF_GRAY_8, true},   {PF_PALETTE_8, true},
        {PF_RGB_48, true},        {PF_CMYK_32, true},  {PF_ARGB_32, false},
        {PF_GRAY_ALPHA_8, false}, {PF_ARGB_64, false}, {PF_GRAY_ALPHA_16, false},
    };
    for (const auto& [format, compressible] : cases) {
        EXPECT_EQ(IsTiffJpegCompressible(format), compressible) << format;
    }
}

// Read by ShiftProbe, which the fixture installs as the shift-key probe; tests set it to choose
// whether shift is down.
bool shiftDown = false;
bool ShiftProbe() {
    return shiftDown;
}

// Works a save-options dialog as a user would, then closes it with OK or Cancel.
class WorkDialog : public wxExpectModalBase<twSavePrefsDialog, WorkDialog> {
public:
    using Action = std::function<void(twSavePrefsDialog*)>;
    WorkDialog(int button, Action action) : button_(button), action_(std::move(action)) {}

protected:
    // Runs the test's action first. For OK it then sends a button event to the dialog's OK button,
    // so the dialog's own OK handling stores the values. For Cancel nothing is sent, so nothing is
    // stored. The button id is returned as the modal result.
    int OnInvoked(twSavePrefsDialog* dialog) const override {
        action_(dialog);
        if (button_ == wxID_OK) {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        }
        return button_;
    }

private:
    int button_;
    Action action_;
};

wxSlider* SliderOf(wxWindow* page) {
    // Finds the child named "slider" under the page; null if there is none or it is not a
    // wxSlider.
    return dynamic_cast<wxSlider*>(wxWindow::FindWindowByName("slider", page));
}

void Tick(wxCheckBox* box, bool value) {
    // SetValue sends no checkbox event. Tests rely on the dialog reading the box when OK is
    // handled.
    box->SetValue(value);
}

void Click(wxRadioButton* button) {
    wxCommandEvent clicked(wxEVT_RADIOBUTTON, button->GetId());
    // SetInt(1) marks the event as a check. The button's value is not set here; the page's handler
    // updates the group.
    clicked.SetInt(1);
    clicked.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(clicked);
}

class SaveOptionsDialogTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        ResetSettings();
        ForgetSaveOptionsDialogHidden();
        shiftDown = false;
        SetShiftKeyProbe(ShiftProbe);
    }
    void TearDown() override {
        SetShiftKeyProbe(nullptr);
        ResetSettings();
        ForgetSaveOptionsDialogHidden();
        WidgetFixture::TearDown();
    }
    static void ResetSettings() {
        JpegQuality = kDefaultJpegQuality;
        PngCompressionLevel = kDefaultPngCompressionLevel;
        TiffCompression = kDefaultTiffCompression;
        TiffJpegQuality = kDefaultTiffJpegQuality;
        TiffByteOrder = kDefaultTiffByteOrder;
    }
    static bool Stored(const char* key, wxString& value) { return CommonReadString(key, value); }
    static long StoredInt(const char* key) {
        // Left unchanged when the key is missing, so tests take -12345 to mean nothing stored.
        long value = -12345;
        CommonReadInt(key, value);
        return value;
    }

    bool Show(const wxString& format, bool always = false, const BasicImageInfo* image = nullptr) {
        return ShowSaveOptionsDialog(frame_, format, always, image);
    }

    TemporaryConfigFolders folders_;
};

TEST_F(SaveOptionsDialogTest, FormatsWithoutOptionsGoOnAtOnce) {
    // None of these shows a dialog, the upper-case "JPG", "tiff" and the empty string included;
    // each returns true.
    for (const char* format : {"bmp", "tga", "JPG", "tiff", ""}) {
        bool result = false;
        WithoutDialogs([&] { result = Show(format); });
        EXPECT_TRUE(result) << format;
    }
}

TEST_F(SaveOptionsDialogTest, TheJpegPageStoresTheQualityOnOk) {
    bool result = false;
    wxTEST_DIALOG(result = Show("jpg"), WorkDialog(wxID_OK, [](twSavePrefsDialog* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), "JPEG Options");
                      ASSERT_NE(dialog->GetShiftOnlyCheckBox(), nullptr);
                      EXPECT_EQ(dialog->GetShiftOnlyCheckBox()->GetLabel(),
                                "Only show this dialog when the shift key is down");
                      EXPECT_FALSE(dialog->GetShiftOnlyCheckBox()->GetValue());
                      wxSlider* slider = SliderOf(dialog->GetPage());
                      ASSERT_NE(slider, nullptr);
                      // The quality starts at 100.
                      EXPECT_EQ(slider->GetValue(), 100);
                      slider->SetValue(37);
                  }));
    EXPECT_TRUE(result);
    EXPECT_EQ(JpegQuality, 37);
    EXPECT_EQ(StoredInt(kJpegQualityKey), 37);
    EXPECT_FALSE(IsSaveOptionsDialogHidden());
    // A fresh load reads the same quality.
    JpegQuality = 0;
    LoadSaveFormatSettings();
    EXPECT_EQ(JpegQuality, 37);
}

TEST_F(SaveOptionsDialogTest, CancelChangesNothing) {
    for (const char* format : {"jpg", "png", "tif"}) {
        bool result = true;
        // Every control is changed and the dialog cancelled, for each of the three formats.
        wxTEST_DIALOG(result = Show(format), WorkDialog(wxID_CANCEL, [](twSavePrefsDialog* dialog) {
                          SliderOf(dialog->GetPage())->SetValue(3);
                          Tick(dialog->GetShiftOnlyCheckBox(), true);
                          if (auto* tiff = dynamic_cast<twTiffPrefsPanel*>(dialog->GetPage())) {
                              Click(tiff->GetCompressionButton(1));
                              tiff->GetByteOrderBox()->SetSelection(1);
                          }
                      }));
        EXPECT_FALSE(result) << format;
    }
    EXPECT_EQ(JpegQuality, kDefaultJpegQuality);
    EXPECT_EQ(PngCompressionLevel, kDefaultPngCompressionLevel);
    EXPECT_EQ(TiffCompression, kDefaultTiffCompression);
    EXPECT_EQ(TiffByteOrder, kDefaultTiffByteOrder);
    EXPECT_FALSE(IsSaveOptionsDialogHidden());
    std::unique_ptr<wxConfigBase> config = GetCommonConfig();
    // The true argument counts entries in every group, so the common config must be entirely
    // empty.
    EXPECT_EQ(config->GetNumberOfEntries(true), 0u);
}

TEST_F(SaveOptionsDialogTest, OkWithoutChangesStoresNoQuality) {
    // OK with nothing changed writes no key, not even the hidden flag.
    wxTEST_DIALOG(Show("jpg"), WorkDialog(wxID_OK, [](twSavePrefsDialog*) {}));
    wxTEST_DIALOG(Show("png"), WorkDialog(wxID_OK, [](twSavePrefsDialog*) {}));
    EXPECT_EQ(StoredInt(kJpegQualityKey), -12345);
    EXPECT_EQ(StoredInt(kPngCompressionKey), -12345);
    EXPECT_EQ(StoredInt(kSaveOptionsHiddenKey), -12345);
}

TEST_F(SaveOptionsDialogTest, AHiddenDialogShowsOnlyWithShift) {
    wxTEST_DIALOG(Show("png"), WorkDialog(wxID_OK, [](twSavePrefsDialog* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), "PNG Options");
                      // Ticking the box and pressing OK stores the hidden flag as 1. The next PNG
                      // save then goes on without a dialog.
                      Tick(dialog->GetShiftOnlyCheckBox(), true);
                  }));
    EXPECT_EQ(StoredInt(kSaveOptionsHiddenKey), 1);
    bool result = false;
    WithoutDialogs([&] { result = Show("png"); });
    EXPECT_TRUE(result);

    // The stored choice holds for the next start too.
    ForgetSaveOptionsDialogHidden();
    WithoutDialogs([&] { result = Show("jpg"); });
    EXPECT_TRUE(result);

    // With shift down the hidden dialog shows, its box ticked. Unticking it stores 0, so without
    // shift the dialog shows again.
    shiftDown = true;
    wxTEST_DIALOG(result = Show("jpg"), WorkDialog(wxID_OK, [](twSavePrefsDialog* dialog) {
                      EXPECT_TRUE(dialog->GetShiftOnlyCheckBox()->GetValue());
                      Tick(dialog->GetShiftOnlyCheckBox(), false);
                  }));
    EXPECT_TRUE(result);
    EXPECT_EQ(StoredInt(kSaveOptionsHiddenKey), 0);
    shiftDown = false;
    wxTEST_DIALOG(Show("jpg"), WorkDialog(wxID_CANCEL, [](twSavePrefsDialog*) {}));
}

TEST_F(SaveOptionsDialogTest, TheBatchSettingsAlwaysShowItWithoutTheCheckBox) {
    // With always set, the dialog shows despite the hidden flag and has no shift box. The flag
    // stays set.
    SetSaveOptionsDialogHidden(true);
    bool result = false;
    wxTEST_DIALOG(result = Show("tif", true), WorkDialog(wxID_OK, [](twSavePrefsDialog* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), "TIFF Options");
                      EXPECT_EQ(dialog->GetShiftOnlyCheckBox(), nullptr);
                  }));
    EXPECT_TRUE(result);
    EXPECT_TRUE(IsSaveOptionsDialogHidden());
}

class TiffPageTest : public SaveOptionsDialogTest {
protected:
    twTiffPrefsPanel* MakePage(const BasicImageInfo* image = nullptr) {
        // The page is a child of the fixture's panel; tests that make several pages destroy each
        // one.
        return new twTiffPrefsPanel(panel_, image);
    }
    static std::vector<bool> Checked(twTiffPrefsPanel* page) {
        std::vector<bool> checked;
        for (int i = 0; i < twTiffPrefsPanel::kCompressionCount; ++i) {
            checked.push_back(page->GetCompressionButton(i)->GetValue());
        }
        return checked;
    }
};

TEST_F(TiffPageTest, ShowsTheStoredChoices) {
    struct Case {
        // The stored compression index, or -1.
        int compression;
        PixelFormat format; // -1: no image
        int shown;
    };
    // A stored -1 shows "none" (index 0). JPEG (3) with an alpha image shows zip (2) instead. LZW
    // (1) stays for any image. The JPEG button is disabled for alpha formats, and the quality
    // slider is enabled only while JPEG is checked.
    const Case cases[] = {
        {-1, -1, 0}, {0, -1, 0},        {1, -1, 1},         {2, -1, 2},
        {3, -1, 3},  {3, PF_RGB_24, 3}, {3, PF_ARGB_32, 2}, {1, PF_GRAY_ALPHA_8, 1},
    };
    for (const Case& c : cases) {
        TiffCompression = c.compression;
        BasicImageInfo image;
        image.Set(10, 10, c.format < 0 ? PF_RGB_24 : c.format, 72, 72);
        twTiffPrefsPanel* page = MakePage(c.format < 0 ? nullptr : &image);
        std::vector<bool> expected(4, false);
        expected[c.shown] = true;
        EXPECT_EQ(Checked(page), expected) << c.compression << " " << c.format;
        EXPECT_EQ(page->GetCompressionButton(3)->IsEnabled(),
                  c.format < 0 || !FormatHasAlpha(c.format));
        EXPECT_EQ(page->GetQualitySlider()->IsEnabled(), c.shown == 3);
        page->Destroy();
    }
    TiffByteOrder = kTiffByteOrderBig;
    // Big-endian selects the second entry, little-endian the first.
    EXPECT_EQ(MakePage()->GetByteOrderBox()->GetSelection(), 1);
    TiffByteOrder = kTiffByteOrderLittle;
    EXPECT_EQ(MakePage()->GetByteOrderBox()->GetSelection(), 0);
}

TEST_F(TiffPageTest, AClickChecksOneChoiceAndTheQualityFollowsJpeg) {
    twTiffPrefsPanel* page = MakePage();
    Click(page->GetCompressionButton(3));
    EXPECT_EQ(Checked(page), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(page->GetQualitySlider()->IsEnabled());
    Click(page->GetCompressionButton(1));
    EXPECT_EQ(Checked(page), (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(page->GetQualitySlider()->IsEnabled());
}

TEST_F(TiffPageTest, ApplyStoresTheChoices) {
    struct Case {
        int compression;
        int quality;
        int byteOrder;
        const char* storedCompression;
        long storedQuality;
        const char* storedOrder;
    };
    // Compression is stored by name. The quality is stored only for JPEG, otherwise the global
    // keeps 100. The byte order is stored only when it is big-endian, as "BE".
    const Case cases[] = {
        {1, 40, 1, "lzw", -12345, "BE"}, // the quality counts only for JPEG
        {3, 40, 0, "jpeg", 40, nullptr},
        {2, 100, 0, "zip", -12345, nullptr},
        {0, 100, 0, "none", -12345, nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets fresh folders so keys stored by an earlier case cannot be read back.
        TemporaryConfigFolders folders;
        ResetSettings();
        twTiffPrefsPanel* page = MakePage();
        Click(page->GetCompressionButton(c.compression));
        SliderOf(page)->SetValue(c.quality);
        page->GetByteOrderBox()->SetSelection(c.byteOrder);
        page->Apply();
        wxString text;
        EXPECT_TRUE(Stored(kTiffCompressionKey, text));
        EXPECT_EQ(text, c.storedCompression);
        EXPECT_EQ(TiffCompression, c.compression);
        EXPECT_EQ(StoredInt(kTiffJpegQualityKey), c.storedQuality);
        EXPECT_EQ(TiffJpegQuality, c.storedQuality > 0 ? c.storedQuality : 100);
        EXPECT_EQ(Stored(kTiffByteOrderKey, text), c.storedOrder != nullptr);
        if (c.storedOrder != nullptr) {
            EXPECT_EQ(text, c.storedOrder);
        }
        EXPECT_EQ(TiffByteOrder, c.byteOrder == 1 ? kTiffByteOrderBig : kTiffByteOrderLittle);
        // The settings read back at the next start are the same.
        ResetSettings();
        LoadSaveFormatSettings();
        EXPECT_EQ(TiffCompression, c.compression);
        EXPECT_EQ(TiffByteOrder, c.byteOrder == 1 ? kTiffByteOrderBig : kTiffByteOrderLittle);
        page->Destroy();
    }
}

TEST_F(TiffPageTest, AnImageWithAlphaShowsTheTiffDialogWithoutJpeg) {
    TiffCompression = kTiffCompressionJpeg;
    BasicImageInfo image;
    image.Set(10, 10, PF_ARGB_32, 72, 72);
    // The stored JPEG choice cannot apply to an ARGB image, so zip is checked, and OK stores zip.
    wxTEST_DIALOG(Show("tif", false, &image), WorkDialog(wxID_OK, [](twSavePrefsDialog* dialog) {
                      auto* page = dynamic_cast<twTiffPrefsPanel*>(dialog->GetPage());
                      ASSERT_NE(page, nullptr);
                      EXPECT_FALSE(page->GetCompressionButton(3)->IsEnabled());
                      EXPECT_TRUE(page->GetCompressionButton(2)->GetValue());
                  }));
    EXPECT_EQ(TiffCompression, kTiffCompressionZip);
}

TEST_F(SaveOptionsDialogTest, TheFactoriesMakeThePages) {
    twPrefsPanel* jpeg = CreateJpegPrefsPanel(panel_);
    EXPECT_EQ(jpeg->GetName(), "panel");
    EXPECT_EQ(SliderOf(jpeg)->GetMax(), 100);
    twPrefsPanel* png = CreatePngPrefsPanel(panel_);
    // The PNG slider runs to 9 and starts at the default level; the JPEG slider runs to 100.
    EXPECT_EQ(SliderOf(png)->GetMax(), 9);
    EXPECT_EQ(SliderOf(png)->GetValue(), kDefaultPngCompressionLevel);
    EXPECT_NE(dynamic_cast<twTiffPrefsPanel*>(CreateTiffPrefsPanel(panel_, nullptr)), nullptr);
}

} // namespace
