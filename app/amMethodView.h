#pragma once

// The view through which the user picks the resize method and edits its settings for the
// selected documents: every edit goes into each of them, and every change of them is shown.

#include "app/MethodPanelValues.h"

#include <memory>
#include <vector>
#include <wx/docview.h>

class Filter;
class FilterDoc;
class FullPanel;
class amChoicebook;
class amFilterDocSelection;
class amMethodSettings;
class amResizeMethodPanel;

class amMethodView : public wxView {
public:
    explicit amMethodView(wxWindow* parent);
    ~amMethodView() override;

    FullPanel* GetPanel() const { return panel_; }
    amChoicebook* GetChoicebook() const;
    amResizeMethodPanel* GetPage(int index) const;

    // The settings a new document takes: those shown, or the default method's when no
    // method is shown. The caller owns them.
    std::unique_ptr<Filter> GetPanelSettings();
    // The settings of the page shown; none without one.
    std::unique_ptr<Filter> BuildSettingsFromPanel();
    int GetSelectedMethodIndex() const;
    // Fills every page's preset choice again, for presets hidden or shown in the preferences.
    void RefreshPresetLists();
    // Takes in the presets another copy of the program saved, removed, hid or showed since they
    // were read: the pages whose presets changed list them anew, each keeping the preset it
    // selected where that is still there, and the page shown keeps to its documents, whose
    // values stay. A Save Preset or Remove Preset running holds presets of the lists: then only
    // it takes them in, where it holds none (duringPresetCommand).
    void TakeInStoredPresets(bool duringPresetCommand = false);

    // Marks a Save Preset or Remove Preset as running while it lives.
    class PresetCommand {
    public:
        explicit PresetCommand(amMethodView& view) : view_(view) { ++view_.presetCommands_; }
        ~PresetCommand() { --view_.presetCommands_; }
        PresetCommand(const PresetCommand&) = delete;
        PresetCommand& operator=(const PresetCommand&) = delete;

    private:
        amMethodView& view_;
    };

    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnDraw(wxDC*) override {}

    // data: what changed, passed on to the other views with the method hint; null for none.
    void UpdateFromDocuments(void* data);
    void ShowDetails(bool show, bool force);
    bool AreDetailsShown() const { return detailsShown_; }
    void ToggleDetails();
    void SelectPresetEntry(int entry);
    void ApplyPreset(int entry);

    amFilterDocSelection* GetSelectionDocument() const;
    std::vector<FilterDoc*> GetSelectedDocuments() const;
    // Marks the documents modified and tells the views (but `sender`) with a hint.
    void DocumentsChanged(const std::vector<FilterDoc*>& documents, int flags, wxView* sender,
                          void* data = nullptr);
    // The user picked another method.
    void OnMethodPageChanged();

private:
    amResizeMethodPanel* CurrentPage() const;
    void ShowNoDocument();
    void ShowSeveralMethods();
    void ShowSettings(const amMethodSettings& settings, const std::vector<bool>& mixed,
                      bool pageEvents);
    void LayoutFrame();

    wxWindow* parent_;
    bool detailsShown_ = false;
    int detailsApplied_ = -2;
    int presetIsUserDefined_ = -2;
    FullPanel* panel_ = nullptr;
    int currentPage_ = -1;
    int presetCommands_ = 0;
};
