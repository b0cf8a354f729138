#pragma once

// A row that separates groups: a short line, the middle window, and a line filling the rest.

class wxBoxSizer;
class wxWindow;

void AddDelimiterRow(wxBoxSizer* row, wxWindow* parent, wxWindow* middle, int leadingLineWidth);
