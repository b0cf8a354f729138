/*
 * Connects the method choicebook and the selected documents in both directions. Document changes
 * arrive through OnUpdate and UpdateFromDocuments, which show no document, no page for several
 * methods, or one page with its preset and control values. User changes go back through
 * OnMethodPageChanged, ApplyPreset and DocumentsChanged, which write the documents and send a hint
 * to the other views. currentPage_ tracks the page shown, -1 for none. detailsApplied_ starts at
 * -2, unequal to 0 or 1, so the first ShowDetails applies the stored details choice, which is read
 * from and written to the app config under one key.
 */
#include "app/amMethodView.h"

#include "app/FullPanel.h"
#include "app/PresetChoice.h"
#include "app/SelectionEdits.h"
#include "app/StoredPresets.h"
#include "app/amChoicebook.h"
#include "app/amPresetCombo.h"
#include "app/amResizeMethodPanel.h"
#include "document/FilterDoc.h"
#include "document/amFilterDocSelection.h"
#include "document/amUpdateViewHint.h"
#include "framework/Config.h"
#include "framework/TabOrder.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"

#include <wx/confbase.h>
#include <wx/sizer.h>

namespace {

constexpr const char* kViewDetailsKey = "ViewDetails";

bool ReadViewDetails() {
    // Without a config object the details start hidden.
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(true);
    bool shown = false;
    if (config)
        config->Read(kViewDetailsKey, &shown, false);
    return shown;
}

void WriteViewDetails(bool shown) {
    if (std::unique_ptr<wxConfigBase> config = CreateAppConfig(false))
        config->Write(kViewDetailsKey, shown);
}

} // namespace

amMethodView::amMethodView(wxWindow* parent)
    : parent_(parent), detailsShown_(ReadViewDetails()), panel_(new FullPanel(parent, this)) {
    // The choicebook may already show a page. currentPage_ follows it, so the first ShowSettings
    // for that page takes the else branch.
    currentPage_ = GetChoicebook()->GetShownPage();
}

amMethodView::~amMethodView() = default;

amChoicebook* amMethodView::GetChoicebook() const {
    return panel_->GetChoicebook();
}

amResizeMethodPanel* amMethodView::GetPage(int index) const {
    // Out of range, including -1 for no page, gives null.
    if (index < 0 || index >= static_cast<int>(GetChoicebook()->GetPageCount()))
        return nullptr;
    return static_cast<amResizeMethodPanel*>(GetChoicebook()->GetPage(static_cast<size_t>(index)));
}

amResizeMethodPanel* amMethodView::CurrentPage() const {
    return GetPage(currentPage_);
}

std::unique_ptr<Filter> amMethodView::GetPanelSettings() {
    // With no page shown, the settings come from index -1 rather than from any controls.
    if (GetChoicebook()->GetShownPage() < 0)
        return CreateResizeMethodSettings(-1);
    return BuildSettingsFromPanel();
}

std::unique_ptr<Filter> amMethodView::BuildSettingsFromPanel() {
    const int index = GetChoicebook()->GetShownPage();
    amResizeMethodPanel* page = GetPage(index);
    if (page == nullptr || GetResizeMethod(index) == nullptr)
        return nullptr;
    const std::vector<FilterDoc*> documents = GetSelectedDocuments();
    // The first selected document's settings go along with the controls' values; null when nothing
    // is selected.
    const amMethodSettings* first =
        documents.empty() ? nullptr : documents.front()->GetMethodSettings();
    return BuildSettingsFromControls(index, page->GetControlValues(), page->GetSelectedPreset(),
                                     first);
}

int amMethodView::GetSelectedMethodIndex() const {
    return GetChoicebook()->GetShownPage();
}

void amMethodView::RefreshPresetLists() {
    for (size_t i = 0; i < GetChoicebook()->GetPageCount(); ++i)
        GetPage(static_cast<int>(i))->FillPresets();
    UpdateFromDocuments(nullptr);
}

