#pragma once

// The maker's application base. The running program derives from it and sets
// the vendor name "Tarnwick" and its application name in its constructor.

#include <wx/app.h>
#include <wx/string.h>

class twApp : public wxApp {
public:
    // The program's code in the product table.
    virtual int GetProductNumber() const = 0;
    // Names configuration scope 1; empty by default.
    virtual wxString GetProductKey() const;

    // The same questions asked of the running application; without one (tests,
    // tools) there is no product key and no product.
    static wxString GetProductKeyOfApp();
    static int GetProductNumberOfApp();

private:
    static const twApp* Running();
};
