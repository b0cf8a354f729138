/*
 * Shows four lines about an image: uncompressed and file size, pixel size and format, print size,
 * and resolution, the last two each with a unit choice. The view feeds it through SetImageInfo.
 * Without information the panel shows "-" and is disabled; when information returns it is enabled
 * again and reselects the units kept in printUnit_ and densityUnit_. Changing a unit passes it to
 * the running application, when that is a qlImageApp, and asks the view to update, which calls
 * SetImageInfo again with the last information so the numbers are recomputed in the new unit.
 */
#include "framework/twOriginalPanel.h"

#include "framework/ByteSize.h"
#include "framework/DialogLayout.h"
#include "framework/LayoutDirection.h"
#include "framework/TabOrder.h"
#include "framework/Translations.h"
#include "framework/UnitChoice.h"
#include "framework/qlImageApp.h"
#include "framework/twOriginalView.h"
#include "imagelib/codecs/BasicImageInfo.h"

#include <cmath>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

constexpr int kRowGap = 4;
// Shown in every line while there is no image, and in the print and resolution lines when the
// resolution is unusable.
const wxString kNoValue = "-";

// Null when the running application is not a qlImageApp; the unit handlers then keep the choice
// only in the panel.
qlImageApp* RunningImageApp() {
    return dynamic_cast<qlImageApp*>(wxTheApp);
}

} // namespace

twOriginalPanel::twOriginalPanel(wxWindow* parent, twOriginalView& view)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL),
      view_(view) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, translate("Original size"));
    wxStaticBox* box = group->GetStaticBox();
    box->SetToolTip(translate("Shows information about the original image"));
    // The texts and choices are children of the static box rather than the panel, as
    // wxStaticBoxSizer expects of its content.
    sizeText_ = new wxStaticText(box, wxID_ANY, kNoValue);
    sizeText_->SetToolTip(translate("Uncompressed image size / file size"));
    pixelText_ = new wxStaticText(box, wxID_ANY, kNoValue);
    printText_ = new wxStaticText(box, wxID_ANY, kNoValue);
    printUnitChoice_ = CreatePrintUnitChoice(box, wxID_ANY, 0);
    printUnitChoice_->SetToolTip(
        translate("Selects the units for physical size of the original image"));
    resolutionText_ = new wxStaticText(box, wxID_ANY, kNoValue);
    resolutionUnitChoice_ = CreateResolutionUnitChoice(box, wxID_ANY, false);
    resolutionUnitChoice_->SetToolTip(translate("Select the print resolution units"));

    auto* printRow = new wxBoxSizer(wxHORIZONTAL);
    printRow->Add(printText_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kRowGap);
    printRow->Add(printUnitChoice_);
    auto* resolutionRow = new wxBoxSizer(wxHORIZONTAL);
    resolutionRow->Add(resolutionText_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kRowGap);
    resolutionRow->Add(resolutionUnitChoice_);
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(sizeText_, 0, wxEXPAND | wxBOTTOM, kRowGap);
    content->Add(pixelText_, 0, wxEXPAND | wxBOTTOM, kRowGap);
    content->Add(printRow, 0, wxEXPAND | wxBOTTOM, kRowGap);
    content->Add(resolutionRow, 0, wxEXPAND);
    AddGroupContent(group, content, 1);
    SetSizer(group);

    printUnitChoice_->Bind(wxEVT_CHOICE, &twOriginalPanel::OnPrintUnit, this);
    resolutionUnitChoice_->Bind(wxEVT_CHOICE, &twOriginalPanel::OnResolutionUnit, this);
    // The panel starts empty and disabled until SetImageInfo receives information.
    ShowNoImage();
}

void twOriginalPanel::SetPrintUnit(SizeUnit unit) {
    printUnit_ = unit;
    SelectPrintUnit(printUnitChoice_, unit);
}

void twOriginalPanel::SetDensityUnit(SizeUnit unit) {
    densityUnit_ = unit;
    SelectResolutionUnit(resolutionUnitChoice_, unit);
}

