#pragma once

// The factory of the program's image documents. The toolkit's manager would close the
// documents it lists on its own and delete them with itself; here every document belongs to
// its batch, so the manager hands each new one over and keeps none on its list.

#include <memory>
#include <wx/docview.h>

class FilterDoc;
class amDocTemplate;

class amDocManager : public wxDocManager {
public:
    // Without the toolkit's file history; with its one template.
    amDocManager();

    // A new image document with an empty file name, on no list and tied to no template; the
    // caller owns it. Null when the toolkit could not make one.
    std::unique_ptr<FilterDoc> CreateImageDocument();

private:
    amDocTemplate* template_; // the manager deletes its templates
};
