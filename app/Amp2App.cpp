/*
 * Supplies the product name and reaches the running application as this class.
 */
#include "app/Amp2App.h"

wxString Amp2App::GetProductName() const {
    return "Ampliform Pro";
}

Amp2App& wxGetApp() {
    return *static_cast<Amp2App*>(wxApp::GetInstance());
}
