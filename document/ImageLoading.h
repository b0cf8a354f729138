#pragma once

#include "document/LineImage.h"
#include "document/SourceImage.h"
#include "imagelib/IxaImage.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>

class IxaFile;

// A source with its description read and its image cache chosen; the empty source (and an
// error in the log, with the reason the reader gave, which is also put into the reason when
// asked) when the description cannot be read.
SourceImage OpenSourceImage(const wxString& path, const wxString& formatName,
                            wxString* reason = nullptr);

// "Could not open file '%s'." with the path, followed on a line of its own by the reason the
// reader gave, when it gave one.
wxString FormatCannotOpen(const wxString& path, const wxString& reason);
// Why no image can be read at the path, in the interface's language: nothing is there, or a
// folder, a device or another special file is; empty for a file, whose reader says what is
// wrong with it.
wxString SourcePathProblem(const wxString& path);

// The file decoded as one image; none on failure (the error is in the log).
std::unique_ptr<IxaImage> LoadWholeImage(IxaFile* file, const wxString& formatName);
// The file decoded into separate line buffers; none on failure.
std::unique_ptr<LineImage> LoadLineImage(IxaFile* file, const wxString& formatName);

// What a decode produced: the whole image or the line image asked for, or neither.
struct DecodedPixels {
    std::unique_ptr<IxaImage> image;
    std::unique_ptr<LineImage> lineImage;
};
// The common body of both loads, with the delayed progress dialog.
DecodedPixels ReadImageWithProgress(IxaFile* file, const wxString& formatName, bool whole);

// Logs that the pixels of an image of that size, whole or as separate lines, cannot be held.
void LogOutOfMemory(uint32_t width, uint32_t height, PixelFormat format, bool whole);
