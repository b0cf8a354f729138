#pragma once

// The maker's application base. The running program derives from it, sets the
// vendor name "Tarnwick" and its application name in its constructor, creates
// its settings table, and does its own start-up in OnStartup.

#include "framework/AppSettingsTable.h"
#include "framework/CustomMsgPreProcessor.h"
#include "framework/ModalDialogPlacement.h"
#include "framework/ModalTooltipHider.h"

#include <memory>
#include <vector>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/string.h>

class twApp : public wxApp {
public:
    twApp();
    ~twApp() override;

    // Copies the settings of the earlier vendor over, notes "--noversion", keeps tooltips off
    // the modal dialogs, then runs the program's start-up; false ends the process. From here on
    // the GUI thread shows the busy cursor while it waits for the settings another copy of the
    // program holds.
    bool OnInit() override;
    // Runs the customised main loop in place of the toolkit's until it ends.
    int MainLoop() override;
    // Every event first passes the pre-processors.
    int FilterEvent(wxEvent& event) override;
    // The toolkit's services for this program: its log shows the program's own boxes.
    wxAppTraits* CreateTraits() override;
    // The windows run the way the program's language reads, whatever the system's locale says.
    wxLayoutDirection GetLayoutDirection() const override;

    // What the pre-processors made of an event.
    enum class PreProcessing {
        NotHandled,    // the toolkit goes on as usual
        HandledPassOn, // handled and passed on, past the toolkit's own pre-processing
        Consumed,      // handled and ends here
    };
    // Asks the pre-processors in order; the first that handles the event decides.
    PreProcessing PreProcessEvent(wxEvent& event);
    void AddPreProcessor(std::unique_ptr<CustomMsgPreProcessor> preProcessor);

    // The main loop twApp runs; it differs from the toolkit's in the
    // pre-processing only, which reaches the application through FilterEvent.
    class CustomizedMainLoop : public wxGUIEventLoop {
    public:
        explicit CustomizedMainLoop(twApp* app) : app_(app) {}
        twApp* GetApp() const { return app_; }

    private:
        twApp* app_;
    };

    // The program's own start-up.
    virtual bool OnStartup() = 0;
    // The name shown to users; the application name by default.
    virtual wxString GetProductName() const;
    // The program's code in the product table.
    virtual int GetProductNumber() const = 0;
    // Empty by default.
    virtual wxString GetVersionString() const;
    // Names configuration scope 1; empty by default.
    virtual wxString GetProductKey() const;

    // The vendor name, a blank and the product name.
    wxString GetFullProductName() const;
    // A version (empty: the program's) without a final ".0": 2.0 gives 2.
    wxString GetVersionText(const wxString& version = wxString()) const;
    // The full product name with the version, or with "--noversion" only its
    // first digit unless that is 1.
    wxString GetTitleText() const;

    AppSettingsTable* GetSettingsTable() const { return settingsTable_.get(); }

    // The same questions asked of the running application; without one (tests,
    // tools) there is no version, no product key and no product.
    static wxString GetVersion();
    static wxString GetProductKeyOfApp();
    static int GetProductNumberOfApp();

    // The operating system as the maker's web pages know it: "XYZ0.0" for any
    // system other than Windows.
    static wxString GetPlatformText();
    // "win" and the platform text, for web addresses.
    static wxString GetPlatformQueryValue();

    // Whether titles show the full version; "--noversion" clears it.
    static bool ShowsVersion();
    static void SetShowVersion(bool show);

protected:
    void SetSettingsTable(std::unique_ptr<AppSettingsTable> table);

private:
    static const twApp* Running();
    // Whatever one turn of the event loop set off is one action for the settings' waits.
    void OnIdle(wxIdleEvent& event);

    std::unique_ptr<AppSettingsTable> settingsTable_;
    std::vector<std::unique_ptr<CustomMsgPreProcessor>> preProcessors_;
    ModalTooltipHider tooltipHider_;
    ModalDialogPlacement dialogPlacement_;
};

// The Help menu item's label: "Help" translated, a tab and "F1".
wxString GetHelpMenuLabel();
