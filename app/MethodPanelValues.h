#pragma once

// What the resize-method panel shows for the selected documents and how its edits reach them,
// without the windows: the panel reads and writes its controls through ControlValue.

#include <memory>
#include <vector>

class Filter;
class FilterDoc;
class amMethodSettings;

// The three states of a value control. The mixed state lives only in the controls: documents
// and presets hold 0 or 1.
constexpr int kControlDisabled = 0;
constexpr int kControlEnabled = 1;
constexpr int kControlMixed = 2; // the selected documents disagree
constexpr int kNoControl = -1;   // the page shows no control for the setting

struct ControlValue {
    int state = kControlEnabled;
    float value = 0.0f;
};

enum class MethodSelectionKind {
    kNoDocument,
    kSeveralMethods,
    kOneMethod,
};

struct MethodSelection {
    MethodSelectionKind kind = MethodSelectionKind::kNoDocument;
    std::unique_ptr<Filter> settings; // a copy of the first document's settings
    std::vector<bool> mixed;          // per value: another document's float differs
};

MethodSelection ReadMethodSelection(const std::vector<FilterDoc*>& documents);

// One control value per setting: a switch shows its own flag and rules the settings after it
// up to the next switch or heading, which show disabled while it is not plainly on; a heading
// starts an enabled group.
std::vector<ControlValue> ControlValuesForSettings(const amMethodSettings& settings,
                                                   const std::vector<bool>& mixed);

// Writes the edit of control `index` into every document in order; a switch also sets the
// flag of the settings it rules, in the controls and the documents, each document keeping its
// own numbers.
void ApplyControlEdit(std::vector<ControlValue>& controls, int index,
                      const std::vector<FilterDoc*>& documents);

// Settings of the method from the page's controls. A setting without a control (beyond the
// list or kNoControl) takes the
// selected preset's value; a mixed control takes the first document's float, enabled (a switch
// on or off by that float), or the preset's value when that document has another method.
std::unique_ptr<Filter> BuildSettingsFromControls(int methodIndex,
                                                  const std::vector<ControlValue>& controls,
                                                  const amMethodSettings* selectedPreset,
                                                  const amMethodSettings* firstDocument);