void amMethodView::TakeInStoredPresets(bool duringPresetCommand) {
    // Returns when a preset command runs and this call is not its own, or when the stored presets
    // have not changed.
    if ((presetCommands_ > 0 && !duringPresetCommand) || !StoredPresetsChanged())
        return;
    // Named before the lists change: a preset gone from them is gone from memory as well.
    const size_t pageCount = GetChoicebook()->GetPageCount();
    std::vector<wxString> selected(pageCount);
    for (size_t i = 0; i < pageCount; ++i) {
        if (const amMethodPreset* preset = GetPage(static_cast<int>(i))->GetSelectedPreset())
            selected[i] = preset->GetName();
    }
    // A user preset other than "Custom-made", the last entry.
    amResizeMethodPanel* shown = CurrentPage();
    // For example, a choice of 5 entries with user entry 2 selected: 2 < 4, so it counts, while
    // entry 4 would be Custom-made.
    const bool shownUserPreset = shown != nullptr && shown->IsSelectedPresetUserDefined() &&
                                 shown->GetPresetChoice()->GetSelection() <
                                     static_cast<int>(shown->GetPresetChoice()->GetCount()) - 1;
    // The indices of the pages whose stored presets changed; none means the lists stay as they
    // are.
    const std::vector<int> changed = ReadStoredPresetsAgain();
    if (changed.empty())
        return;
    for (int index : changed) {
        if (amResizeMethodPanel* page = GetPage(index)) {
            page->FillPresets();
            // Reselects by the name taken before the refill.
            page->SelectPresetNamed(selected[static_cast<size_t>(index)]);
        }
    }
    UpdateFromDocuments(nullptr);
    // The documents keep the values of a user preset that went from under them or took other
    // values; "Custom-made", now selected, takes them as well, so that picking it again gives
    // them back.
    const std::vector<FilterDoc*> documents = GetSelectedDocuments();
    // Only when the same page is still shown after the update and the first document has settings.
    if (shownUserPreset && shown == CurrentPage() && !documents.empty() &&
        documents.front()->GetMethodSettings() != nullptr)
        KeepValuesInCustomMade(shown->GetMethod(), *documents.front()->GetMethodSettings(),
                               shown->GetPresetChoice()->GetSelection());
}

void amMethodView::OnUpdate(wxView*, wxObject* hint) {
    const auto* viewHint = dynamic_cast<const amUpdateViewHint*>(hint);
    // No hint means a full refresh; a hint without kHintMethodChanged is ignored here.
    if (viewHint == nullptr)
        UpdateFromDocuments(nullptr);
    else if ((viewHint->flags & kHintMethodChanged) != 0)
        UpdateFromDocuments(viewHint->data);
}

amFilterDocSelection* amMethodView::GetSelectionDocument() const {
    return GetSelectionOf(*this);
}

std::vector<FilterDoc*> amMethodView::GetSelectedDocuments() const {
    return GetSelectedDocumentsOf(*this);
}

void amMethodView::DocumentsChanged(const std::vector<FilterDoc*>& documents, int flags,
                                    wxView* sender, void* data) {
    NotifyDocumentsChanged(GetSelectionDocument(), documents, flags, sender, data);
}

void amMethodView::UpdateFromDocuments(void* data) {
    amFilterDocSelection* selection = GetSelectionDocument();
    if (selection == nullptr)
        return;
    // ReadMethodSelection sorts the selection into no document, several methods or one method;
    // only the last carries settings and mixed for the page.
    const MethodSelection shown = ReadMethodSelection(GetSelectedDocuments());
    switch (shown.kind) {
    case MethodSelectionKind::kNoDocument:
        ShowNoDocument();
        break;
    case MethodSelectionKind::kSeveralMethods:
        ShowSeveralMethods();
        break;
    case MethodSelectionKind::kOneMethod:
        ShowSettings(*shown.settings, shown.mixed, data != nullptr);
        break;
    }
    // With data, the change came from this view: the other views, this one left out as sender, are
    // told that the image and method changed.
    if (data != nullptr) {
        amUpdateViewHint hint(kHintImageCommand | kHintMethodChanged, data);
        selection->UpdateAllViews(this, &hint);
    }
}

void amMethodView::ShowNoDocument() {
    panel_->Disable();
}

void amMethodView::ShowSeveralMethods() {
    if (amResizeMethodPanel* page = CurrentPage())
        page->Disable();
    // No page can show several methods at once, so none is shown and currentPage_ goes to -1.
    GetChoicebook()->ShowNoPage();
    currentPage_ = -1;
    LayoutFrame();
}

