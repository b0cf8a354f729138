#pragma once

#include <wx/cursor.h>

// The open hand shown over a preview that can be dragged, and the closed hand while dragging.
wxCursor MakeOpenHandCursor();
wxCursor MakeClosedHandCursor();
