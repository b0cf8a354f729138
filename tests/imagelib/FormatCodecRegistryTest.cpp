/*
 * Tests the global codec registry: which codecs it holds and in what order, lookup by extension
 * and by probing file contents, the open and save filter strings built from the codecs, encoder
 * indexes, and reading headers through ReadImageInfo. The fixture registers the full set before
 * each test and clears it afterwards, and several tests swap in only the codecs this layer builds
 * itself. Index-based results such as GetEncoderExtension follow registration order, so changing
 * that order changes the expected values.
 */
#include "CodecTestSupport.h"

#include "imagelib/codecs/BmpCodec.h"
#include "imagelib/codecs/GifCodec.h"
#include "imagelib/codecs/IxaImageCodec.h"
#include "imagelib/codecs/TgaCodec.h"

#include <gtest/gtest.h>

#include <string>

using namespace codectest;

namespace {

// Every test starts from the full list and leaves the registry empty, so a test that re-registers
// cannot affect the next one.
class FormatCodecRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllCodecs(); }
    void TearDown() override { UnregisterFormatCodecs(); }
};

// Copies an IxaString's text into a std::string so EXPECT_EQ can compare it with a literal.
std::string Text(const IxaString& s) {
    return s.GetText();
}

TEST_F(FormatCodecRegistryTest, DescriptorsInRegistrationOrder) {
    struct Row {
        const char* description;
        const char* extensions;
        const char* typeCode;
        int decodes; // -1: not asked here (its reader comes with its own codec)
        int encodes;
        bool internal;
    };
    const Row rows[] = {
        {"TIFF - Tagged Image File Format", "tif;tiff", "TIFF", -1, -1, false},
        {"PNG - Portable Network Graphics", "png;ping", "PNGf", -1, -1, false},
        {"JPEG - JFIF Compliant", "jpg;jpeg;jpe;jfif;jif", "JPEG", -1, -1, false},
        {"BMP - Windows Bitmap", "bmp;dib", "BMP ", 1, 1, false},
        {"TGA - Truevision Targa", "tga;targa;tpic;vda;icb;vst", "TPIC", 1, 1, false},
        {"GIF - Graphics Interchange Format", "gif", "GIFf", 1, 0, false},
        {"IxaImage", "ixaimage", "IXAI", 1, 1, true},
    };
    // Seven codecs: TIFF, PNG and JPEG first, then the four built here, with the internal IxaImage
    // last.
    ASSERT_EQ(FormatCodecRegistry.GetCount(), 7);
    for (int i = 0; i < 7; ++i) {
        const FormatCodec& codec = *FormatCodecRegistry[i];
        const Row& row = rows[i];
        EXPECT_EQ(Text(codec.GetDescription()), row.description);
        IxaString extensions;
        codec.DoGetExtensions(extensions);
        EXPECT_EQ(Text(extensions), row.extensions);
        // Packs the four characters big-endian, with the first in the top byte; for "8BIM" below,
        // '8' is 0x38 and lands in the top byte of 0x3842494D.
        const uint32_t code = (uint32_t(uint8_t(row.typeCode[0])) << 24) |
                              (uint32_t(uint8_t(row.typeCode[1])) << 16) |
                              (uint32_t(uint8_t(row.typeCode[2])) << 8) | uint8_t(row.typeCode[3]);
        EXPECT_EQ(codec.GetTypeCode(), code) << row.description;
        // The TIFF, PNG and JPEG rows skip the capability checks; GIF decodes but does not encode.
        if (row.decodes >= 0) {
            EXPECT_EQ(codec.CanDecode(), row.decodes == 1) << row.description;
            EXPECT_EQ(codec.CanEncode(), row.encodes == 1) << row.description;
        }
        EXPECT_EQ(codec.IsInternal(), row.internal) << row.description;
    }
    EXPECT_EQ(MakeTypeCode("8BIM"), 0x3842494Du);
}