void twOriginalPanel::ShowNoImage() {
    Disable();
    for (wxStaticText* text : {sizeText_, pixelText_, printText_, resolutionText_})
        text->SetLabel(kNoValue);
    // The units shown are kept before the panel goes empty, so that SetImageInfo can reselect them
    // when an image returns. A choice with nothing selected leaves the kept unit as it was.
    if (printUnitChoice_->GetSelection() != wxNOT_FOUND)
        printUnit_ = GetPrintChoiceUnit(printUnitChoice_);
    if (resolutionUnitChoice_->GetSelection() != wxNOT_FOUND)
        densityUnit_ = GetResolutionChoiceUnit(resolutionUnitChoice_);
}

void twOriginalPanel::SetImageInfo(const BasicImageInfo* info, uint64_t fileSize) {
    if (info == nullptr) {
        ShowNoImage();
        return;
    }
    // Happens only on the step from empty to showing an image.
    if (!IsEnabled()) {
        EnableWithTabOrder(*this);
        SelectPrintUnit(printUnitChoice_, printUnit_);
        SelectResolutionUnit(resolutionUnitChoice_, densityUnit_);
    }
    const int width = static_cast<int>(info->GetWidth());
    const int height = static_cast<int>(info->GetHeight());
    const PixelFormat format = info->GetPixelFormat();
    // Only the horizontal resolution is read; it serves both print dimensions and the resolution
    // line.
    const double dpi = info->GetResolutionX();

    wxString size = wxString::Format("%s %s", translate("Size:"),
                                     FormatByteSize(UncompressedImageSize(width, height, format)));
    if (fileSize != 0)
        size += " / " + FormatByteSize(fileSize);
    sizeText_->SetLabel(size);

    // The numbers and the format's Latin name each keep their own order in a line of a
    // language that reads right to left, and the line reads in the language's direction.
    pixelText_->SetLabel(InReadingDirection(
        IsolateLeftToRight(wxString::Format("%d x %d", width, height)) + " " +
        UnitName(kUnitPixels, false) + ", " +
        IsolateLeftToRight(wxString::FromUTF8(GetPixelFormatDisplayName(format)))));

    // A file without a resolution has no print size; dividing by its 0 would show infinity.
    const bool resolutionKnown = dpi > 0 && std::isfinite(dpi);
    // Read from the choice, not from printUnit_, so the numbers follow the unit the choice shows
    // now.
    const SizeUnit printUnit = GetPrintChoiceUnit(printUnitChoice_);
    printText_->SetLabel(
        resolutionKnown
            ? wxString::Format("%s x %s",
                               FormatNumber(PixelsToPrintSize(width, dpi, printUnit), 0, 0, 2),
                               FormatNumber(PixelsToPrintSize(height, dpi, printUnit), 0, 0, 2))
            : kNoValue);
    // The resolution is known in dots per inch and converted to the unit selected in the
    // resolution choice.
    resolutionText_->SetLabel(
        resolutionKnown
            ? FormatNumber(ConvertResolutionUnit(dpi, kUnitDotsPerInch,
                                                 GetResolutionChoiceUnit(resolutionUnitChoice_)),
                           0, 0, 3)
            : kNoValue);
    // The new labels can change width, so the sizers are laid out again.
    Layout();
}

// The view's OnUpdate calls SetImageInfo again with the last information, which recomputes the
// print line in the new unit.
void twOriginalPanel::OnPrintUnit(wxCommandEvent&) {
    printUnit_ = GetPrintChoiceUnit(printUnitChoice_);
    if (qlImageApp* app = RunningImageApp())
        app->SetOriginalPrintUnit(printUnit_);
    view_.OnUpdate(nullptr, nullptr);
}

// Same path as OnPrintUnit, for the resolution line.
void twOriginalPanel::OnResolutionUnit(wxCommandEvent&) {
    densityUnit_ = GetResolutionChoiceUnit(resolutionUnitChoice_);
    if (qlImageApp* app = RunningImageApp())
        app->SetOriginalDensityUnit(densityUnit_);
    view_.OnUpdate(nullptr, nullptr);
}
