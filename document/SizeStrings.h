#pragma once

// Sizes and resolutions written as text: a number followed by a unit word
// ("1500", "50%", "10.5cm", "300 dpi") or the name of a common size ("A4").
// Numbers are read in the C locale whatever the user's locale.

#include "framework/Units.h"

#include <wx/string.h>

// What the parsers return for a text without an acceptable number.
constexpr int kSizeTextUnreadable = -0xffff;

// value 0: whole number; 8.5: "8 1/2"; other fractions: up to 3 decimals.
wxString FormatMixedFraction(double value);
// The text without every character that is not a letter or a digit.
wxString KeepAlphanumerics(const wxString& text);

// The unit of the first table word that begins with `word`; pixels when none
// does. Then adjusted to the group like AdjustUnitToGroup.
void ParseUnitWord(const wxString& word, SizeUnit& unit, UnitGroup group);
// Print group: pixels become inches and percent print percent. Resolution
// group: a unit of another group becomes dots per inch. Others: unchanged.
SizeUnit AdjustUnitToGroup(SizeUnit unit, UnitGroup group);

// Splits the text into a positive number (zero too when allowed) and a unit
// word; a common size named by the text gives its width and its unit in
// `namedUnit`, which is otherwise kUnitNotSet. On failure the value stays,
// except that an empty text sets it to 0.
bool SplitValueAndUnit(const wxString& text, double& value, wxString& unitWord, SizeUnit& namedUnit,
                       bool allowZero);

// 0, or kSizeTextUnreadable with the unit unchanged (the value as SplitValueAndUnit leaves it).
int ParseSizeValue(const wxString& text, double& value, SizeUnit& unit, UnitGroup group,
                   bool allowZero);
// Like ParseSizeValue without zero; every percent unit becomes resolution percent.
int ParseResolutionValue(const wxString& text, double& value, SizeUnit& unit, UnitGroup group);
