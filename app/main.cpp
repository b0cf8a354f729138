#include "app/Amp2App.h"
#include "app/ProgramArguments.h"
#include "app/ToolkitAssertions.h"

#include <wx/init.h>

int main(int argc, char** argv) {
    ReportToolkitAssertionsOnStandardError();
    ProgramArguments arguments(argc, argv);
    // The toolkit takes the application object over and deletes it at clean-up.
    auto* app = new Amp2App;
    app->SetUnreachableStartFile(arguments.GetUnreachableStartFile());
    wxApp::SetInstance(app);
    return wxEntry(arguments.GetCount(), arguments.GetValues());
}
