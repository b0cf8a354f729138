#pragma once

// The texts of a batch list row after its file name, one function per column.

#include <wx/string.h>

class Filter;
class FilterDoc;

// "%d x %d @ %s DPI": the source's size and horizontal resolution.
wxString InputSizeText(FilterDoc& document);
// The set destination values with their units ("PiW: 1024 pixels, "), the resolution, then
// "AR: " and the aspect mode.
wxString ResizeInformationText(const FilterDoc& document);
// The method's name and, in brackets, the settings that differ from plain operation.
wxString ResizeMethodText(const Filter& settings);
// "%d x %d (%s x %s @ %s DPI)": destination pixels, print size in inches and resolution.
wxString OutputSizeText(FilterDoc& document);
