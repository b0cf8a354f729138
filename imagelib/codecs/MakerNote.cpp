#include "imagelib/codecs/MakerNote.h"

namespace {
// Where Exiv2 keeps the position and byte order of a maker note it split.
constexpr const char* kMakerNoteInfoGroup = "MakerNote";
} // namespace

void KeepOnlyRawMakerNote(Exiv2::ExifData& exif) {
    for (auto it = exif.begin(); it != exif.end();) {
        const std::string group = it->groupName();
        if (group == kMakerNoteInfoGroup || Exiv2::ExifTags::isMakerGroup(group)) {
            it = exif.erase(it);
        } else {
            ++it;
        }
    }
}
