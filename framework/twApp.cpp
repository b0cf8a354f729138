#include "framework/twApp.h"

#include "framework/ProductTable.h"

wxString twApp::GetProductKey() const {
    return wxString();
}

wxString twApp::GetProductKeyOfApp() {
    const twApp* app = Running();
    return app != nullptr ? app->GetProductKey() : wxString();
}

int twApp::GetProductNumberOfApp() {
    const twApp* app = Running();
    return app != nullptr ? app->GetProductNumber() : kNoProduct;
}

const twApp* twApp::Running() {
    return dynamic_cast<const twApp*>(wxApp::GetInstance());
}