// The codecs whose readers and writers this layer builds itself.
void RegisterOwnCodecs() {
    // The fixture's list is cleared first so that only these four remain, in this order, which the
    // expected filters and encoder indexes depend on.
    UnregisterFormatCodecs();
    RegisterFormatCodec(NewFormatCodec<BmpCodec>);
    RegisterFormatCodec(NewFormatCodec<TgaCodec>);
    RegisterFormatCodec(NewFormatCodec<GifCodec>);
    RegisterFormatCodec(NewFormatCodec<IxaImageCodec>);
}

TEST_F(FormatCodecRegistryTest, ExtensionsIgnoreCase) {
    struct Case {
        const char* extension;
        const char* description; // nullptr: none
    };
    // Lookups ignore case and accept any listed extension; an empty text or a whole list such as
    // tif;tiff matches nothing.
    const Case cases[] = {{"JPG", "JPEG - JFIF Compliant"},
                          {"Tga", "TGA - Truevision Targa"},
                          {"vst", "TGA - Truevision Targa"},
                          {"DIB", "BMP - Windows Bitmap"},
                          {"ixaimage", "IxaImage"},
                          {"xyz", nullptr},
                          {"", nullptr},
                          {"tif;tiff", nullptr}};
    for (const Case& c : cases) {
        const FormatCodec* codec = FindFormatCodecByExtension(c.extension);
        if (c.description == nullptr) {
            EXPECT_EQ(codec, nullptr) << c.extension;
        } else {
            ASSERT_NE(codec, nullptr) << c.extension;
            EXPECT_EQ(Text(codec->GetDescription()), c.description);
        }
    }
}

// A wildcard joins the extensions as *.ext with semicolons; a filter entry is the description, the
// wildcard in brackets, a bar, then the wildcard again with the first extension repeated when
// there are several, so tif ends in *.tif but gif does not.
TEST_F(FormatCodecRegistryTest, WildcardsAndFilterEntries) {
    EXPECT_EQ(Text(FindFormatCodecByExtension("tif")->GetWildcard()), "*.tif;*.tiff");
    EXPECT_EQ(Text(FindFormatCodecByExtension("tif")->GetFilterEntry()),
              "TIFF - Tagged Image File Format (*.tif;*.tiff)|*.tif;*.tiff;*.tif");
    EXPECT_EQ(Text(FindFormatCodecByExtension("gif")->GetFilterEntry()),
              "GIF - Graphics Interchange Format (*.gif)|*.gif");
    IxaStringList extensions;
    FindFormatCodecByExtension("jpg")->GetExtensionList(extensions);
    ASSERT_EQ(extensions.GetCount(), 5);
    EXPECT_EQ(Text(extensions[0]), "jpg");
    EXPECT_EQ(Text(extensions[4]), "jif");
}

