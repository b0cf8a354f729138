/*
 * Puts an ampersand before one ASCII letter of each unmarked label, choosing word by word: first
 * the first letters of every word, then the second letters, and so on, skipping letters already
 * taken. AssignMnemonics does the choosing. The menu functions first walk the submenus and collect
 * the letters of Alt accelerators so that no mnemonic clashes with them, and the menu bar then
 * gives its titles mnemonics around all of those. For dialogs, the buttons, check boxes and group
 * boxes found among the children are relabelled the same way.
 */
#include "framework/Mnemonics.h"

#include "framework/Translations.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <wx/accel.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/statbox.h>

namespace {

constexpr wxChar kMarker = '&';
constexpr wxChar kAcceleratorSeparator = '\t';
// Accelerator key codes below this are characters; codes from here on are special keys and give no
// letter.
constexpr int kLowestSpecialKey = 256;

bool IsWordSeparator(wxChar c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The letter as a mnemonic candidate: upper-case ASCII, else 0.
wxChar MnemonicLetter(wxUniChar c) {
    const auto value = c.GetValue();
    // Only ASCII letters qualify: 'q' gives 'Q', while an accented letter gives 0.
    if (value < 128 && std::isalpha(static_cast<int>(value)))
        return static_cast<wxChar>(std::toupper(static_cast<int>(value)));
    return 0;
}

void AddLetter(wxString& letters, wxChar letter) {
    // Keeps the set free of duplicates and of the 0 that means no letter.
    if (letter != 0 && letters.Find(letter) == wxNOT_FOUND)
        letters += letter;
}

wxString WithoutAccelerator(const wxString& label) {
    return label.BeforeFirst(kAcceleratorSeparator);
}

// The letters labels already mark, upper-cased.
void AddMarkedLetters(const std::vector<wxString>& labels, wxString& letters) {
    for (const wxString& label : labels) {
        const wxString text = WithoutAccelerator(label);
        // Each ampersand with a following character adds that character, so a label that is
        // already marked keeps its letter away from the others.
        for (size_t i = 0; i + 1 < text.length(); ++i) {
            if (text[i] == kMarker)
                letters += wxString(text[i + 1]).Upper();
        }
    }
}

struct Word {
    size_t start;
    size_t length;
};

// "Save  As" gives words at 0 (length 4) and 6 (length 2); runs of separators make no empty words.
std::vector<Word> SplitWords(const wxString& text) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < text.length()) {
        while (i < text.length() && IsWordSeparator(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.length() && !IsWordSeparator(text[i]))
            ++i;
        if (i > start)
            words.push_back({start, i - start});
    }
    return words;
}

// The position in the text of the letter to mark, or npos.
size_t ChooseMnemonic(const wxString& text, const wxString& taken) {
    const std::vector<Word> words = SplitWords(text);
    size_t longest = 0;
    for (const Word& word : words)
        longest = std::max(longest, word.length);
    // Tries column by column across all words: with "Save As" and S taken, position 0 finds S
    // taken and then A free, so the result is index 5.
    for (size_t position = 0; position < longest; ++position) {
        for (const Word& word : words) {
            if (position >= word.length)
                continue;
            const wxChar letter = MnemonicLetter(text[word.start + position]);
            if (letter != 0 && taken.Find(letter) == wxNOT_FOUND)
                return word.start + position;
        }
    }
    return wxString::npos;
}

// The upper-case letters of the Alt accelerators of a menu's own items.
wxString AltAcceleratorLetters(wxMenu* menu) {
    wxString letters;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        // GetAccel returns a new entry that the caller owns, hence the unique_ptr.
        const std::unique_ptr<wxAcceleratorEntry> accelerator(item->GetAccel());
        if (accelerator == nullptr || (accelerator->GetFlags() & wxACCEL_ALT) == 0)
            continue;
        const int code = accelerator->GetKeyCode();
        if (code > 0 && code < kLowestSpecialKey)
            AddLetter(letters, MnemonicLetter(static_cast<wxChar>(code)));
    }
    return letters;
}

bool IsControlWithMnemonic(wxWindow* window) {
    if (dynamic_cast<wxStaticBox*>(window) != nullptr ||
        dynamic_cast<wxCheckBox*>(window) != nullptr)
        return true;
    if (dynamic_cast<wxButton*>(window) == nullptr)
        return false;
    return window->GetId() != wxID_OK && window->GetId() != wxID_CANCEL;
}

