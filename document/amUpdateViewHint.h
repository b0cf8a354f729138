#pragma once

// What changed, as documents tell their views: the hint object of wxView::OnUpdate and
// wxDocument::UpdateAllViews.

#include <wx/object.h>

using ViewHintFlags = int;
constexpr ViewHintFlags kHintSourceChanged = 0x2; // the source, its crop or its orientation
constexpr ViewHintFlags kHintSizeChanged = 0x4;   // the destination size
constexpr ViewHintFlags kHintMethodChanged = 0x8; // the resize method or its settings
constexpr ViewHintFlags kHintEverything = 0xffff; // a new document or selection
// An image command made the change; also sent after a save so the preview starts again.
constexpr ViewHintFlags kHintImageCommand = 0x20000;
// The image is about to change: a view rendering from it stops and waits for its render.
constexpr ViewHintFlags kHintImageAboutToChange = 0x40000;
constexpr ViewHintFlags kHintImageReloaded = 0x80000; // the data is the document

class amUpdateViewHint : public wxObject {
public:
    amUpdateViewHint(ViewHintFlags flags, void* data) : flags(flags), data(data) {}

    ViewHintFlags flags;
    void* data; // the originating view or the document; may be null
};
