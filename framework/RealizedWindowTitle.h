#pragma once

// Gives a window the title it was made with as its native window comes into being. GTK's
// message box leaves out a caption that equals the toolkit's default caption, "Message", and
// would stand without a title; while an object of this class lives, the box takes the title
// when it is realized, before the window manager first shows it.

#include <wx/string.h>

class wxWindow;

class RealizedWindowTitle {
public:
    RealizedWindowTitle(const wxWindow& window, const wxString& title);
    ~RealizedWindowTitle();
    RealizedWindowTitle(const RealizedWindowTitle&) = delete;
    RealizedWindowTitle& operator=(const RealizedWindowTitle&) = delete;

private:
    // Called by the toolkit for every widget realized while the object lives.
    static int OnRealized(void* hint, unsigned valueCount, const void* values, void* data);

    const wxWindow& window_;
    wxString title_;
    unsigned signal_ = 0;
    unsigned long hook_ = 0;
};
