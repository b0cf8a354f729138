#pragma once

// The open image of the main window: a document whose width and height share their units.

#include "document/FilterDoc.h"

class ResampleJobMain : public FilterDoc {
public:
    ResampleJobMain() = default;

    // A unit other than kUnitNotSet goes to the paired value as well.
    void SetPixelWidth(double value, SizeUnit unit) override;
    void SetPixelHeight(double value, SizeUnit unit) override;
    void SetPrintWidth(double value, SizeUnit unit) override;
    void SetPrintHeight(double value, SizeUnit unit) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(ResampleJobMain);
};
