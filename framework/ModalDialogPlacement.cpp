#include "framework/ModalDialogPlacement.h"

#include "framework/DialogLayout.h"
#include "framework/WindowOnScreen.h"

#include <algorithm>
#include <wx/defs.h>
#include <wx/dialog.h>

void ModalDialogPlacement::Install() {
    if (installed_)
        return;
    Register();
    installed_ = true;
}

int ModalDialogPlacement::Enter(wxDialog* dialog) {
    // A native message box is made only as it is shown, by the toolkit, which places it itself.
    if (dialog->GetHandle() == nullptr)
        return wxID_NONE;
    RealizeAtItsSize(dialog);
    open_.push_back({dialog, dialog->GetRect(), dialog->GetClientSize()});
    dialog->Bind(wxEVT_SIZE, &ModalDialogPlacement::OnSize, this);
    return wxID_NONE;
}

void ModalDialogPlacement::Exit(wxDialog* dialog) {
    const auto found = FindOpen(dialog);
    if (found == open_.end())
        return;
    dialog->Unbind(wxEVT_SIZE, &ModalDialogPlacement::OnSize, this);
    open_.erase(found);
}

std::vector<ModalDialogPlacement::OpenDialog>::iterator
ModalDialogPlacement::FindOpen(const wxObject* dialog) {
    return std::find_if(open_.begin(), open_.end(),
                        [dialog](const OpenDialog& open) { return open.dialog == dialog; });
}

void ModalDialogPlacement::OnSize(wxSizeEvent& event) {
    event.Skip();
    const auto found = FindOpen(event.GetEventObject());
    if (found == open_.end())
        return;
    wxDialog& dialog = *found->dialog;
    const OpenDialog before = *found;
    found->rect = dialog.GetRect();
    found->clientSize = dialog.GetClientSize();
    // The same area inside a larger window: the window manager's frame was added. A size the
    // user drags changes the area inside.
    if (dialog.GetClientSize() != before.clientSize || dialog.GetSize() == before.rect.GetSize())
        return;
    if (IsCentredOnModalParent(dialog, before.rect))
        CentreOnModalParent(dialog);
}
