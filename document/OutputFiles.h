#pragma once

// Naming the output file of a save and putting the finished file in its place.

#include "imagelib/IxaFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <wx/filename.h>
#include <wx/string.h>

class FileSys;
class MadeFile;

// True when anything (a file, a folder, a symbolic link even to nothing) is at the path.
bool OutputPathExists(const wxString& path);
// The first of name1.ext, name2.ext, ... in the file's folder at which nothing exists. Where
// such a name would be longer than the folder takes, the name before the number is cut short,
// between two UTF-8 characters.
wxFileName FindUniqueOutputFile(const wxFileName& file);
// The first of name1.ext, name2.ext, ... (cut as above) in the file's folder whose full path is
// not taken.
wxFileName FindUniqueOutputFile(const wxFileName& file,
                                const std::function<bool(const wxString& path)>& isTaken);
// The temporary file a save writes beside its target. The first choice (attempt 0) is the
// target path followed by ".part"; while a name is taken, attempt n gives the target path
// followed by ".n.part". A name longer than the folder takes has its target name cut short
// before the suffix; every form ends in ".part".
wxString PartFilePath(const wxString& targetPath, int attempt = 0);
// Creates the temporary file of a save to the target under the first name of PartFilePath at
// which nothing exists, never through a link nor over anything found there; partFile receives
// its name tied to the file made, the only handle through which the save later renames or
// removes it (none when nothing was made). When no file can be made, the error names the target
// the user chose, not the hidden temporary file, with the system's reason.
IxaFilePtr CreatePartFile(FileSys& fileSys, const wxString& targetPath, uint32_t typeCode,
                          uint32_t creatorCode, std::unique_ptr<MadeFile>& partFile);
// Renames the finished temporary file onto the target in one step, so that the target is never
// missing nor partial. A target that may not be removed (a folder, a read-only file) is left as
// it is, and the temporary file is removed, as after a failed rename: a refused save leaves
// nothing behind, and a retry no copy of the image. Whatever took the temporary file's place
// while the save ran is neither renamed nor removed. False, with the error logged, on any
// failure.
bool ReplaceTargetWithPartFile(FileSys& fileSys, MadeFile& partFile, const wxString& targetPath);
// Removes the temporary file of a save that did not complete; whatever took its place is left
// alone, and the log says so.
void DiscardPartFile(FileSys& fileSys, MadeFile& partFile);
