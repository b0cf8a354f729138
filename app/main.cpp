#include "app/Amp2App.h"
#include "app/ToolkitAssertions.h"

#include <wx/init.h>

int main(int argc, char** argv) {
    ReportToolkitAssertionsOnStandardError();
    // The toolkit takes the application object over and deletes it at clean-up.
    wxApp::SetInstance(new Amp2App);
    return wxEntry(argc, argv);
}
