/*
 * Builds one process-wide list of common destination sizes from a fixed table and looks entries up
 * by index or by a free text. registerDimensionPresets empties the list and then refills it in
 * table order, with translated names. GetDimensionCount and GetDimension read the list by
 * position, so separator rows stay in it as entries and each index matches its table row.
 * FindDimensionByName compares the letters and digits of each name with those of the text,
 * ignoring case. It tries the full names first, then names cut by more and more characters at
 * their end, and accepts a cut only when exactly one name matches it.
 */
#include "document/Dimension.h"

#include "document/SizeStrings.h"
#include "framework/Translations.h"
#include "imagelib/PtrList.h"

#include <vector>

namespace {

// A separator has an empty name and kUnitNotSet, which is what Dimension::IsSeparator tests; its
// sizes are never read as a size.
constexpr DimensionPreset kSeparator = {"", 0.0, 0.0, kUnitNotSet};

// Widths and heights are in each row's own unit, and the first row is 100% by 100% of the source's
// pixels. Several names repeat with different sizes ("Desktop", "HDV", "Digital Photo (3:4)"). For
// these the exact-name pass of FindDimensionByName returns the first row, and the cut pass never
// settles on one of them alone.
constexpr DimensionPreset kDimensionPresets[] = {
    {"Original Size", 100, 100, kUnitPixelPercent},
    kSeparator,
    {"A0 Sheet", 841, 1189, kUnitMillimetres},
    {"A1 Sheet", 594, 841, kUnitMillimetres},
    {"A2 Sheet", 420, 594, kUnitMillimetres},
    {"A3 Sheet", 297, 420, kUnitMillimetres},
    {"A4 Sheet", 210, 297, kUnitMillimetres},
    {"US Letter", 8.5, 11, kUnitInches},
    {"Legal", 8.5, 14, kUnitInches},
    {"C Sheet", 17, 22, kUnitInches},
    {"D Sheet", 22, 34, kUnitInches},
    {"E Sheet", 34, 44, kUnitInches},
    {"US Letter Small", 8.5, 11, kUnitInches},
    {"Tabloid", 11, 17, kUnitInches},
    {"Ledger", 17, 11, kUnitInches},
    {"Statement", 5.5, 8.5, kUnitInches},
    {"Executive", 7.25, 10.5, kUnitInches},
    {"A5 Sheet", 148, 210, kUnitMillimetres},
    {"B4 Sheet", 250, 354, kUnitMillimetres},
    {"B5 Sheet", 182, 257, kUnitMillimetres},
    {"Folio", 8.5, 13, kUnitInches},
    {"Quarto", 215, 275, kUnitMillimetres},
    {"Note", 8.5, 11, kUnitInches},
    {"#9 Envelope", 3.875, 8.875, kUnitInches},
    {"#10 Envelope", 4.125, 9.5, kUnitInches},
    {"#11 Envelope", 4.5, 10.375, kUnitInches},
    {"#12 Envelope", 4.75, 11, kUnitInches},
    {"#14 Envelope", 5, 11.5, kUnitInches},
    {"DL Envelope", 110, 220, kUnitMillimetres},
    {"C5 Envelope", 162, 229, kUnitMillimetres},
    {"C3 Envelope", 324, 458, kUnitMillimetres},
    {"C4 Envelope", 229, 324, kUnitMillimetres},
    {"C6 Envelope", 114, 162, kUnitMillimetres},
    {"C65 Envelope", 114, 229, kUnitMillimetres},
    {"B4 Envelope", 250, 353, kUnitMillimetres},
    {"B5 Envelope", 176, 250, kUnitMillimetres},
    {"B6 Envelope", 176, 125, kUnitMillimetres},
    {"Italy Envelope", 110, 230, kUnitMillimetres},
    {"Monarch Envelope", 3.875, 7.5, kUnitInches},
    {"6 3/4 Envelope", 3.625, 6.5, kUnitInches},
    {"US Std Fanfold", 14.875, 11, kUnitInches},
    {"German Std Fanfold", 8.5, 12, kUnitInches},
    {"German Legal Fanfold", 8.5, 13, kUnitInches},
    kSeparator,
    {"Digital Photo (3:4)", 11, 15, kUnitCentimetres},
    {"Digital Photo (3:4)", 13, 17, kUnitCentimetres},
    {"Digital Photo (3:4)", 15, 20, kUnitCentimetres},
    {"Digital Photo (3:4)", 20, 27, kUnitCentimetres},
    {"Analog Photo", 10, 15, kUnitCentimetres},
    {"Analog Photo", 13, 19, kUnitCentimetres},
    {"Analog Photo", 20, 30, kUnitCentimetres},
    {"Poster Photo", 30, 45, kUnitCentimetres},
    {"Poster Photo", 40, 60, kUnitCentimetres},
    {"Poster Photo", 50, 70, kUnitCentimetres},
    {"Panorama Photo", 25, 75, kUnitCentimetres},
    kSeparator,
    {"NTSC", 352, 240, kUnitPixels},
    {"PAL", 352, 288, kUnitPixels},
    kSeparator,
    {"NTSC DV", 720, 480, kUnitPixels},
    {"NTSC D1", 720, 486, kUnitPixels},
    {"NTSC D1 Square Pix", 720, 540, kUnitPixels},
    {"PAL D1/DV", 720, 576, kUnitPixels},
    {"PAL D1/DV Square Pix", 768, 576, kUnitPixels},
    kSeparator,
    {"HDV", 1280, 720, kUnitPixels},
    {"HDV Anamorphic", 1440, 1080, kUnitPixels},
    {"HDV", 1920, 1080, kUnitPixels},
    kSeparator,
    {"Desktop", 640, 480, kUnitPixels},
    {"Desktop", 800, 600, kUnitPixels},
    {"Desktop", 1024, 768, kUnitPixels},
    {"Desktop", 1280, 1024, kUnitPixels},
    {"Desktop", 1400, 1050, kUnitPixels},
    {"Desktop", 1600, 1200, kUnitPixels},
};

// Owns its entries until ClearDimensionList; the last clear happens at exit.
DynList<Dimension>& DimensionList() {
    // A function-local static, so the list exists from the first call on, whatever the order in
    // which other globals start up.
    static DynList<Dimension> list;
    return list;
}

// Whether the reduced name, cut by `cut` characters at the end, equals the reduced text.
bool CutNameEquals(const wxString& reducedName, size_t cut, const wxString& reducedText) {
    // Callers pass only a cut shorter than the name, so the length minus the cut cannot wrap
    // around. For example, "A4Sheet" cut by 5 leaves "A4", which equals the text "a4" when case is
    // ignored.
    return reducedName.Left(reducedName.length() - cut).CmpNoCase(reducedText) == 0;
}

} // namespace