void amMethodView::ShowSettings(const amMethodSettings& settings, const std::vector<bool>& mixed,
                                bool pageEvents) {
    const Filter* method = GetResizeMethod(settings.GetMethodIndex());
    // The method is looked up again by its id, so the page index comes from the registry rather
    // than straight from the stored method index.
    const int index = method != nullptr ? FindResizeMethodById(method->GetMethodId()) : -1;
    amResizeMethodPanel* page = GetPage(index);
    if (page == nullptr)
        return;
    EnableWithTabOrder(*panel_);
    EnableWithTabOrder(*page);
    if (index != currentPage_) {
        // Page events follow pageEvents for the switch only and are turned back on right after.
        GetChoicebook()->SetPageEvents(pageEvents);
        GetChoicebook()->ShowPage(index);
        GetChoicebook()->SetPageEvents(true);
        currentPage_ = index;
        // A newly shown page gets the details choice forced onto its rows.
        ShowDetails(detailsShown_, true);
    } else {
        // The starting page is current before any settings arrive: this applies the stored
        // choice to it the first time, and changes nothing after.
        ShowDetails(detailsShown_, false);
    }
    // Only methods with enabled presets select a matching entry.
    if (!page->GetMethod().GetEnabledPresets().empty())
        page->SelectPreset(MatchPresetEntry(page->GetMethod(), settings, mixed));
    page->ShowControlValues(ControlValuesForSettings(settings, mixed));
}

void amMethodView::ShowDetails(bool show, bool force) {
    amResizeMethodPanel* page = CurrentPage();
    bool changed = false;
    // Applies only when the choice differs from the one last applied, or when forced, and needs a
    // page. For example, detailsApplied_ 1 with show true and no force leaves the rows, yet the
    // preset buttons still update.
    if ((detailsApplied_ != static_cast<int>(show) || force) && page != nullptr) {
        page->ShowDetailsBlock(show);
        detailsApplied_ = show ? 1 : 0;
        changed = true;
    }
    if (page == nullptr)
        return;
    page->UpdatePresetButtons(-1);
    presetIsUserDefined_ = page->IsSelectedPresetUserDefined() ? 1 : 0;
    if (changed)
        LayoutFrame();
}

void amMethodView::ToggleDetails() {
    // Flips the choice, applies it at once and stores it, so the next construction reads it back.
    detailsShown_ = !detailsShown_;
    ShowDetails(detailsShown_, true);
    WriteViewDetails(detailsShown_);
}

void amMethodView::SelectPresetEntry(int entry) {
    amResizeMethodPanel* page = CurrentPage();
    // An entry outside the preset choice is ignored.
    if (page == nullptr || entry < 0 ||
        entry >= static_cast<int>(page->GetPresetChoice()->GetCount()))
        return;
    page->SelectPreset(entry);
    ShowDetails(detailsShown_, false);
}

void amMethodView::ApplyPreset(int entry) {
    const std::vector<FilterDoc*> documents = GetSelectedDocuments();
    // Only when ApplyPresetEntry returns true are the documents marked and the views told; a null
    // sender leaves no view out.
    if (ApplyPresetEntry(documents, entry))
        DocumentsChanged(documents, kHintImageCommand | kHintMethodChanged, nullptr);
}

void amMethodView::OnMethodPageChanged() {
    const std::vector<FilterDoc*> documents = GetSelectedDocuments();
    // The new page's settings go into each selected document. Without settings, the documents keep
    // their own, yet all are still marked modified.
    std::unique_ptr<Filter> settings = BuildSettingsFromPanel();
    if (settings) {
        for (FilterDoc* document : documents)
            document->SetMethodSettings(*settings);
    }
    settings.reset();
    for (FilterDoc* document : documents)
        document->Modify(true);
    if (amFilterDocSelection* selection = GetSelectionDocument())
        selection->Modify(true);
    // Passing the choicebook as data marks the change as this view's own, so UpdateFromDocuments
    // broadcasts it.
    UpdateFromDocuments(GetChoicebook());
}

void amMethodView::LayoutFrame() {
    // The page's rows came or went: every window up to the panel measures itself anew, and
    // the main window gives the panel the room it now asks for.
    if (amResizeMethodPanel* page = CurrentPage())
        page->InvalidateBestSize();
    GetChoicebook()->InvalidateBestSize();
    panel_->InvalidateBestSize();
    // The panel's minimum size follows its new best size before the windows above lay out again.
    panel_->GetSizer()->SetSizeHints(panel_);
    panel_->Layout();
    if (wxWindow* top = wxGetTopLevelParent(parent_))
        top->Layout();
    if (wxWindow* outer = parent_->GetParent()) {
        outer->Layout();
        outer->Refresh();
    }
    parent_->Layout();
}