void CollectControls(wxWindow* window, const std::vector<wxWindow*>& skip, bool descend,
                     std::vector<wxWindow*>& controls) {
    const wxWindowList& children = window->GetChildren();
    for (auto it = children.begin(); it != children.end(); ++it) {
        wxWindow* child = *it;
        auto next = it;
        ++next;
        // Of group boxes that follow each other only the last frames anything.
        const bool followedByBox = next != children.end() && dynamic_cast<wxStaticBox*>(child) &&
                                   dynamic_cast<wxStaticBox*>(*next);
        const bool skipped = std::find(skip.begin(), skip.end(), child) != skip.end();
        if (!skipped && !followedByBox && IsControlWithMnemonic(child))
            controls.push_back(child);
        // The children of skipped windows are still visited.
        if (descend)
            CollectControls(child, skip, descend, controls);
    }
}

} // namespace

wxString AssignMnemonics(std::vector<wxString>& labels, const wxString& taken) {
    wxString assigned;
    // Under a complex-script language every label stays as it is and nothing is assigned.
    if (IsComplexScriptLanguage(kCurrentLanguage))
        return assigned;
    wxString used = taken.Upper();
    AddMarkedLetters(labels, used);
    for (wxString& label : labels) {
        const int tab = label.Find(kAcceleratorSeparator);
        const wxString accelerator = tab == wxNOT_FOUND ? wxString() : label.Mid(tab);
        const wxString text = tab == wxNOT_FOUND ? label : label.Left(tab);
        // A label that has any ampersand is taken as already marked and is left alone.
        if (text.empty() || text.Find(kMarker) != wxNOT_FOUND)
            continue;
        const size_t at = ChooseMnemonic(text, used);
        if (at == wxString::npos)
            continue;
        const wxChar letter = MnemonicLetter(text[at]);
        // "Save As\tCtrl+S" with S taken becomes "Save &As\tCtrl+S".
        label = text.Left(at) + kMarker + text.Mid(at) + accelerator;
        // Later labels in the same call cannot reuse the letter.
        used += letter;
        assigned += letter;
    }
    return assigned;
}

wxString AssignMenuMnemonics(wxMenu* menu, const wxString& taken, bool descend) {
    wxString altLetters;
    wxString used = taken;
    if (descend) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->GetSubMenu() == nullptr)
                continue;
            // Each later submenu avoids the Alt letters found in earlier ones, but mnemonics are
            // not passed on, so sibling menus may repeat a mnemonic letter.
            const wxString found = AssignMenuMnemonics(item->GetSubMenu(), used, descend);
            altLetters += found;
            used += found;
        }
    }
    const wxString own = AltAcceleratorLetters(menu);
    altLetters += own;
    used += own;

    std::vector<wxMenuItem*> items;
    std::vector<wxString> labels;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        items.push_back(item);
        labels.push_back(item->GetItemLabel());
    }
    // The letters assigned here are not returned; only Alt-accelerator letters leave this
    // function.
    AssignMnemonics(labels, used);
    for (size_t i = 0; i < items.size(); ++i) {
        if (labels[i] != items[i]->GetItemLabel())
            items[i]->SetItemLabel(labels[i]);
    }
    return altLetters;
}

void AssignMenuBarMnemonics(wxMenuBar* menuBar) {
    wxString altLetters;
    std::vector<wxString> titles;
    for (size_t i = 0; i < menuBar->GetMenuCount(); ++i) {
        // Each menu avoids the Alt letters of the menus before it.
        altLetters += AssignMenuMnemonics(menuBar->GetMenu(i), altLetters, true);
        titles.push_back(menuBar->GetMenuLabel(i));
    }
    // Titles avoid every Alt-accelerator letter collected from all the menus.
    AssignMnemonics(titles, altLetters);
    for (size_t i = 0; i < titles.size(); ++i) {
        if (titles[i] != menuBar->GetMenuLabel(i))
            menuBar->SetMenuLabel(i, titles[i]);
    }
}

wxString AssignControlMnemonics(wxWindow* window, const std::vector<wxWindow*>& skip,
                                const wxString& taken, bool descend) {
    std::vector<wxWindow*> controls;
    CollectControls(window, skip, descend, controls);
    std::vector<wxString> labels;
    for (wxWindow* control : controls)
        labels.push_back(control->GetLabel());
    const wxString assigned = AssignMnemonics(labels, taken);
    for (size_t i = 0; i < controls.size(); ++i) {
        if (labels[i] != controls[i]->GetLabel())
            controls[i]->SetLabel(labels[i]);
    }
    // Taken letters come back upper-cased ahead of the new ones, ready to pass as taken to a later
    // call.
    return taken.Upper() + assigned;
}
