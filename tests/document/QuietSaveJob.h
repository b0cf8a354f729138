#pragma once

#include "document/ResizeSaveBase.h"

// A save job run straight on the test's thread: no progress shown, never stopped.
class QuietSaveJob : public ResizeSaveBase {
public:
    QuietSaveJob() { Activate(); }

protected:
    void OnActivate() override {}
    bool OnProgress(float, float) override { return false; }
    void OnStop() override {}
};
