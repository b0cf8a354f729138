#pragma once

// The row of a group heading: its label between two lines; it shows no state.

#include "app/TriStateContainer.h"

class LineDelimiterContainer : public TriStateContainer {
public:
    LineDelimiterContainer(amResizeMethodPanel* panel, const FilterSettingInfo* descriptor);

protected:
    void ShowDisabled() override {}
    void ShowEnabled() override {}
    void ShowMixed() override {}
};
