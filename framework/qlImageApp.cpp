/*
 * Gives the image applications their shared behaviour: codec registration, unit choices, deferred
 * opening, printing and file dialogs. PostOpenImage and OnPostedOpen work as a pair. Each queued
 * open reserves a fresh control id and binds it, and the handler unbinds and releases that id
 * before calling the subclass's OpenImage. Printing runs OnPrint, then Print, then the subclass's
 * SaveCurrent, then the print application, and removes the saved file when it is temporary.
 */
#include "framework/qlImageApp.h"

#include "framework/EmbeddedImages.h"
#include "framework/ImageFileDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/PrintCommands.h"
#include "framework/ProductInstallation.h"
#include "framework/ProductTable.h"
#include "framework/ToolbarSizeMenu.h"
#include "framework/Translations.h"
#include "framework/WebLinks.h"
#include "framework/wxAboutDialog.h"
#include "imagelib/codecs/BmpCodec.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/GifCodec.h"
#include "imagelib/codecs/JpgCodec.h"
#include "imagelib/codecs/PngCodec.h"
#include "imagelib/codecs/TgaCodec.h"
#include "imagelib/codecs/TifCodec.h"

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/window.h>

// The original and the current print and density units start from the same defaults.
qlImageApp::qlImageApp()
    : originalPrintUnit_(DefaultPrintUnit()), originalDensityUnit_(DefaultResolutionUnit()),
      pixelUnit_(DefaultPixelUnit()), printUnit_(DefaultPrintUnit()),
      densityUnit_(DefaultResolutionUnit()) {}

// Does nothing here; a program with a toolbar overrides it.
void qlImageApp::SetToolbarSize(int) {}

void qlImageApp::RegisterImageFormats() {
    AddPngImageHandler();
    RegisterFormatCodec(NewFormatCodec<TifCodec>);
    RegisterFormatCodec(NewFormatCodec<PngCodec>);
    RegisterFormatCodec(NewFormatCodec<JpgCodec>);
    RegisterFormatCodec(NewFormatCodec<BmpCodec>);
    RegisterFormatCodec(NewFormatCodec<TgaCodec>);
    RegisterFormatCodec(NewFormatCodec<GifCodec>);
}

void qlImageApp::PostOpenImage(wxEvtHandler* handler, const wxString& path, int isExample) {
    if (handler == nullptr)
        return;
    // A fresh id for each post keeps two pending opens from sharing a binding; OnPostedOpen gives
    // the id back.
    const wxWindowID id = wxWindow::NewControlId();
    handler->Bind(wxEVT_MENU, &qlImageApp::OnPostedOpen, this, id);
    // wxQueueEvent takes ownership of the event allocated here.
    auto* event = new wxCommandEvent(wxEVT_MENU, id);
    event->SetEventObject(handler);
    event->SetString(path);
    // OnPostedOpen treats any nonzero value as an example.
    event->SetInt(isExample);
    wxQueueEvent(handler, event);
}

void qlImageApp::OnPostedOpen(wxCommandEvent& event) {
    // Each posted open has its own id and handler, both done with once it ran.
    auto* handler = static_cast<wxEvtHandler*>(event.GetEventObject());
    handler->Unbind(wxEVT_MENU, &qlImageApp::OnPostedOpen, this, event.GetId());
    wxWindow::UnreserveControlId(event.GetId());
    OpenImage(event.GetString(), event.GetInt() != 0);
}

void qlImageApp::AddPrintCommands(wxMenu* menu, qlToolBar* toolBar) {
    if (!IsProductInstalled(kPrintApplication))
        return;
    bool added = false;
    if (menu != nullptr)
        added = AddPrintMenuItem(menu);
    // AddPrintTool sits left of ||, so the tool is added even when the menu item was added
    // already.
    if (toolBar != nullptr)
        added = AddPrintTool(toolBar) || added;
    if (!added)
        return;
    // One handler whichever of the two was added: the menu item alone must print too, and a
    // toolbar built again for another size must not print twice.
    Unbind(wxEVT_MENU, &qlImageApp::OnPrint, this, wxID_PRINT);
    Bind(wxEVT_MENU, &qlImageApp::OnPrint, this, wxID_PRINT);
}

void qlImageApp::OnPrint(wxCommandEvent&) {
    if (!IsProductInstalled(kPrintApplication)) {
        const wxString message = wxString::Format(translate("To print you need %s."),
                                                  GetProductRegistryName(kPrintApplication)) +
                                 "\n" + translate("Would you like to download the application?");
        if (!AskYesNo(message, nullptr, translate("Message")))
            return;
        // The print goes ahead only if the check below now succeeds; otherwise the method returns
        // without another message.
        StartProductOrVisit(FindProductIndex(kPrintApplication));
        if (!IsProductInstalled(kPrintApplication))
            return;
    }
    Print();
}

void qlImageApp::Print() {
    if (!IsProductInstalled(kPrintApplication))
        return;
    wxString fileName;
    // Starts true, so a file that SaveCurrent names but does not mark as kept is deleted below,
    // even when the save failed.
    bool isTemporary = true;
    wxWindow* parent = nullptr;
    // A file the save could not finish is not printed, and a temporary one never stays.
    if (SaveCurrent(fileName, isTemporary, parent)) {
        if (!fileName.empty())
            RunPrintApplication(fileName, parent);
    } else {
        wxLogError("%s", translate("Printing aborted."));
    }
    // Runs after a failure as well as after a print; a file marked as not temporary is left in
    // place.
    if (isTemporary && !fileName.empty() && wxFileName::FileExists(fileName))
        wxRemoveFile(fileName);
}

void qlImageApp::ShowAbout(wxWindow* parent, const wxString& name, const wxString& version,
                           int flags) {
    // The scope object stays alive for the whole of ShowModal, which blocks until the dialog
    // closes.
    const AboutImageScope image;
    wxAboutDialog dialog(parent, name, version, flags);
    dialog.ShowModal();
}

int qlImageApp::CreateToolbarMenu(wxMenu* menu) {
    return CreateToolbarSizeMenu(menu, *this);
}

bool qlImageApp::ShowOpenImageDialog(wxString& fileName) {
    // The leading :: selects the free function; the member of the same name would call itself.
    return ::ShowOpenImageDialog(GetTopWindow(), fileName);
}

bool qlImageApp::ShowSelectImagesDialog(wxArrayString& fileNames) {
    return ::ShowSelectImagesDialog(GetTopWindow(), fileNames);
}

bool qlImageApp::ShowSaveAsDialog(wxString& fileName, wxString& format) {
    return ::ShowSaveAsDialog(GetTopWindow(), fileName, format);
}
