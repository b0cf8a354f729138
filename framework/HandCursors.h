#pragma once

#include <wx/cursor.h>
#include <wx/image.h>

// The open hand shown over a preview that can be dragged, and the closed hand while dragging.
wxCursor MakeOpenHandCursor();
wxCursor MakeClosedHandCursor();
// The open hand as a picture, magenta masked.
wxImage MakeOpenHandImage();