Dimension::Dimension(const wxString& name, double width, double height, SizeUnit unit)
    : name_(name), width_(width), height_(height), unit_(unit) {}

wxString Dimension::GetLabel() const {
    return wxString::Format("%s (%s x %s %s)", name_, FormatMixedFraction(width_),
                            FormatMixedFraction(height_), UnitName(unit_, false));
}

void registerDimensionPresets() {
    // Clearing first deletes the old entries, so a second call rebuilds the list instead of
    // appending a copy.
    ClearDimensionList();
    for (const DimensionPreset& preset : kDimensionPresets) {
        // The empty name of a separator stays empty instead of being passed to translate.
        const wxString name = preset.name[0] == '\0' ? wxString() : translate(preset.name);
        // The list takes the new entry and keeps it until ClearDimensionList deletes all its
        // entries.
        DimensionList().Add(new Dimension(name, preset.width, preset.height, preset.unit));
    }
}

void ClearDimensionList() {
    DimensionList().DeleteAll();
}

int GetDimensionCount() {
    return DimensionList().GetCount();
}

const Dimension* GetDimension(int index) {
    return DimensionList().GetAt(index);
}

const Dimension* FindDimensionByName(const wxString& text) {
    const wxString reducedText = KeepAlphanumerics(text);
    // A text with no letters or digits, such as "---", matches nothing.
    if (reducedText.empty())
        return nullptr;

    const int count = GetDimensionCount();
    // Each name is reduced once for both passes. Separators keep an empty string, which the exact
    // pass skips explicitly and the cut pass skips because its length never exceeds the cut.
    std::vector<wxString> reducedNames(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Dimension* entry = GetDimension(i);
        if (!entry->IsSeparator())
            reducedNames[static_cast<size_t>(i)] = KeepAlphanumerics(entry->GetName());
    }

    // Exact pass: the first full name equal to the text wins, so of two rows with the same name
    // the earlier one is returned.
    for (int i = 0; i < count; ++i) {
        const wxString& name = reducedNames[static_cast<size_t>(i)];
        if (!name.empty() && name.CmpNoCase(reducedText) == 0)
            return GetDimension(i);
    }

    // A shortened name counts only while it is the only one of its form.
    for (size_t cut = 0;; ++cut) {
        // The cut starts at 0 and grows by one each round. For the text "A4", no full name
        // matches, but at cut 5 only "A4Sheet" becomes "A4", so that row is returned. When two or
        // more names match at one cut, the search goes on to a longer cut.
        bool anyLonger = false;
        int matches = 0;
        int match = -1;
        for (int i = 0; i < count; ++i) {
            const wxString& name = reducedNames[static_cast<size_t>(i)];
            if (name.length() <= cut)
                continue;
            anyLonger = true;
            if (CutNameEquals(name, cut, reducedText)) {
                ++matches;
                match = i;
            }
        }
        // Exactly one match at this cut decides.
        if (matches == 1)
            return GetDimension(match);
        // Once no name is longer than the cut, no later round can match, which ends the loop.
        if (!anyLonger)
            return nullptr;
    }
}
