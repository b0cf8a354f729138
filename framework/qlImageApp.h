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

    SizeUnit GetOriginalPrintUnit() const { return m_originalPrintUnit; }
    void SetOriginalPrintUnit(SizeUnit unit) { m_originalPrintUnit = unit; }
    SizeUnit GetOriginalDensityUnit() const { return m_originalDensityUnit; }
    void SetOriginalDensityUnit(SizeUnit unit) { m_originalDensityUnit = unit; }
    SizeUnit GetPixelUnit() const { return m_pixelUnit; }
    void SetPixelUnit(SizeUnit unit) { m_pixelUnit = unit; }
    SizeUnit GetPrintUnit() const { return m_printUnit; }
    void SetPrintUnit(SizeUnit unit) { m_printUnit = unit; }
    SizeUnit GetDensityUnit() const { return m_densityUnit; }
    void SetDensityUnit(SizeUnit unit) { m_densityUnit = unit; }

protected:
    // Kept here for the program, which gives them their meaning.
    double m_appScale = 1.0;
    int m_appFirstIndex = -1;
    int m_appSecondIndex = -1;
    int m_appLimit = 1000000;
    double m_appTolerance = 1e-10;

private:
    void OnPostedOpen(wxCommandEvent& event);

    SizeUnit m_originalPrintUnit;
    SizeUnit m_originalDensityUnit;
    SizeUnit m_pixelUnit;
    SizeUnit m_printUnit;
    SizeUnit m_densityUnit;
};
