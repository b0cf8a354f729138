#pragma once

// Describes the opened image: its uncompressed and file size, its pixel size and format,
// its print size and its resolution, each in a unit the user chooses.

#include "framework/Units.h"

#include <cstdint>
#include <wx/panel.h>

class BasicImageInfo;
class twOriginalView;
class wxChoice;
class wxStaticText;

class twOriginalPanel : public wxPanel {
public:
    twOriginalPanel(wxWindow* parent, twOriginalView& view);

    // Shows the image's values, or "-" everywhere and a disabled panel without one. A file
    // size of 0 is not known.
    void SetImageInfo(const BasicImageInfo* info, uint64_t fileSize);
    void SetPrintUnit(SizeUnit unit);
    void SetDensityUnit(SizeUnit unit);

    wxStaticText* GetSizeText() const { return sizeText_; }
    wxStaticText* GetPixelText() const { return pixelText_; }
    wxStaticText* GetPrintText() const { return printText_; }
    wxStaticText* GetResolutionText() const { return resolutionText_; }
    wxChoice* GetPrintUnitChoice() const { return printUnitChoice_; }
    wxChoice* GetResolutionUnitChoice() const { return resolutionUnitChoice_; }

private:
    void OnPrintUnit(wxCommandEvent& event);
    void OnResolutionUnit(wxCommandEvent& event);
    void ShowNoImage();

    twOriginalView& view_;
    SizeUnit printUnit_ = kUnitInches;
    SizeUnit densityUnit_ = kUnitDotsPerInch;
    wxStaticText* sizeText_ = nullptr;
    wxStaticText* pixelText_ = nullptr;
    wxStaticText* printText_ = nullptr;
    wxChoice* printUnitChoice_ = nullptr;
    wxStaticText* resolutionText_ = nullptr;
    wxChoice* resolutionUnitChoice_ = nullptr;
};