TEST_F(FormatCodecRegistryTest, OpenAndSaveFilters) {
    // IxaImage is internal, so its extension is absent from the all-formats list.
    const std::string allWildcards =
        "*.tif;*.tiff;*.png;*.ping;*.jpg;*.jpeg;*.jpe;*.jfif;*.jif;*.bmp;*.dib;"
        "*.tga;*.targa;*.tpic;*.vda;*.icb;*.vst;*.gif";
    // rfind from position 0 matches only at the start, so this checks that the filter begins with
    // the all-formats entry and ignores what follows.
    EXPECT_EQ(Text(BuildOpenFileFilter(nullptr))
                  .rfind("All Formats (" + allWildcards + ")|" + allWildcards + "|", 0),
              0u);

    RegisterOwnCodecs();
    const std::string wildcards = "*.bmp;*.dib;*.tga;*.targa;*.tpic;*.vda;*.icb;*.vst;*.gif";
    const std::string bmp = "BMP - Windows Bitmap (*.bmp;*.dib)|*.bmp;*.dib;*.bmp";
    const std::string tga = "TGA - Truevision Targa (*.tga;*.targa;*.tpic;*.vda;*.icb;*.vst)|"
                            "*.tga;*.targa;*.tpic;*.vda;*.icb;*.vst;*.tga";
    const std::string gif = "GIF - Graphics Interchange Format (*.gif)|*.gif";
    // With only the codecs built here, the open filter holds the all-formats entry, one entry for
    // each non-internal decoder, then All Files.
    EXPECT_EQ(Text(BuildOpenFileFilter(nullptr)), "All Formats (" + wildcards + ")|" + wildcards +
                                                      "|" + bmp + "|" + tga + "|" + gif +
                                                      "|All Files (*.*)|*.*");
    // A given format replaces %s with the joined wildcards in place of the default All Formats
    // label.
    EXPECT_EQ(Text(BuildOpenFileFilter("Images %s")), "Images " + wildcards + "|" + wildcards +
                                                          "|" + bmp + "|" + tga + "|" + gif +
                                                          "|All Files (*.*)|*.*");
    // The save filter lists only non-internal encoders, so GIF, which cannot encode, and IxaImage
    // are left out.
    EXPECT_EQ(Text(BuildSaveFileFilter()), bmp + "|" + tga);

    UnregisterFormatCodecs();
    RegisterFormatCodec(NewFormatCodec<IxaImageCodec>);
    // With only the internal codec the lists are empty while the fixed parts remain, and an empty
    // format text still gives the default label.
    EXPECT_EQ(Text(BuildOpenFileFilter("")), "All Formats ()||All Files (*.*)|*.*");
    EXPECT_EQ(Text(BuildSaveFileFilter()), "");
}

// Encoder indexes count only codecs that encode, so GIF gets none: bmp is 0, tga 1 and ixaimage 2,
// and an index out of range gives an empty text.
TEST_F(FormatCodecRegistryTest, EncoderIndexesCountOnlyWriters) {
    RegisterOwnCodecs();
    EXPECT_EQ(Text(GetEncoderExtension(0)), "bmp");
    EXPECT_EQ(Text(GetEncoderExtension(1)), "tga");
    EXPECT_EQ(Text(GetEncoderExtension(2)), "ixaimage");
    EXPECT_EQ(Text(GetEncoderExtension(3)), "");
    EXPECT_EQ(Text(GetEncoderExtension(-1)), "");
    // Any extension of a codec finds its index regardless of case; non-encoders and unknown
    // extensions give -1.
    EXPECT_EQ(FindEncoderIndex("DIB"), 0);
    EXPECT_EQ(FindEncoderIndex("targa"), 1);
    EXPECT_EQ(FindEncoderIndex("gif"), -1);
    EXPECT_EQ(FindEncoderIndex("nope"), -1);
}

// The answer comes from the encoder, so GIF, which has none, and an unknown extension answer
// false.
TEST_F(FormatCodecRegistryTest, LargeImageSupportComesFromTheEncoder) {
    const struct {
        const char* extension;
        bool large;
    } cases[] = {{"bmp", true}, {"ixaimage", true}, {"tga", false}, {"gif", false}, {"qqq", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSupportsLargeImages(c.extension), c.large) << c.extension;
    }
}

