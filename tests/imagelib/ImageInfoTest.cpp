/*
 * Tests for BasicImageInfo and ImageInfo check four things. The palette follows the pixel format.
 * Bytes per line round up to whole bytes. Copies duplicate the palette, ICC profile, Photoshop
 * resources and metadata instead of sharing them. The ImageInfo tests also pin how profile names
 * are chosen on copy and by default, and that null or zero-sized inputs leave the existing extras
 * untouched. Assignment and CopyExtras differ in what they keep. Each test builds its own objects,
 * so none depends on another's state.
 */
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/twMetadata.h"

#include <gtest/gtest.h>

namespace {

// Each paletted format gets 2 to the power of its bits per pixel entries, for example 16 for
// PF_PALETTE_4, and each entry is 4 bytes wide.
TEST(BasicImageInfoTest, PaletteExistsExactlyForPalettedFormats) {
    struct Case {
        PixelFormat format;
        int entries; // 0: no palette
    };
    const Case cases[] = {{PF_PALETTE_1, 2},   {PF_PALETTE_2, 4}, {PF_PALETTE_4, 16},
                          {PF_PALETTE_8, 256}, {PF_GRAY_8, 0},    {PF_RGB_24, 0}};
    BasicImageInfo info;
    // Starting from a paletted format means the later non-paletted cases check that SetPixelFormat
    // drops an existing palette, not merely that none was made.
    info.Set(3, 4, PF_PALETTE_8, 72, 96);
    for (const Case& c : cases) {
        info.SetPixelFormat(c.format);
        if (c.entries == 0) {
            EXPECT_EQ(info.GetPalette(), nullptr) << c.format;
        } else {
            ASSERT_NE(info.GetPalette(), nullptr) << c.format;
            EXPECT_EQ(info.GetPalette()->GetEntryCount(), c.entries);
            EXPECT_EQ(info.GetPalette()->GetBytesPerEntry(), 4);
        }
    }
}

TEST(BasicImageInfoTest, BytesPerLineRoundUpToWholeBytes) {
    struct Case {
        uint32_t width;
        PixelFormat format;
        uint64_t bytes;
    };
    // Bits are rounded up to whole bytes. Three 1-bit pixels need 1 byte, nine need 2, and three
    // 4-bit pixels need 12 bits, so 2 bytes. The last case, 0xFFFFFFFF pixels of 8 bytes each,
    // only fits in a 64-bit result.
    const Case cases[] = {{3, PF_PALETTE_1, 1}, {9, PF_PALETTE_1, 2},
                          {5, PF_RGB_24, 15},   {3, PF_PALETTE_4, 2},
                          {7, PF_RGB_565, 14},  {0xFFFFFFFF, PF_ARGB_64, 0xFFFFFFFFull * 8}};
    for (const Case& c : cases) {
        BasicImageInfo info;
        info.Set(c.width, 1, c.format, 72, 72);
        EXPECT_EQ(info.GetBytesPerLine(), c.bytes) << c.width << " pixels of " << c.format;
    }
}

TEST(BasicImageInfoTest, CopiesCarryThePaletteEntries) {
    BasicImageInfo info;
    info.Set(2, 2, PF_PALETTE_1, 300, 150);
    info.GetPalette()->SetEntry(1, 10, 20, 30);
    const BasicImageInfo copy(info);
    EXPECT_EQ(copy.GetWidth(), 2u);
    EXPECT_EQ(copy.GetResolutionX(), 300.0);
    EXPECT_EQ(copy.GetResolutionY(), 150.0);
    ASSERT_NE(copy.GetPalette(), nullptr);
    // Different pointers show the copy has its own palette rather than sharing the source's.
    EXPECT_NE(copy.GetPalette(), info.GetPalette());
    // Entry 1 starts at byte 4 because each entry is 4 bytes. SetEntry(1, 10, 20, 30) reads back
    // in reverse order as 30, 20, 10, followed by a zero fourth byte.
    const uint8_t* entry = copy.GetPalette()->GetEntries() + 4;
    EXPECT_EQ(entry[0], 30);
    EXPECT_EQ(entry[1], 20);
    EXPECT_EQ(entry[2], 10);
    EXPECT_EQ(entry[3], 0);
}

TEST(ImageInfoTest, CopiedProfilesAreRenamedAndNewOnesGetTheDefaultName) {
    const uint8_t bytes[] = {1, 2, 3, 4};
    ImageInfo info;
    ASSERT_TRUE(info.SetIccProfile(bytes, 4, IxaString("sRGB built-in")));
    EXPECT_STREQ(info.GetIccName().GetText(), "sRGB built-in");
    // Copying renames the profile to "ICC Profile" whatever the source called it, while keeping
    // its size and bytes.
    const ImageInfo copy(info);
    ASSERT_TRUE(copy.HasIccProfile());
    EXPECT_STREQ(copy.GetIccName().GetText(), "ICC Profile");
    EXPECT_EQ(copy.GetIccSize(), 4);
    EXPECT_EQ(copy.GetIccData()[3], 4);
    // A profile set with an empty name gets the default name "ICC Color Profile".
    ImageInfo unnamed;
    ASSERT_TRUE(unnamed.SetIccProfile(bytes, 4, IxaString()));
    EXPECT_STREQ(unnamed.GetIccName().GetText(), "ICC Color Profile");
}

TEST(ImageInfoTest, EmptyProfilesChangeNothing) {
    const uint8_t bytes[] = {9, 9};
    ImageInfo info;
    ASSERT_TRUE(info.SetIccProfile(bytes, 2, IxaString("kept")));
    // A null pointer and a zero size each return true, yet keep the earlier profile and its name.
    EXPECT_TRUE(info.SetIccProfile(nullptr, 10, IxaString("x")));
    EXPECT_TRUE(info.SetIccProfile(bytes, 0, IxaString("x")));
    EXPECT_STREQ(info.GetIccName().GetText(), "kept");
    EXPECT_EQ(info.GetIccSize(), 2);
}

TEST(ImageInfoTest, AssignmentReplacesExtrasAndCopyExtrasKeepsWhatTheOtherLacks) {
    const uint8_t profile[] = {1, 2, 3};
    const uint8_t resources[] = {8, 3, 'B', 'I', 'M'};
    ImageInfo source;
    source.Set(10, 20, PF_RGB_24, 72, 72);
    source.SetAlphaKind(ALPHA_UNASSOCIATED);
    source.SetPhotoshopResources(resources, 5);

    ImageInfo target;
    target.SetIccProfile(profile, 3, IxaString("target's"));
    // The target's own profile is freed before the source's extras are copied, and the source has
    // no profile, so none remains.
    target = source;
    EXPECT_EQ(target.GetWidth(), 10u);
    EXPECT_EQ(target.GetAlphaKind(), ALPHA_UNASSOCIATED);
    EXPECT_FALSE(target.HasIccProfile()) << "assignment frees the old extras first";
    ASSERT_NE(target.GetPhotoshopResources(), nullptr);
    EXPECT_EQ(target.GetPhotoshopResources()->GetSize(), 5);
    // Different data pointers show the Photoshop resources are copied byte for byte rather than
    // shared.
    EXPECT_NE(target.GetPhotoshopResources()->GetData(), source.GetPhotoshopResources()->GetData());

    ImageInfo keeper;
    keeper.SetIccProfile(profile, 3, IxaString("keeper's"));
    // CopyExtras replaces only the extras the source has. The keeper keeps its profile and gains
    // the source's resources.
    keeper.CopyExtras(source);
    EXPECT_TRUE(keeper.HasIccProfile()) << "an extra the other lacks stays";
    EXPECT_NE(keeper.GetPhotoshopResources(), nullptr);

    // Self-assignment must not free the extras it is about to copy from itself.
    target = target;
    EXPECT_EQ(target.GetPhotoshopResources()->GetSize(), 5) << "self-assignment keeps everything";
}

TEST(ImageInfoTest, MetadataIsClonedNotShared) {
    std::unique_ptr<twMetadata> metadata = CreateMetadata();
    ImageInfo info;
    info.SetMetadata(nullptr);
    EXPECT_EQ(info.GetMetadata(), nullptr);
    info.SetMetadata(metadata.get());
    ASSERT_NE(info.GetMetadata(), nullptr);
    // SetMetadata stores its own clone, so the caller's object stays separate from the one the
    // info holds.
    EXPECT_NE(info.GetMetadata(), metadata.get());
    const ImageInfo copy(info);
    ASSERT_NE(copy.GetMetadata(), nullptr);
    EXPECT_NE(copy.GetMetadata(), info.GetMetadata());
    // FreeExtras drops the cloned metadata along with the other extras.
    info.FreeExtras();
    EXPECT_EQ(info.GetMetadata(), nullptr);
}

TEST(ImageInfoTest, PhotoshopResourcesNeedDataAndSize) {
    const uint8_t bytes[] = {1};
    ImageInfo info;
    // A null pointer and a zero size both return true but store nothing; only data with a nonzero
    // size creates resources.
    EXPECT_TRUE(info.SetPhotoshopResources(nullptr, 5));
    EXPECT_TRUE(info.SetPhotoshopResources(bytes, 0));
    EXPECT_EQ(info.GetPhotoshopResources(), nullptr);
    EXPECT_TRUE(info.SetPhotoshopResources(bytes, 1));
    EXPECT_NE(info.GetPhotoshopResources(), nullptr);
}

} // namespace
