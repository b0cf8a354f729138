#pragma once

// The main window's icon, in the sizes that window managers and task bars pick from.

#include <wx/iconbndl.h>

wxIconBundle CreateWindowIcons();
