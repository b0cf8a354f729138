#pragma once

// Keeps a text field to the characters of a number (digits, signs, points, commas and an
// exponent) as they are typed. Keys held with Alt or Ctrl are commands, not text: they go on
// untouched, so that the menu bar's mnemonics and the program's shortcuts work from the field.

#include <wx/validate.h>
#include <wx/valtext.h>

class NumberKeysValidator : public wxValidator {
public:
    NumberKeysValidator();
    NumberKeysValidator(const NumberKeysValidator& other);
    NumberKeysValidator& operator=(const NumberKeysValidator&) = delete;

    wxObject* Clone() const override;
    // The field's text is the owner's business; these only let dialogs transfer and validate.
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    void OnChar(wxKeyEvent& event);

    // Says which typed characters belong to a number.
    wxTextValidator numeric_;
};
