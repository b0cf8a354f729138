#pragma once

// The base of the maker's image applications: image formats, the units the
// size panels show, opening an image once the main loop runs, and what the
// framework's printing, file dialogs and toolbar menu ask of the program.

#include "framework/Units.h"
#include "framework/twApp.h"

class qlToolBar;
class wxArrayString;
class wxCommandEvent;
class wxEvtHandler;
class wxMenu;
class wxWindow;

class qlImageApp : public twApp {
public:
    qlImageApp();

    // Opens an image file as the current image.
    virtual bool OpenImage(const wxString& path, bool isExample) = 0;
    // Applies a toolbar icon size of 0 (no toolbar), 16, 32 or 64.
    virtual void SetToolbarSize(int pixels);
    // Writes the current image to a file for printing: its name, whether it is
    // temporary and the window to use as parent.
    virtual bool SaveCurrent(wxString& fileName, bool& isTemporary, wxWindow*& parent) = 0;

    // The toolkit's PNG reader for the embedded images, then the image codecs
    // TIFF, PNG, JPEG, BMP, TGA and GIF.
    static void RegisterImageFormats();

    // Opens the image through the handler's event queue, so that it opens once
    // the main loop runs; nothing without a handler.
    void PostOpenImage(wxEvtHandler* handler, const wxString& path, int isExample);

    // When the print application is installed: "Print..." after the menu's last Save item and
    // the Print tool after the Save As (else Save) tool; either may be null.
    void AddPrintCommands(wxMenu* menu, qlToolBar* toolBar);
    // Prints the current image, or offers to get the print application first.
    void OnPrint(wxCommandEvent& event);
    // Saves the current image for the print application and waits until it printed it.
    void Print();

    // The about box with the product's name and version; flags as for wxAboutDialog.
    void ShowAbout(wxWindow* parent, const wxString& name, const wxString& version, int flags);

    // Appends the Toolbar submenu; returns the stored toolbar size in pixels, 0 when the
    // submenu exists already.
    int CreateToolbarMenu(wxMenu* menu);

    // The file dialogs over the top window, in the folder of the file chosen last.
    // True when a file was chosen; the name receives its path.
    bool ShowOpenImageDialog(wxString& fileName);
    // True when files were chosen; the list receives their paths.
    bool ShowSelectImagesDialog(wxArrayString& fileNames);
    // The document's name and format (an encoder's extension) go in, the chosen ones come
    // out; true when a name was chosen.
    bool ShowSaveAsDialog(wxString& fileName, wxString& format);

    SizeUnit GetOriginalPrintUnit() const { return originalPrintUnit_; }
    void SetOriginalPrintUnit(SizeUnit unit) { originalPrintUnit_ = unit; }
    SizeUnit GetOriginalDensityUnit() const { return originalDensityUnit_; }
    void SetOriginalDensityUnit(SizeUnit unit) { originalDensityUnit_ = unit; }
    SizeUnit GetPixelUnit() const { return pixelUnit_; }
    void SetPixelUnit(SizeUnit unit) { pixelUnit_ = unit; }
    SizeUnit GetPrintUnit() const { return printUnit_; }
    void SetPrintUnit(SizeUnit unit) { printUnit_ = unit; }
    SizeUnit GetDensityUnit() const { return densityUnit_; }
    void SetDensityUnit(SizeUnit unit) { densityUnit_ = unit; }

protected:
    // Kept here for the program, which gives them their meaning.
    double appScale_ = 1.0;
    int appFirstIndex_ = -1;
    int appSecondIndex_ = -1;
    int appLimit_ = 1000000;
    double appTolerance_ = 1e-10;

private:
    void OnPostedOpen(wxCommandEvent& event);

    SizeUnit originalPrintUnit_;
    SizeUnit originalDensityUnit_;
    SizeUnit pixelUnit_;
    SizeUnit printUnit_;
    SizeUnit densityUnit_;
};
