/*
 * Keeps an unlimited undo and redo history. The Edit menu's labels name the command that undo or
 * redo would act on, using translated patterns and an untranslated fallback for unnamed commands.
 */
#include "framework/twCommandProcessor.h"

#include "framework/Translations.h"

#include <wx/menu.h>

namespace {

constexpr int kNoCommandLimit = -1;

wxString CommandName(const wxCommand* command) {
    const wxString name = command->GetName();
    return name.empty() ? wxString("Unnamed command") : name;
}

wxString WithName(const char* pattern, const wxCommand* command) {
    return wxString::Format(translate(pattern), CommandName(command));
}

} // namespace

twCommandProcessor::twCommandProcessor() : wxCommandProcessor(kNoCommandLimit) {}

void twCommandProcessor::SetMenuStrings() {
    wxMenu* menu = GetEditMenu();
    if (menu == nullptr)
        return;
    // Each item is labelled and enabled only if the menu has it, so a menu without undo or redo is
    // left as it is.
    if (menu->FindItem(wxID_UNDO) != nullptr) {
        menu->SetLabel(wxID_UNDO, GetUndoLabel());
        menu->Enable(wxID_UNDO, CanUndo());
    }
    if (menu->FindItem(wxID_REDO) != nullptr) {
        menu->SetLabel(wxID_REDO, GetRedoLabel());
        menu->Enable(wxID_REDO, CanRedo());
    }
}

wxString twCommandProcessor::GetUndoLabel() const {
    // The current command is the last one done, so it is the one undo would reverse.
    const wxCommand* current = GetCurrentCommand();
    wxString label;
    if (current == nullptr)
        label = translate("Undo");
    else if (current->CanUndo())
        label = WithName("Undo %s", current);
    else
        label = WithName("Can't Undo %s", current);
    return label + GetUndoAccelerator();
}

wxString twCommandProcessor::GetRedoLabel() const {
    wxString label = translate("Redo");
    if (m_currentCommand) {
        const wxList::compatibility_iterator next = m_currentCommand->GetNext();
        if (next)
            label = WithName("Redo %s", static_cast<const wxCommand*>(next->GetData()));
    } else if (!m_commands.IsEmpty()) {
        label =
            WithName("Redo %s", static_cast<const wxCommand*>(m_commands.GetFirst()->GetData()));
    }
    return label + GetRedoAccelerator();
}
