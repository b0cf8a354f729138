#include "support/LayoutCheck.h"

#include <algorithm>
#include <wx/anybutton.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/window.h>

namespace {

std::string Describe(const wxWindow* window) {
    const wxString text = wxString::Format("%s \"%s\" (%s)", window->GetClassInfo()->GetClassName(),
                                           window->GetLabel(), window->GetName());
    return text.utf8_string();
}

std::string Describe(const wxRect& rect) {
    return wxString::Format("[%d,%d %dx%d]", rect.x, rect.y, rect.width, rect.height).utf8_string();
}

// Controls whose text the toolkit cuts when they are given less than their best size.
bool ShowsWholeTextOnlyAtBestSize(const wxWindow* window) {
    if (const auto* text = dynamic_cast<const wxStaticText*>(window))
        return !text->HasFlag(wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END);
    return dynamic_cast<const wxAnyButton*>(window) != nullptr ||
           dynamic_cast<const wxCheckBox*>(window) != nullptr ||
           dynamic_cast<const wxRadioButton*>(window) != nullptr ||
           dynamic_cast<const wxRadioBox*>(window) != nullptr ||
           dynamic_cast<const wxChoice*>(window) != nullptr ||
           dynamic_cast<const wxComboBox*>(window) != nullptr;
}

// Where a window stands on the screen. The toolkit gives a window laid out right to left (not a
// top-level one) the screen point of its client area's right edge, where that window's first
// column is.
bool IsMirrored(const wxWindow* window) {
    return !window->IsTopLevel() && window->GetLayoutDirection() == wxLayout_RightToLeft;
}

wxPoint ScreenPosition(const wxWindow* window) {
    wxPoint position = window->GetScreenPosition();
    if (IsMirrored(window))
        position.x -= window->GetClientSize().x;
    return position;
}

wxRect ScreenRect(const wxWindow* window) {
    return wxRect(ScreenPosition(window), window->GetSize());
}

std::vector<const wxWindow*> ShownChildren(const wxWindow* parent) {
    std::vector<const wxWindow*> children;
    for (const wxWindow* child : parent->GetChildren()) {
        if (child->IsShown() && !child->IsTopLevel())
            children.push_back(child);
    }
    return children;
}

// The screen point where `parent` places a child at (0, 0). GTK places the children of a group
// box inside its frame, where the box reports its own position.
// A parent laid out right to left (a top-level one too) places its children from its right
// edge, which is where this point then is.
wxPoint ChildOrigin(const wxWindow* parent) {
    if (dynamic_cast<const wxStaticBox*>(parent) != nullptr)
        return parent->GetScreenPosition();
    return parent->ClientToScreen(wxPoint(0, 0));
}

// Siblings painted over each other; a control drawn on a group box that is its sibling, as
// older layouts do, lies on the box on purpose.
bool Overlap(const wxWindow* first, const wxWindow* second) {
    const wxRect a = OuterScreenRect(first);
    const wxRect b = OuterScreenRect(second);
    if (!a.Intersects(b))
        return false;
    if (dynamic_cast<const wxStaticBox*>(first) != nullptr && a.Contains(b))
        return false;
    if (dynamic_cast<const wxStaticBox*>(second) != nullptr && b.Contains(a))
        return false;
    return true;
}

void CheckWindow(const wxWindow* window, std::vector<std::string>& faults) {
    const std::vector<const wxWindow*> children = ShownChildren(window);
    for (size_t i = 0; i < children.size(); ++i) {
        const wxWindow* child = children[i];
        if (!VisibleChildArea(window).Contains(OuterScreenRect(child)))
            faults.push_back(Describe(child) + " " + Describe(OuterScreenRect(child)) +
                             " sticks out of " + Describe(window) + " " +
                             Describe(VisibleChildArea(window)));
        for (size_t j = i + 1; j < children.size(); ++j) {
            if (Overlap(child, children[j]))
                faults.push_back(Describe(child) + " " + Describe(OuterScreenRect(child)) +
                                 " overlaps " + Describe(children[j]) + " " +
                                 Describe(OuterScreenRect(children[j])));
        }
        if (ShowsWholeTextOnlyAtBestSize(child)) {
            const wxSize size = child->GetSize();
            const wxSize best = child->GetBestSize();
            if (size.x < best.x || size.y < best.y)
                faults.push_back(Describe(child) + wxString::Format(" is %dx%d, needs %dx%d",
                                                                    size.x, size.y, best.x, best.y)
                                                       .utf8_string());
        }
        CheckWindow(child, faults);
    }
}

bool IsPlaced(const wxWindow* window) {
    for (const wxWindow* child : ShownChildren(window)) {
        // A window's screen position is that of its client area, inside its border. A group
        // box's own frame is not known; its children show where it stands.
        const wxSize border = (child->GetSize() - child->GetClientSize()) / 2;
        const bool placed = dynamic_cast<const wxStaticBox*>(child) != nullptr ||
                            ScreenPosition(child) == OuterScreenRect(child).GetPosition() + border;
        if (!placed || !IsPlaced(child))
            return false;
    }
    return true;
}

} // namespace

