/*
 * Keeps the main window's commands in step with the batch selection document. On each update it
 * gives the single selected image's command processor the Edit menu, so undo and redo show that
 * image's history. Only on a source update does it enable Save As, Preview and Print, and only for
 * a single document. Commands switch in the menu bar and the tool bar wherever the id is found,
 * and RefreshCommandStates runs last on every update.
 */
#include "app/amFrameView.h"

#include "app/MainFrame.h"
#include "app/MainMenuIds.h"
#include "document/FilterDoc.h"
#include "document/amFilterDocSelection.h"
#include "document/amUpdateViewHint.h"
#include "framework/PrintCommands.h"
#include "framework/qlToolBar.h"

#include <wx/cmdproc.h>
#include <wx/menu.h>

namespace {

constexpr const char* kRedoAccelerator = "\tCtrl+Y";

// A view update counts as a new source when it carries no hint or says the source changed.
bool IsSourceUpdate(const wxObject* hint) {
    if (hint == nullptr)
        return true;
    const auto* viewHint = dynamic_cast<const amUpdateViewHint*>(hint);
    // A hint of another class, or one without the source flag, leaves the command states as they
    // are.
    return viewHint != nullptr && (viewHint->flags & kHintSourceChanged) != 0;
}

void EnableCommand(wxFrame& frame, int id, bool enable) {
    // A command may sit in the menu, the tool bar, both or neither; each is switched only where
    // FindItem or FindById finds it.
    if (wxMenuBar* menuBar = frame.GetMenuBar(); menuBar != nullptr && menuBar->FindItem(id))
        menuBar->Enable(id, enable);
    if (wxToolBar* toolBar = frame.GetToolBar(); toolBar != nullptr && toolBar->FindById(id))
        toolBar->EnableTool(id, enable);
}

} // namespace

amFrameView::amFrameView(MainFrame& frame) : frame_(frame) {}

void amFrameView::OnUpdate(wxView*, wxObject* hint) {
    const auto* selection = dynamic_cast<amFilterDocSelection*>(GetDocument());
    // With another document class, or no document at all, nothing changes.
    if (selection == nullptr)
        return;
    FilterDoc* single = selection->GetSingleDocument();
    if (single != nullptr && frame_.GetEditMenu() != nullptr) {
        // Each image keeps its own undo history; the Edit menu shows the selected one's.
        wxCommandProcessor* commands = single->GetCommandProcessor();
        commands->SetEditMenu(frame_.GetEditMenu());
        commands->SetRedoAccelerator(kRedoAccelerator);
        commands->SetMenuStrings();
    }
    if (IsSourceUpdate(hint))
        EnableDocumentCommands(single != nullptr);
    frame_.RefreshCommandStates();
}

void amFrameView::EnableDocumentCommands(bool single) {
    EnableCommand(frame_, kMenuSaveAs, single);
    // Preview needs a single document and the frame out of auto-preview mode.
    EnableCommand(frame_, kMenuPreview, single && !frame_.IsAutoPreview());
    EnablePrintCommand(single);
}
