/*
 * Holds the fixed product rows and maps a product code to its row. The marker for this program is
 * first replaced by the running application's code, and the row is then found by a linear search.
 * Each lookup yields null or an empty string when a step fails.
 */
#include "framework/ProductTable.h"

#include "framework/twApp.h"

#include <iterator>

namespace {

// Codes have gaps, so a row's index differs from its code: code 12 sits at index 11, and code 14
// at index 12.
const ProductRow kProducts[] = {
    {"Tarnwick Viewer", "tarnwick-viewer", 0, 1},
    {"Ampliform", "ampliform-1", 1, 0},
    {"Ampliform Pro", "ampliform-pro", 2, 0},
    {"Ampliform Pro 2", "ampliform", 3, 0},
    {"Colorvane", "colorvane", 4, 2},
    {"Colorvane Pro", "colorvane-pro", 5, 2},
    {"Grainless", "grainless", 6, 3},
    {"Grainless Pro", "grainless-pro", 7, 3},
    {"Tarnwick Mosaic", "tarnwick-mosaic", 8, 1},
    {"Tarnwick Frames", "tarnwick-frames", 9, 1},
    {"Sharpline", "sharpline", 10, 3},
    {"Tarnwick Batch Converter", "tarnwick-batch", 12, 1},
    {"Tarnwick Print Studio", "tarnwick-print-studio", 14, 4},
};

const ProductRow* FindRow(int code) {
    return GetProductRow(FindProductIndex(ResolveProductCode(code)));
}

} // namespace

int FindProductIndex(int code) {
    // Codes at or above the marker never match a row, and that includes an application code that
    // resolves to one.
    if (code >= kProductThisProgram)
        return -1;
    for (int index = 0; index < GetProductCount(); ++index) {
        if (kProducts[index].code == code)
            return index;
    }
    return -1;
}

int ResolveProductCode(int code) {
    return code == kProductThisProgram ? twApp::GetProductNumberOfApp() : code;
}

int GetProductCount() {
    return static_cast<int>(std::size(kProducts));
}

const ProductRow* GetProductRow(int index) {
    return index >= 0 && index < GetProductCount() ? &kProducts[index] : nullptr;
}

wxString GetProductRegistryName(int code) {
    const ProductRow* row = FindRow(code);
    return row != nullptr ? wxString::FromUTF8(row->name) : wxString();
}

wxString GetProductFileName(int code) {
    const ProductRow* row = FindRow(code);
    return row != nullptr ? wxString::FromUTF8(row->programFile) : wxString();
}
