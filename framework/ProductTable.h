#pragma once

// The maker's products as the framework knows them: registry names, program
// files and product codes.

#include <wx/string.h>

// The vendor key below "Software" that holds every setting of the maker's programs.
constexpr const char* kVendorName = "Tarnwick";

// Product codes that have no row of their own.
constexpr int kProductThisProgram = 16; // replaced by the running application's code
constexpr int kNoProduct = 0xFFFFFF;
// The maker's print application, which prints the program's images.
constexpr int kPrintApplicationCode = 14;

struct ProductRow {
    const char* name;        // registry key name, also the display name
    const char* programFile; // file name of the executable
    int code;
    int family;
};

// The row index of a product code, or -1 (also for this program's marker 16).
int FindProductIndex(int code);
// The code itself, or for the marker 16 the running program's code.
int ResolveProductCode(int code);
// The rows in table order; null beyond the table.
int GetProductCount();
const ProductRow* GetProductRow(int index);
// The registry name of a product; 16 means this program; empty without a row.
wxString GetProductRegistryName(int code);
// The executable's file name of a product; 16 means this program; empty without a row.
wxString GetProductFileName(int code);
