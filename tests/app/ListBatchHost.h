#pragma once

// The application's side as the batch list needs it: image documents of the main image's
// kind, and the rows the batch adds shown in the list.

#include "TestBatchHost.h"
#include "app/amBatchView.h"
#include "document/ResampleJobMain.h"

#include <memory>

class ListBatchHost : public TestBatchHost {
public:
    std::unique_ptr<FilterDoc> CreateImageDocument() override {
        return std::make_unique<ResampleJobMain>();
    }
    void AddListRow(FilterDoc& item, bool select) override {
        TestBatchHost::AddListRow(item, select);
        if (view != nullptr)
            view->AddItem(item, select);
    }

    amBatchView* view = nullptr;
};
