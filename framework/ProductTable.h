#pragma once

// The maker's products as the framework knows them: registry names, program
// files and product codes.

#include <wx/string.h>

// The vendor key below "Software" that holds every setting of the maker's programs.
constexpr const char* kVendorName = "Tarnwick";

// Product codes that have no row of their own.
constexpr int kProductThisProgram = 16; // replaced by the running application's code
constexpr int kNoProduct = 0xFFFFFF;

struct ProductRow {
    const char* name;        // registry key name, also the display name
    const char* programFile; // file name of the executable
    int code;
    int family;
};

// The row index of a product code, or -1 (also for this program's marker 16).
int FindProductIndex(int code);
// The registry name of a product; 16 means this program; empty without a row.
wxString GetProductRegistryName(int code);
// The executable's file name of a product; 16 means this program; empty without a row.
wxString GetProductFileName(int code);
