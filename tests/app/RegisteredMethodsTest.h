#pragma once

// A fixture with the eleven methods registered as the program registers them, in empty
// temporary settings, and a way to start again with what was stored.

#include "app/Preferences.h"
#include "document/ItemCommandLine.h"
#include "framework/Config.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <memory>

class RegisteredMethodsTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { UnregisterResizeMethods(); }

    void Start() {
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethods(*config);
        veltrane = FindResizeMethodByKey("veltrane");
        lanczos = FindResizeMethodByKey("lanczos");
    }
    // The methods registered anew and their hidden presets loaded, as at the next start.
    void Restart() {
        UnregisterResizeMethods();
        Start();
        LoadDisabledPresets();
    }
    bool ReadEntry(const wxString& key, wxString& value) {
        return CreateAppConfig(false)->Read(key, &value);
    }
    void WriteEntry(const wxString& key, const wxString& value) {
        CreateAppConfig(false)->Write(key, value);
    }

    TemporaryConfigFolders configFolders;
    int veltrane = -1;
    int lanczos = -1;
};
