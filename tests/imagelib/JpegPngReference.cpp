/*
 * This file writes and reads JPEG and PNG files in memory with libjpeg and libpng directly, so the
 * codec tests get reference files and a view of a file's contents that does not go through the
 * program's codecs. Fatal library errors reach callbacks that throw std::runtime_error. The four
 * JPEG and PNG read and write functions catch it, destroy the library structs, and report failure
 * as an empty vector or false. Warnings are silenced. PNG I/O runs through a PngBuffer handed to
 * the read and write callbacks. AddExif edits metadata through Exiv2, and PatternBytes supplies
 * repeatable data.
 */
#include "JpegPngReference.h"

#include "imagelib/codecs/Exiv2Api.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2's AutoPtr is std::auto_ptr

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>

namespace reference {

namespace {

// libjpeg calls error_exit on a fatal error and requires that it not return. Throwing here unwinds
// out of the library call into the caller's catch. The message is formatted first, into a buffer
// of the library's maximum message length.
[[noreturn]] void JpegFail(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    throw std::runtime_error(text);
}

// This replaces output_message, so libjpeg's warnings and trace messages print nothing.
void JpegQuiet(j_common_ptr) {}

// libpng's error function must not return either. Throwing ends the current png_* call, just as
// JpegFail does for libjpeg.
[[noreturn]] void PngFail(png_structp, png_const_charp text) {
    throw std::runtime_error(text);
}

void PngQuiet(png_structp, png_const_charp) {}

// Reads use in and position, and writes use out. One struct serves as libpng's io pointer in both
// directions.
struct PngBuffer {
    const std::vector<uint8_t>* in = nullptr;
    size_t position = 0;
    std::vector<uint8_t> out;
};

// Every block libpng writes is appended to out. PngFlushNothing has nothing to do because out
// lives in memory.
void PngWriteToBuffer(png_structp png, png_bytep data, size_t length) {
    auto* buffer = static_cast<PngBuffer*>(png_get_io_ptr(png));
    buffer->out.insert(buffer->out.end(), data, data + length);
}

void PngFlushNothing(png_structp) {}

void PngReadFromBuffer(png_structp png, png_bytep data, size_t length) {
    auto* buffer = static_cast<PngBuffer*>(png_get_io_ptr(png));
    // A read past the end calls png_error, which reaches PngFail and throws. Truncated input
    // therefore makes ReadPng return false instead of reading beyond the vector.
    if (buffer->position + length > buffer->in->size()) {
        png_error(png, "reference: out of data");
    }
    std::memcpy(data, buffer->in->data() + buffer->position, length);
    buffer->position += length;
}

uint32_t BigEndian32(const uint8_t* p) {
    // PNG stores chunk lengths big-endian. For example, the bytes 00 00 00 0D give 13.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// This walks the chunks without libpng, starting after the 8-byte signature. A chunk is a 4-byte
// length, a 4-byte type, its data and a 4-byte CRC, hence the step of 12 + length. Any chunk whose
// 8-byte header is present is listed, even when its data is cut off. In the first IDAT, byte at +
// 9 is the second zlib header byte (FLG), and its top two bits are FLEVEL. For example, a zlib
// header 78 DA gives 0xDA >> 6 = 3.
void ListChunks(const std::vector<uint8_t>& bytes, PngContent& content) {
    size_t at = 8;
    bool firstIdat = true;
    while (at + 8 <= bytes.size()) {
        const uint32_t length = BigEndian32(&bytes[at]);
        const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        content.chunks.push_back(type);
        if (type == "IDAT" && firstIdat && length >= 2 && at + 10 <= bytes.size()) {
            content.zlibLevelField = bytes[at + 9] >> 6;
            firstIdat = false;
        }
        at += 12 + static_cast<size_t>(length);
    }
}

// These are samples per pixel. Gray and palette images fall to the default of 1.
int ChannelsOf(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

} // namespace

// A 32-bit linear congruential generator produces the bytes. Its start state is derived from seed,
// and each byte is bits 16 to 23 of the next state. Unsigned arithmetic wraps modulo 2^32, so the
// same count and seed always give the same bytes.
std::vector<uint8_t> PatternBytes(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

// The order of calls matters. in_color_space must be set before jpeg_set_defaults, which reads it.
// Markers can only be written after jpeg_start_compress and before the first scanline, which
// places them after any JFIF APP0. jpeg_mem_dest allocates memory, which is freed after the struct
// is destroyed whether or not compression succeeded. On any library error the result is empty.
std::vector<uint8_t> WriteJpeg(const JpegLayout& layout) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = JpegFail;
    errors.output_message = JpegQuiet;
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> result;
    try {
        jpeg_mem_dest(&info, &memory, &size);
        info.image_width = static_cast<JDIMENSION>(layout.width);
        info.image_height = static_cast<JDIMENSION>(layout.height);
        info.input_components = layout.components;
        info.in_color_space = static_cast<J_COLOR_SPACE>(layout.colorSpace);
        jpeg_set_defaults(&info);
        // jpeg_set_colorspace is called explicitly for JCS_UNKNOWN, so the components are written
        // as given. write_JFIF_header is set after it from the layout.
        if (layout.colorSpace == JCS_UNKNOWN) {
            jpeg_set_colorspace(&info, JCS_UNKNOWN);
        }
        info.write_JFIF_header = layout.jfif ? TRUE : FALSE;
        info.density_unit = static_cast<UINT8>(layout.densityUnit);
        info.X_density = static_cast<UINT16>(layout.densityX);
        info.Y_density = static_cast<UINT16>(layout.densityY);
        // TRUE forces baseline-compatible quantization tables, with every entry limited to 1..255.
        jpeg_set_quality(&info, layout.quality, TRUE);
        if (layout.progressive) {
            jpeg_simple_progression(&info);
        }
        jpeg_start_compress(&info, TRUE);
        for (const Marker& marker : layout.markers) {
            jpeg_write_marker(&info, marker.code, marker.data.data(),
                              static_cast<unsigned>(marker.data.size()));
        }
        // When pixels is empty, a gradient is made in which each byte is its index times 7, kept
        // to the low 8 bits. For example, byte 37 is 259 & 0xFF = 3.
        const size_t rowBytes = static_cast<size_t>(layout.width) * layout.components;
        // The pixels are copied because layout is const, and the copy may be filled in and handed
        // to libjpeg through a non-const JSAMPROW.
        std::vector<uint8_t> pixels = layout.pixels;
        if (pixels.empty()) {
            pixels.resize(rowBytes * layout.height);
            for (size_t i = 0; i < pixels.size(); ++i) {
                pixels[i] = static_cast<uint8_t>((i * 7) & 0xFF);
            }
        }
        for (int y = 0; y < layout.height; ++y) {
            JSAMPROW row = &pixels[rowBytes * y];
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        result.assign(memory, memory + size);
    } catch (const std::exception&) {
        result.clear();
    }
    jpeg_destroy_compress(&info);
    std::free(memory);
    return result;
}

// jpeg_save_markers must be called before jpeg_read_header so that APP0 to APP15 and COM are kept,
// each up to 0xFFFF bytes, more than any segment carries. They come back in file order through
// marker_list. firstLuminanceQuant is the first entry of quantization table 0, or 0 when there is
// none. After an error, false is returned and content keeps whatever was already filled.
bool ReadJpeg(const std::vector<uint8_t>& bytes, JpegContent& content) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = JpegFail;
    errors.output_message = JpegQuiet;
    jpeg_create_decompress(&info);
    bool ok = true;
    try {
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        for (int n = 0; n < 16; ++n) {
            jpeg_save_markers(&info, JPEG_APP0 + n, 0xFFFF);
        }
        jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
        jpeg_read_header(&info, TRUE);
        content.jfif = info.saw_JFIF_marker != 0;
        content.adobe = info.saw_Adobe_marker != 0;
        content.densityUnit = info.density_unit;
        content.densityX = info.X_density;
        content.densityY = info.Y_density;
        content.firstLuminanceQuant =
            info.quant_tbl_ptrs[0] != nullptr ? info.quant_tbl_ptrs[0]->quantval[0] : 0;
        for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
            content.markers.push_back({m->marker, {m->data, m->data + m->data_length}});
        }
        jpeg_start_decompress(&info);
        content.width = static_cast<int>(info.output_width);
        content.height = static_cast<int>(info.output_height);
        content.components = info.output_components;
        const size_t rowBytes = static_cast<size_t>(content.width) * content.components;
        content.pixels.assign(rowBytes * content.height, 0);
        // output_scanline advances with each row read, so it doubles as the row index into pixels.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = &content.pixels[rowBytes * info.output_scanline];
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    } catch (const std::exception&) {
        ok = false;
    }
    jpeg_destroy_decompress(&info);
    return ok;
}

// Exif already in the file is kept, and each entry sets or overwrites its key. writeMetadata
// rewrites the file inside Exiv2's in-memory io, and the whole result is returned.
std::vector<uint8_t> AddExif(const std::vector<uint8_t>& jpeg,
                             const std::vector<std::pair<std::string, std::string>>& entries) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(jpeg.data(), jpeg.size());
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    for (const auto& entry : entries) {
        exif[entry.first] = entry.second;
    }
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    // The io is rewound so that read returns the file from its first byte.
    io.seek(0, Exiv2::BasicIo::beg);
    Exiv2::DataBuf data = io.read(static_cast<long>(io.size()));
    return std::vector<uint8_t>(data.pData_, data.pData_ + data.size_);
}

// Bits per row are rounded up to whole bytes. Four RGB pixels at 8 bits are 96 bits, which gives
// 12 bytes. Five gray pixels at 1 bit are 5 bits, which gives (5 + 7) / 8 = 1 byte.
size_t PngRowBytes(const PngLayout& layout) {
    return (static_cast<size_t>(layout.width) * ChannelsOf(layout.colorType) * layout.bitDepth +
            7) /
           8;
}

// png_set_user_limits raises the width and height limits to the format's maximum, so large test
// sizes are not refused by libpng's defaults. png_write_image runs the Adam7 passes itself when
// interlacing is set. On any library error the returned vector is empty.
std::vector<uint8_t> WritePng(const PngLayout& layout) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
    png_infop info = png_create_info_struct(png);
    PngBuffer buffer;
    try {
        png_set_write_fn(png, &buffer, PngWriteToBuffer, PngFlushNothing);
        png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                     layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> palette;
        // Palette bytes are taken three at a time, and a trailing incomplete group is dropped.
        for (size_t i = 0; i + 2 < layout.palette.size(); i += 3) {
            palette.push_back({layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
        }
        if (!palette.empty()) {
            png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        }
        if (!layout.transparency.empty()) {
            png_set_tRNS(png, info, layout.transparency.data(),
                         static_cast<int>(layout.transparency.size()), nullptr);
        }
        if (layout.physical) {
            png_set_pHYs(png, info, layout.physX, layout.physY, layout.physUnit);
        }
        if (!layout.icc.empty()) {
            png_set_iCCP(png, info, layout.iccName.c_str(), 0, layout.icc.data(),
                         static_cast<png_uint_32>(layout.icc.size()));
        }
        png_write_info(png, info);
        const size_t rowBytes = PngRowBytes(layout);
        std::vector<png_bytep> rows(layout.height);
        std::vector<uint8_t> pixels = layout.rows;
        // The rows are resized to exactly height rows, so missing data becomes zero bytes and
        // extra data is ignored.
        pixels.resize(rowBytes * layout.height);
        for (uint32_t y = 0; y < layout.height; ++y) {
            rows[y] = &pixels[rowBytes * y];
        }
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
    } catch (const std::exception&) {
        buffer.out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return buffer.out;
}

// The header fields, pHYs and iCCP are read before any transform. png_set_interlace_handling must
// come before png_read_update_info, so that png_read_image delivers whole deinterlaced rows of the
// updated rowbytes. No other transform is set, so the rows keep the file's layout.
bool ReadPng(const std::vector<uint8_t>& bytes, PngContent& content) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
    png_infop info = png_create_info_struct(png);
    PngBuffer buffer;
    buffer.in = &bytes;
    bool ok = true;
    try {
        png_set_read_fn(png, &buffer, PngReadFromBuffer);
        png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_read_info(png, info);
        content.width = png_get_image_width(png, info);
        content.height = png_get_image_height(png, info);
        content.colorType = png_get_color_type(png, info);
        content.bitDepth = png_get_bit_depth(png, info);
        content.interlace = png_get_interlace_type(png, info);
        png_uint_32 x = 0;
        png_uint_32 y = 0;
        int unit = 0;
        if (png_get_pHYs(png, info, &x, &y, &unit) != 0) {
            content.physical = true;
            content.physX = x;
            content.physY = y;
            content.physUnit = unit;
        }
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        if (png_get_iCCP(png, info, &name, &compression, &profile, &length) != 0) {
            content.hasIcc = true;
            // The name and profile are copied into content because they point into libpng's info,
            // which is freed below.
            content.iccName = name;
            content.icc.assign(profile, profile + length);
        }
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        content.rows.assign(rowBytes * content.height, 0);
        std::vector<png_bytep> rows(content.height);
        for (uint32_t r = 0; r < content.height; ++r) {
            rows[r] = &content.rows[rowBytes * r];
        }
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
    } catch (const std::exception&) {
        ok = false;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // ListChunks runs even after a failed read, so a damaged file still shows which chunk headers
    // it holds.
    ListChunks(bytes, content);
    return ok;
}

// A missing or unreadable sample gives empty bytes, ReadJpeg then fails, and the function returns
// an empty vector. Only the first APP2 marker carrying the ICC signature is used.
std::vector<uint8_t> SampleRgbProfile() {
    std::ifstream in(std::string(AMP_SAMPLES_DIR) + "/xmp_test.jpg", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    JpegContent content;
    if (!ReadJpeg(bytes, content)) {
        return {};
    }
    for (const Marker& marker : content.markers) {
        // A size above 14 requires at least one byte of profile after the piece header. The
        // 12-byte compare includes the signature's zero byte.
        if (marker.code == JPEG_APP0 + 2 && marker.data.size() > 14 &&
            std::memcmp(marker.data.data(), "ICC_PROFILE", 12) == 0) {
            return std::vector<uint8_t>(marker.data.begin() + 14, marker.data.end());
        }
    }
    return {};
}

} // namespace reference