TEST_F(FormatCodecRegistryTest, ProbingFindsTheFormatAndKeepsThePosition) {
    ReportCounter::Install();
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    std::vector<uint8_t> noFormat(32, 0);
    noFormat[1] = 7; // no colour map type a Targa file may have
    const struct {
        std::vector<uint8_t> bytes;
        const char* description;
    } cases[] = {{gif, "GIF - Graphics Interchange Format"},
                 {ReadFileBytes(SamplePath("bmpsuite/good/pal8.bmp")), "BMP - Windows Bitmap"},
                 {ReadFileBytes(SamplePath("tga/200x32_rgb_tl_raw.tga")), "TGA - Truevision Targa"},
                 {noFormat, nullptr},
                 {{}, nullptr}};
    for (const auto& c : cases) {
        IxaFilePtr file = MemFileWith(c.bytes);
        const FormatCodec* codec = FindFormatCodecByProbing(file.get());
        // Probing must leave the stream at 0 whether or not a codec matches, so the caller can
        // read from the start.
        EXPECT_EQ(file->Tell(), 0);
        if (c.description == nullptr) {
            EXPECT_EQ(codec, nullptr);
            EXPECT_EQ(CreateDecoderByProbing(file.get()), nullptr);
        } else {
            ASSERT_NE(codec, nullptr) << c.description;
            EXPECT_EQ(Text(codec->GetDescription()), c.description);
            std::unique_ptr<FormatDecoder> decoder = CreateDecoderByProbing(file.get());
            ASSERT_NE(decoder, nullptr);
            // The probed decoder comes back bound to the same stream and not yet begun.
            EXPECT_EQ(decoder->GetState(), CODEC_BOUND);
            EXPECT_EQ(decoder->GetStream(), file.get());
        }
    }
    // Neither a match nor a failed probe may raise an error or a warning.
    EXPECT_EQ(ReportCounter::errors + ReportCounter::warnings, 0);
    ReportCounter::Remove();
}

TEST_F(FormatCodecRegistryTest, ReadImageInfoUsesTheExtensionWhenGiven) {
    const std::vector<uint8_t> bmp = ReadFileBytes(SamplePath("bmpsuite/good/pal8.bmp"));
    IxaFilePtr file = MemFileWith(bmp);
    ImageInfo info;
    LastCodecMessage.Assign("");
    // With an extension given, only that codec is tried: a BMP read as tga fails with "Unknown
    // image type", while an empty extension falls back to probing.
    EXPECT_FALSE(ReadImageInfo(file.get(), info, HEADER_DESCRIPTION, "tga"));
    EXPECT_STREQ(LastCodecMessage.GetText(), "Unknown image type");
    EXPECT_EQ(file->Tell(), 0);
    ASSERT_TRUE(ReadImageInfo(file.get(), info, HEADER_DESCRIPTION, ""));
    EXPECT_EQ(info.GetWidth(), 127u);
    EXPECT_EQ(info.GetPixelFormat(), PF_PALETTE_8);
    EXPECT_EQ(file->Tell(), 0);
    EXPECT_FALSE(ReadImageInfo(file.get(), info, HEADER_DESCRIPTION, "unknown"));
    // An unknown extension fails, and so does ixaimage, even on a valid BMP.
    EXPECT_FALSE(ReadImageInfo(file.get(), info, HEADER_DESCRIPTION, "ixaimage"));
}

// Any listed extension selects the encoder regardless of case; GIF has no encoder.
TEST_F(FormatCodecRegistryTest, EncodersComeFromTheExtension) {
    EXPECT_NE(CreateFormatEncoder("BMP"), nullptr);
    EXPECT_NE(CreateFormatEncoder("icb"), nullptr);
    EXPECT_EQ(CreateFormatEncoder("gif"), nullptr);
    EXPECT_EQ(CreateFormatEncoder("zzz"), nullptr);
}

// The internal format accepts a 70000-pixel-wide gray image, chooses BGR, and takes lines without
// buffers, so the whole Begin, WriteLine and End run succeeds.
TEST_F(FormatCodecRegistryTest, ThePseudoFormatWritesNothing) {
    std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder("ixaimage");
    ASSERT_NE(encoder, nullptr);
    ImageInfo info;
    info.Set(70000, 2, PF_GRAY_8, 72, 72);
    IxaFilePtr file = CreateMemFile();
    ASSERT_TRUE(encoder->Begin(file.release(), info));
    EXPECT_EQ(encoder->GetChosenFormat(), PF_BGR_24);
    ImageLine line(70000, PF_BGR_24, nullptr, nullptr);
    EXPECT_TRUE(encoder->WriteLine(line));
    EXPECT_TRUE(encoder->WriteLine(line));
    EXPECT_TRUE(encoder->End());
}

