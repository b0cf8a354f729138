/*
 * Each setter passes its value to FilterDoc, then copies a set unit to the other side of the same
 * kind: pixel width and height share one unit, print width and height another. kUnitNotSet leaves
 * the paired unit as it was.
 */
#include "document/ResampleJobMain.h"

wxIMPLEMENT_DYNAMIC_CLASS(ResampleJobMain, FilterDoc);

void ResampleJobMain::SetPixelWidth(double value, SizeUnit unit) {
    FilterDoc::SetPixelWidth(value, unit);
    if (unit != kUnitNotSet)
        SetPixelHeightUnit(unit);
}

void ResampleJobMain::SetPixelHeight(double value, SizeUnit unit) {
    FilterDoc::SetPixelHeight(value, unit);
    if (unit != kUnitNotSet)
        SetPixelWidthUnit(unit);
}

void ResampleJobMain::SetPrintWidth(double value, SizeUnit unit) {
    FilterDoc::SetPrintWidth(value, unit);
    if (unit != kUnitNotSet)
        SetPrintHeightUnit(unit);
}

void ResampleJobMain::SetPrintHeight(double value, SizeUnit unit) {
    FilterDoc::SetPrintHeight(value, unit);
    if (unit != kUnitNotSet)
        SetPrintWidthUnit(unit);
}
