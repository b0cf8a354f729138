#pragma once

// An image application for the framework's tests: records what the framework
// asks of it and answers with settable values.

#include "framework/qlImageApp.h"

#include <functional>
#include <utility>
#include <vector>

class TestImageApp : public qlImageApp {
public:
    explicit TestImageApp(wxString version = "2.3.4") : version(std::move(version)) {
        SetVendorName("Tarnwick");
        SetAppName("Ampliform Pro 2");
    }

    bool OnStartup() override {
        ++startups;
        return startupResult;
    }
    int GetProductNumber() const override { return 3; }
    wxString GetVersionString() const override { return version; }

    bool OpenImage(const wxString& path, bool isExample) override {
        opened.emplace_back(path, isExample);
        return true;
    }
    bool SaveCurrent(wxString& fileName, bool& isTemporary, wxWindow*& parent) override {
        ++saves;
        return saveCurrent ? saveCurrent(fileName, isTemporary, parent) : false;
    }
    void SetToolbarSize(int pixels) override { toolbarSizes.push_back(pixels); }

    wxString version;
    bool startupResult = true;
    int startups = 0;
    std::vector<std::pair<wxString, bool>> opened;
    std::vector<int> toolbarSizes;
    // What SaveCurrent does; without it, it fails.
    std::function<bool(wxString&, bool&, wxWindow*&)> saveCurrent;
    int saves = 0;
};
