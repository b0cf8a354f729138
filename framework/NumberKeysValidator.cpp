/*
 * Filters typed characters through a numeric wxTextValidator held inside, while transfer and
 * validation always succeed.
 */
#include "framework/NumberKeysValidator.h"

#include <wx/event.h>
#include <wx/utils.h>

NumberKeysValidator::NumberKeysValidator() : numeric_(wxFILTER_NUMERIC) {
    Bind(wxEVT_CHAR, &NumberKeysValidator::OnChar, this);
}

// Binds again: a copy, such as one made by Clone, needs its own handler bound to itself.
NumberKeysValidator::NumberKeysValidator(const NumberKeysValidator& other)
    : wxValidator(), numeric_(other.numeric_) {
    Copy(other);
    Bind(wxEVT_CHAR, &NumberKeysValidator::OnChar, this);
}

wxObject* NumberKeysValidator::Clone() const {
    return new NumberKeysValidator(*this);
}

bool NumberKeysValidator::Validate(wxWindow*) {
    return true;
}

bool NumberKeysValidator::TransferToWindow() {
    return true;
}

bool NumberKeysValidator::TransferFromWindow() {
    return true;
}

void NumberKeysValidator::OnChar(wxKeyEvent& event) {
    event.Skip();
    if (event.HasModifiers())
        return;
    const wxChar typed = event.GetUnicodeKey();
    // Keys without a character (arrows, pages) and control characters are not typed text.
    if (typed == WXK_NONE || typed < WXK_SPACE || typed == WXK_DELETE)
        return;
    // IsValid returns an empty message for an accepted character; any other result rejects it, and
    // Skip(false) keeps the key from the field.
    if (!numeric_.IsValid(wxString(typed)).empty()) {
        if (!IsSilent())
            wxBell();
        event.Skip(false);
    }
}
