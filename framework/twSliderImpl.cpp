/*
 * Builds a labelled slider: a caption line above a slider, framed either by a static box or by a
 * row that starts with the title. The caption line holds the left caption, the current value and
 * the right caption. A handler on the slider rewrites the value between the captions on each move,
 * and GetValue reads the slider itself.
 */
#include "framework/twSliderImpl.h"

#include "framework/DialogLayout.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {
constexpr int kSliderWidth = 160;
constexpr int kLineSpacing = 8;
// Ranges of fewer values than this get a tick at every value, wider ones every fifth.
constexpr int kFineTickLimit = 11;
constexpr int kWideTickStep = 5;

wxString ValueText(int value) {
    return wxString::Format("%d", value);
}
} // namespace

twSliderImpl::twSliderImpl(wxWindow* parent, const wxString& title, const wxString& leftCaption,
                           const wxString& rightCaption, int value, int minValue, int maxValue,
                           bool groupBox)
    : twSlider(parent) {
    wxBoxSizer* frame = nullptr;
    wxStaticBoxSizer* group = nullptr;
    wxWindow* owner = this;
    if (groupBox) {
        wxString label = title;
        // The box shows the title alone, so "Quality:" is labelled "Quality".
        label.Replace(":", "");
        auto* box =
            new wxStaticBox(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "groupBox");
        group = new wxStaticBoxSizer(box, wxVERTICAL);
        frame = group;
        // Inside a box, the captions and the slider are made children of the box, not of the
        // panel.
        owner = box;
    } else {
        frame = new wxBoxSizer(wxHORIZONTAL);
        frame->Add(new wxStaticText(this, wxID_ANY, title), 0, wxALIGN_CENTER_VERTICAL);
    }

    captionLine_ = new wxBoxSizer(wxHORIZONTAL);
    captionLine_->Add(new wxStaticText(owner, wxID_ANY, leftCaption), 0, wxALIGN_CENTER_VERTICAL);
    captionLine_->AddStretchSpacer();
    valueText_ = new wxStaticText(owner, wxID_ANY, ValueText(value), wxDefaultPosition,
                                  wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    captionLine_->Add(valueText_, 0, wxALIGN_CENTER_VERTICAL);
    captionLine_->AddStretchSpacer();
    captionLine_->Add(new wxStaticText(owner, wxID_ANY, rightCaption), 0, wxALIGN_CENTER_VERTICAL);

    slider_ = new wxSlider(owner, wxID_ANY, value, minValue, maxValue, wxDefaultPosition,
                           wxSize(kSliderWidth, -1), wxSL_HORIZONTAL | wxSL_AUTOTICKS,
                           wxDefaultValidator, "slider");
    // A range of 0 to 9 has 10 values, fewer than 11, so every value gets a tick; 0 to 100 has 101
    // values, so every fifth value does.
    slider_->SetTickFreq(maxValue - minValue + 1 < kFineTickLimit ? 1 : kWideTickStep);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(captionLine_, 0, wxEXPAND);
    column->AddSpacer(kLineSpacing);
    column->Add(slider_, 0, wxEXPAND);
    if (group != nullptr)
        AddGroupContent(group, column, 1);
    else
        frame->Add(column, 1, wxEXPAND);
    SetSizerAndFit(frame);

    slider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent& event) {
        ShowValue(slider_->GetValue());
        // Skipped so that handlers further up also see the slider event.
        event.Skip();
    });
}

int twSliderImpl::GetValue() const {
    return slider_->GetValue();
}

void twSliderImpl::ShowValue(int value) {
    valueText_->SetLabel(ValueText(value));
    // Relaid out because the width of the text changes, as from "99" to "100", and the value must
    // stay centred between the captions.
    captionLine_->Layout();
}
