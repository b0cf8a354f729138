#include "SaveTestSupport.h"

#include "imagelib/codecs/ImageInfo.h"

using namespace savetest;

namespace {

const std::array<uint8_t, 3> kGray = {128, 128, 128};

unsigned SourceWidth(FilterDoc& document) {
    ImageInfo info;
    document.GetSourceInfo(info);
    return info.GetWidth();
}

} // namespace

class BatchRefreshTest : public SaveTest {};

// After a save replaced a file, the items and the current image that read it read it again;
// the paths are compared as texts, so another spelling of the same file is left alone.
TEST_F(BatchRefreshTest, ItemsAndTheCurrentImageOfThatFileAreReadAgain) {
    const std::string source = WriteImage("shared.tif", 8, 8, kGray);
    const std::string other = WriteImage("other.tif", 8, 8, kGray);
    FilterDoc& sameFile = AddItem(source, PathOf("one.bmp"), kNearestMethod);
    FilterDoc& otherFile = AddItem(other, PathOf("two.bmp"), kNearestMethod);
    FilterDoc& otherSpelling =
        AddItem(folder.Path() + "/./shared.tif", PathOf("three.bmp"), kNearestMethod);
    FilterDoc& current = SetCurrentImage(source, PathOf("four.bmp"), kNearestMethod);
    ASSERT_EQ(SourceWidth(sameFile), 8u);

    WriteImage("shared.tif", 12, 6, kGray);
    batch->RefreshItemsUsingFile(wxString::FromUTF8(source));
    EXPECT_EQ(SourceWidth(sameFile), 12u);
    EXPECT_EQ(SourceWidth(current), 12u);
    EXPECT_EQ(SourceWidth(otherFile), 8u);
    EXPECT_EQ(SourceWidth(otherSpelling), 8u);
}
