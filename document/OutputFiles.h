#pragma once

// Naming the output file of a save and putting the finished file in its place.

#include "imagelib/IxaFile.h"

#include <cstdint>
#include <functional>
#include <wx/filename.h>
#include <wx/string.h>

class FileSys;

// True when anything (a file, a folder) is at the path.
bool OutputPathExists(const wxString& path);
// The first of name1.ext, name2.ext, ... in the file's folder at which nothing exists.
wxFileName FindUniqueOutputFile(const wxFileName& file);
// The first of name1.ext, name2.ext, ... in the file's folder whose full path is not taken.
wxFileName FindUniqueOutputFile(const wxFileName& file,
                                const std::function<bool(const wxString& path)>& isTaken);
// The temporary file a save writes beside its target: the target path followed by ".part".
wxString PartFilePath(const wxString& targetPath);
// Creates the temporary file of a save to the target (OpenWrite with the two codes). When it
// cannot be made, the error names the target the user chose, not the hidden temporary file,
// with the system's reason.
IxaFilePtr CreatePartFile(FileSys& fileSys, const wxString& targetPath, uint32_t typeCode,
                          uint32_t creatorCode);
// Renames the finished temporary file onto the target in one step, so that the target is never
// missing nor partial. A target that may not be removed (a folder, a read-only file) keeps the
// temporary file for the user; a failed rename removes it. False, with the error logged, on
// either failure.
bool ReplaceTargetWithPartFile(FileSys& fileSys, const wxString& partPath,
                               const wxString& targetPath);