bool IsPlacedAsLaidOut(const wxWindow* root) {
    return IsPlaced(root);
}

bool AwaitPlacement(const wxWindow* root) {
    constexpr int kMostTurns = 100000;
    for (int turn = 0; turn < kMostTurns; ++turn) {
        if (IsPlacedAsLaidOut(root))
            return true;
        wxTheApp->Yield(true);
    }
    return false;
}

wxRect OuterScreenRect(const wxWindow* window) {
    // A frame places its menu, tool and status bars outside its client area, and the toolkit's
    // notebook its pages below its tabs.
    const auto* frame = dynamic_cast<const wxFrame*>(window->GetParent());
    if (window->IsTopLevel() || dynamic_cast<const wxNotebook*>(window->GetParent()) != nullptr ||
        (frame != nullptr && (window == frame->GetToolBar() || window == frame->GetStatusBar())))
        return ScreenRect(window);
    const wxPoint origin = ChildOrigin(window->GetParent());
    const wxPoint position = window->GetPosition();
    const wxSize size = window->GetSize();
    const wxWindow* parent = window->GetParent();
    if (parent->GetLayoutDirection() == wxLayout_RightToLeft) {
        // A group box mirrors its children inside its frame, as wide on the right as on the
        // left.
        int right = origin.x;
        if (dynamic_cast<const wxStaticBox*>(parent) != nullptr) {
            const wxRect outer = OuterScreenRect(parent);
            right = outer.GetRight() + 1 - (ScreenPosition(parent).x - outer.x);
        }
        return wxRect(wxPoint(right - position.x - size.x, origin.y + position.y), size);
    }
    return wxRect(origin + position, size);
}

wxRect VisibleChildArea(const wxWindow* parent) {
    if (parent->IsTopLevel())
        return ScreenRect(parent);
    if (dynamic_cast<const wxStaticBox*>(parent) != nullptr) {
        // The frame is as wide on every side as it is on the left.
        const wxRect outer = OuterScreenRect(parent);
        const wxPoint inner = ScreenPosition(parent);
        const int frame = inner.x - outer.x;
        return wxRect(inner, wxPoint(outer.GetRight() - frame, outer.GetBottom() - frame));
    }
    wxRect area(ChildOrigin(parent), parent->GetClientSize());
    if (IsMirrored(parent))
        area.x -= area.width;
    // A scrolled window shows its children's far parts by scrolling, along the axes it scrolls.
    if (const auto* scrolled = dynamic_cast<const wxScrollHelper*>(parent)) {
        int unitX = 0;
        int unitY = 0;
        scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
        int firstX = 0;
        int firstY = 0;
        scrolled->GetViewStart(&firstX, &firstY);
        const wxSize virtualSize = parent->GetVirtualSize();
        if (unitX > 0) {
            area.x -= firstX * unitX;
            area.width = std::max(area.width, virtualSize.x);
        }
        if (unitY > 0) {
            area.y -= firstY * unitY;
            area.height = std::max(area.height, virtualSize.y);
        }
    }
    return area;
}

bool IsWhollyVisible(const wxWindow* window) {
    wxRect rect = OuterScreenRect(window);
    for (const wxWindow* parent = window->GetParent(); parent != nullptr && !window->IsTopLevel();
         window = parent, parent = parent->GetParent()) {
        if (!VisibleChildArea(parent).Contains(rect))
            return false;
        // Scrolled into view, the window lies where its scrolled parent is, along the axes that
        // parent scrolls.
        if (const auto* scrolled = dynamic_cast<const wxScrollHelper*>(parent)) {
            int unitX = 0;
            int unitY = 0;
            scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
            const wxRect view = OuterScreenRect(parent);
            if (unitX > 0) {
                rect.x = view.x;
                rect.width = std::min(rect.width, view.width);
            }
            if (unitY > 0) {
                rect.y = view.y;
                rect.height = std::min(rect.height, view.height);
            }
        }
    }
    return true;
}

std::vector<std::string> FindLayoutFaults(wxWindow* root) {
    std::vector<std::string> faults;
    CheckWindow(root, faults);
    return faults;
}
