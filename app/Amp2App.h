#pragma once

// The application object the program's entry creates.

#include "app/VeltraneApp.h"

class Amp2App : public VeltraneApp {
public:
    wxString GetProductName() const override;
};

// The running application.
Amp2App& wxGetApp();