// With the fixture's full list, TIFF, PNG and JPEG can write as well, so the save filter and
// encoder indexes 0 to 4 follow registration order.
TEST_F(FormatCodecRegistryTest, EveryWriterInRegistrationOrder) {
    const std::string tif = "TIFF - Tagged Image File Format (*.tif;*.tiff)|*.tif;*.tiff;*.tif";
    const std::string png = "PNG - Portable Network Graphics (*.png;*.ping)|*.png;*.ping;*.png";
    const std::string jpg =
        "JPEG - JFIF Compliant "
        "(*.jpg;*.jpeg;*.jpe;*.jfif;*.jif)|*.jpg;*.jpeg;*.jpe;*.jfif;*.jif;*.jpg";
    const std::string bmp = "BMP - Windows Bitmap (*.bmp;*.dib)|*.bmp;*.dib;*.bmp";
    const std::string tga = "TGA - Truevision Targa (*.tga;*.targa;*.tpic;*.vda;*.icb;*.vst)|"
                            "*.tga;*.targa;*.tpic;*.vda;*.icb;*.vst;*.tga";
    EXPECT_EQ(Text(BuildSaveFileFilter()), tif + "|" + png + "|" + jpg + "|" + bmp + "|" + tga);

    const char* const writers[] = {"tif", "png", "jpg", "bmp", "tga"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Text(GetEncoderExtension(i)), writers[i]) << i;
    }
    // IxaImage is the sixth encoder, at index 5, so index 6 lies past the end.
    EXPECT_EQ(Text(GetEncoderExtension(6)), "");
    // jpeg is JPEG's second extension, yet it finds index 2, which is JPEG's place among the
    // encoders.
    EXPECT_EQ(FindEncoderIndex("jpeg"), 2);
    EXPECT_EQ(FindEncoderIndex("gif"), -1);
    EXPECT_EQ(Text(FindFormatCodecByExtension("JPG")->GetDescription()), "JPEG - JFIF Compliant");
    EXPECT_EQ(FindFormatCodecByExtension("xyz"), nullptr);

    const struct {
        const char* extension;
        bool large;
    } cases[] = {{"tif", true},  {"png", true},  {"bmp", true},
                 {"jpg", false}, {"tga", false}, {"gif", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatSupportsLargeImages(c.extension), c.large) << c.extension;
    }
}

// A given extension picks the codec without probing, so a PNG named jpg fails, while an empty
// extension probes and reads its 128 x 128 header.
TEST_F(FormatCodecRegistryTest, APngNamedJpgIsReadOnlyByProbing) {
    IxaFilePtr file = MemFileWith(ReadFileBytes(SamplePath("hopper.png")));
    ImageInfo info;
    EXPECT_FALSE(ReadImageInfo(file.get(), info, HEADER_DESCRIPTION, "jpg"));
    ASSERT_TRUE(ReadImageInfo(file.get(), info, HEADER_DESCRIPTION, ""));
    EXPECT_EQ(info.GetWidth(), 128u);
    EXPECT_EQ(info.GetHeight(), 128u);
}

// Unregistering destroys the codecs newest first and empties the registry; two numbered codecs
// record the order in which they are destroyed.
TEST(FormatCodecRegistryOrderTest, UnregisteringDeletesTheLastFirst) {
    // A local class cannot use the test's automatic variables, so the destructor reaches the list
    // through this static pointer.
    static std::vector<int>* order = nullptr;
    std::vector<int> deleted;
    order = &deleted;
    struct NumberedCodec : public GifCodec {
        explicit NumberedCodec(int n) : number(n) {}
        ~NumberedCodec() override { order->push_back(number); }
        int number;
    };
    RegisterFormatCodec(
        []() -> std::unique_ptr<FormatCodec> { return std::make_unique<NumberedCodec>(1); });
    RegisterFormatCodec(
        []() -> std::unique_ptr<FormatCodec> { return std::make_unique<NumberedCodec>(2); });
    UnregisterFormatCodecs();
    EXPECT_EQ(deleted, (std::vector<int>{2, 1}));
    EXPECT_EQ(FormatCodecRegistry.GetCount(), 0);
}

} // namespace
