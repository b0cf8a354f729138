#pragma once

// The built-in list of common destination sizes: paper, envelopes, photo
// prints, video frames and desktop screens, with separator rows between the
// groups. The destination-size panel offers them and a size text may name one.

#include "framework/Units.h"

#include <wx/string.h>

// The fixed record one entry of the list is built from.
struct DimensionPreset {
    const char* name; // English; empty for a separator
    double width;
    double height;
    SizeUnit unit; // kUnitNotSet marks a separator
};

class Dimension {
public:
    Dimension(const wxString& name, double width, double height, SizeUnit unit);

    const wxString& GetName() const { return name_; }
    double GetWidth() const { return width_; }
    double GetHeight() const { return height_; }
    SizeUnit GetUnit() const { return unit_; }
    bool IsSeparator() const { return unit_ == kUnitNotSet; }
    // "name (width x height unit)" with fractions such as 8 1/2 and the long unit name.
    wxString GetLabel() const;

private:
    wxString name_; // translated
    double width_;
    double height_;
    SizeUnit unit_;
};

// Builds the process-wide list in table order with translated names; a second
// call rebuilds it.
void registerDimensionPresets();
void ClearDimensionList();
int GetDimensionCount();
// Null outside 0..count-1.
const Dimension* GetDimension(int index);

// The common size a text names: the exact name first, then the one name whose
// end-cut form equals the text, both compared on letters and digits only and
// ignoring case. Separators and an empty text find nothing.
const Dimension* FindDimensionByName(const wxString& text);
