#pragma once

// The files Add Folder... offers to the batch.

#include <vector>
#include <wx/string.h>

class FileSys;

// Every regular file of the folder, and of its subfolders when asked, in name order. Hidden
// files and folders (names starting with ".") are left out; FIFOs, devices and the like are
// no files here, and symbolic links to folders are not followed, so that no loop is walked.
std::vector<wxString> ListFolderFiles(FileSys& fileSys, const wxString& folder,
                                      bool includeSubfolders);
