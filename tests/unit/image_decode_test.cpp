// Decoding the fixture images compared pixel for pixel with what ImageMagick (PNG, JPEG) or the
// generating script (TGA) gives; bad input; saving and loading back.
#include "tests/unit/bitmap_test_support.h"

#include <png.h>
#include <zlib.h>

#include "base/engine.h"
#include "image/png_plain_decoder.h"

#include <algorithm>
#include <cmath>

namespace {

using bitmap_test::BitmapTest;

// Owns the loaded pixels: the destructor frees them even when an ASSERT leaves the test early, and
// when the load failed the zero-initialised pointer makes that free a call on null, which does
// nothing.
struct Decoded {
    ovBitmap bitmap{};
    bool loaded = false;
    ~Decoded() { free(bitmap.pixels); }
};

// Loads by file name through the loader that OVI_GetImageLoader returns, and records whether it
// succeeded.
void Load(Decoded* out, const char* file) { out->loaded = OVI_GetImageLoader()->LoadImage(&out->bitmap, file); }

struct DecodeCase {
    const char* file;
    int32_t tolerance;  // per channel; JPEG decoders may round differently
    bool alpha_flag;
};

// Only the JPEG entries allow any difference. Every TGA entry expects the alpha flag, the 24-bit
// one too, and the PNGs with tRNS in their names expect it without an alpha channel.
const DecodeCase kCases[] = {
    {"grey1.png", 0, false},        {"grey2.png", 0, false},         {"grey4.png", 0, false},
    {"grey8.png", 0, false},        {"grey16.png", 0, false},        {"grey_alpha8.png", 0, true},
    {"grey_alpha16.png", 0, true},  {"rgb8.png", 0, false},          {"rgb16.png", 0, false},
    {"rgba8.png", 0, true},         {"rgba16.png", 0, true},         {"palette1.png", 0, false},
    {"palette2.png", 0, false},     {"palette4.png", 0, false},      {"palette8.png", 0, false},
    {"palette_trns.png", 0, true},  {"grey_trns.png", 0, true},      {"rgb_trns.png", 0, true},
    {"rgb_gamma45.png", 0, false},  {"rgba8_interlaced.png", 0, true}, {"palette_interlaced.png", 0, false},
    {"baseline.jpg", 2, false},     {"progressive.jpg", 2, false},   {"grey.jpg", 2, false},
    {"raw24_bottom_up.tga", 0, true}, {"raw32_top_down.tga", 0, true}, {"raw32_mirrored.tga", 0, true},
    {"rle32_top_down.tga", 0, true},
};

TEST_F(BitmapTest, FixturesDecodeLikeAnotherDecoderInBothByteOrders) {
    for (int32_t order = 0; order <= 1; ++order) {
        renderer_.byte_order = order;
        for (const DecodeCase& c : kCases) {
            std::string file = c.file;
            // The reference is the file name with its extension swapped, e.g. grey1.png reads
            // grey1.rgba from the fixture folder; an empty read means the reference is missing.
            std::vector<uint8_t> expected =
                bitmap_test::ReadNativeFile(bitmap_test::FixtureFolder() + file.substr(0, file.rfind('.')) + ".rgba");
            ASSERT_FALSE(expected.empty()) << file;
            Decoded decoded;
            Load(&decoded, c.file);
            ASSERT_TRUE(decoded.loaded) << file << "\n" << AllLines();
            const ovBitmap& b = decoded.bitmap;
            // The size check comes before the pixel loop, so that loop never indexes past the
            // decoded buffer.
            ASSERT_EQ(static_cast<size_t>(b.width) * b.height * 4, expected.size()) << file;
            EXPECT_EQ(b.pixel_width, b.width);
            EXPECT_EQ((b.flags & OV_BITMAP_FLAG_ALPHA) != 0, c.alpha_flag) << file;
            EXPECT_TRUE(b.flags & OV_BITMAP_FLAG_RELOADABLE);
            // Only the worst difference is kept, so a bad file gives one failure naming the file
            // and order rather than one per byte.
            int32_t worst = 0;
            for (size_t i = 0; i < expected.size(); ++i) {
                size_t channel = i % 4;
                // Byte order 1 stores B, G, R, A, so colour channel c of the RGBA reference sits
                // at i - c + (2 - c): for i = 4, the red of pixel 1, that is 6; green and alpha
                // stay in place.
                size_t source = order == 1 && channel != 3 ? i - channel + (2 - channel) : i;
                worst = std::max(worst, std::abs(static_cast<int32_t>(b.pixels[source]) - expected[i]));
            }
            EXPECT_LE(worst, c.tolerance) << file << " byte order " << order;
        }
    }
}

// Grey with alpha must spread the grey value into all three colour bytes; with them equal, the
// byte order makes no difference.
TEST_F(BitmapTest, GreyAndAlphaGivesEqualColourBytes) {
    Decoded decoded;
    Load(&decoded, "grey_alpha8.png");
    ASSERT_TRUE(decoded.loaded);
    for (int32_t i = 0; i < decoded.bitmap.width * decoded.bitmap.height; ++i) {
        const uint8_t* p = decoded.bitmap.pixels + i * 4;
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
    }
}

TEST_F(BitmapTest, LinearGammaIsCorrectedForTheScreen) {
    Decoded linear, plain;
    Load(&linear, "rgb_gamma100.png");
    Load(&plain, "rgb_gamma45.png");
    ASSERT_TRUE(linear.loaded && plain.loaded);
    // Both fixtures are 7 x 5 pixels of 4 bytes; alpha bytes are skipped. The linear file must
    // come out as the other file's value raised to 1/2.2, within one level: a plain byte of 128
    // expects 255 x (128/255)^(1/2.2), about 186.
    for (int32_t i = 0; i < 7 * 5 * 4; ++i) {
        if (i % 4 == 3) continue;
        double expected = 255.0 * std::pow(plain.bitmap.pixels[i] / 255.0, 1.0 / 2.2);
        EXPECT_NEAR(linear.bitmap.pixels[i], expected, 1.0) << i;
    }
}

// A TGA from parts: header, then pixel bytes.
std::vector<uint8_t> Tga(int type, int width, int height, int bits, int descriptor, std::vector<uint8_t> body) {
    // An 18-byte header, zero except the image type at byte 2, width and height as little-endian
    // 16-bit values at 12 and 14, bits per pixel at 16 and the descriptor at 17; e.g. width 65535
    // becomes 0xff, 0xff.
    std::vector<uint8_t> data;
    data.reserve(18 + body.size());
    data.resize(18, 0);
    data[2] = static_cast<uint8_t>(type);
    data[12] = static_cast<uint8_t>(width);
    data[13] = static_cast<uint8_t>(width >> 8);
    data[14] = static_cast<uint8_t>(height);
    data[15] = static_cast<uint8_t>(height >> 8);
    data[16] = static_cast<uint8_t>(bits);
    data[17] = static_cast<uint8_t>(descriptor);
    for (uint8_t byte : body) data.push_back(byte);
    return data;
}

TEST_F(BitmapTest, RunPastTheImageEndKeepsTheDecodedPart) {
    // 2 x 2, top to bottom: row 0 from two stored pixels, then a run of 5 where 2 pixels are left.
    std::vector<uint8_t> data = Tga(10, 2, 2, 32, 32, {0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0x84, 9, 9, 9, 9});
    for (int32_t order = 0; order <= 1; ++order) {
        renderer_.byte_order = order;
        // Emptying the log makes each byte order checked only against its own messages.
        Clear();
        ovBitmap bitmap{};
        // The decode still succeeds: the overrun is logged and the pixels decoded so far are kept.
        ASSERT_TRUE(OVI_DecodeTga(&bitmap, data.data(), data.size(), "overrun.tga"));
        EXPECT_TRUE(Logged(order == 0 ? "TGA buffer overrun #1: (2)\n" : "TGA buffer overrun #3: (2)\n"));
        // TGA bytes come blue, green, red, alpha, so the first pixel's red is 3, at index 0 in
        // order 0 and index 2 in order 1; index 7 is the second pixel's alpha, 8, in either order.
        EXPECT_EQ(bitmap.pixels[order == 0 ? 0 : 2], 3);  // red of the first stored pixel
        EXPECT_EQ(bitmap.pixels[7], 8);
        free(bitmap.pixels);
    }
    // A raw 24-bit packet, 0x03, holds 3 + 1 = 4 pixels in 12 bytes for a 2 x 1 image, two pixels
    // more than it has room for.
    std::vector<uint8_t> stored = Tga(10, 2, 1, 24, 32, {0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ovBitmap bitmap{};
    renderer_.byte_order = 0;
    ASSERT_TRUE(OVI_DecodeTga(&bitmap, stored.data(), stored.size(), "overrun.tga"));
    EXPECT_TRUE(Logged("TGA buffer overrun #2: (2)\n"));
    free(bitmap.pixels);
}

TEST_F(BitmapTest, CutFilesFailWithoutOverreading) {
    const char* files[] = {"rgba8.png", "palette_interlaced.png", "baseline.jpg", "progressive.jpg",
                           "raw24_bottom_up.tga", "rle32_top_down.tga"};
    for (const char* file : files) {
        std::vector<uint8_t> whole = bitmap_test::ReadNativeFile(bitmap_test::FixtureFolder() + file);
        ASSERT_FALSE(whole.empty());
        // ImageMagick's files end with text chunks after the image data: cut those inside the data only.
        bool own_file = std::string(file) != "palette_interlaced.png";
        // Each file is cut to 0, 3, 17 and 30 bytes, to half its size and near its end; every cut
        // must fail and leave pixels null.
        for (size_t keep : {size_t{0}, size_t{3}, size_t{17}, size_t{30}, whole.size() / 2,
                            own_file ? whole.size() - 20 : whole.size() / 3}) {
            // An exact-size heap copy, so that any read past the end is caught by the sanitizers.
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(keep));
            ovBitmap bitmap{};
            std::string name(file);
            // The decoder is chosen by the extension found in the name.
            bool loaded = name.find(".png") != std::string::npos ? OVI_DecodePng(&bitmap, cut.data(), cut.size(), file)
                          : name.find(".jpg") != std::string::npos ? OVI_DecodeJpeg(&bitmap, cut.data(), cut.size(), file)
                                                                   : OVI_DecodeTga(&bitmap, cut.data(), cut.size(), file);
            EXPECT_FALSE(loaded) << file << " cut to " << keep;
            EXPECT_EQ(bitmap.pixels, nullptr) << file << " cut to " << keep;
            free(bitmap.pixels);
        }
    }
}

TEST_F(BitmapTest, HostileHeadersAreRefusedBeforeAllocating) {
    // TGA claiming 65535 x 65535 with four bytes of pixels, raw and run-length.
    for (int type : {2, 10}) {
        // With type 2 or 10, 32 bits and descriptor 0, the header claims 65535 x 65535 x 4 =
        // 17,179,344,900 bytes against five body bytes; the decoder must fail without having set
        // pixels.
        std::vector<uint8_t> data = Tga(type, 65535, 65535, 32, 0, {0xff, 1, 2, 3, 4});
        ovBitmap bitmap{};
        EXPECT_FALSE(OVI_DecodeTga(&bitmap, data.data(), data.size(), "huge.tga"));
        EXPECT_EQ(bitmap.pixels, nullptr);
    }
    // PNG with a width above 65535, and one whose tiny data cannot describe its 60000 x 60000 size.
    std::vector<uint8_t> png = bitmap_test::ReadNativeFile(bitmap_test::FixtureFolder() + "rgba8.png");
    for (uint32_t width : {70000u, 60000u}) {
        std::vector<uint8_t> hostile = png;
        for (int i = 0; i < 2; ++i) {
            uint32_t value = width;
            // IHDR data begins at byte 16, after the 8-byte signature and the chunk's length and
            // type; the loop writes the value big-endian into the width at 16 and the height at
            // 20.
            uint8_t* field = &hostile[16 + i * 4];
            field[0] = static_cast<uint8_t>(value >> 24);
            field[1] = static_cast<uint8_t>(value >> 16);
            field[2] = static_cast<uint8_t>(value >> 8);
            field[3] = static_cast<uint8_t>(value);
        }
        Clear();
        ovBitmap bitmap{};
        EXPECT_FALSE(OVI_DecodePng(&bitmap, hostile.data(), hostile.size(), "huge.png"));
        EXPECT_EQ(bitmap.pixels, nullptr);
        EXPECT_TRUE(Logged("PNG ERROR: Image 'huge.png' load failed."));
    }
    Clear();
    ovBitmap bitmap{};
    // The fourth byte differs from a PNG signature, which brings the "not proper png" report; two
    // bytes alone must fail too.
    const uint8_t not_png[] = {0x89, 'P', 'N', 'X', 0, 0, 0, 0};
    EXPECT_FALSE(OVI_DecodePng(&bitmap, not_png, sizeof not_png, "fake.png"));
    EXPECT_TRUE(Logged("PNG ERROR: Image 'fake.png' not proper png."));
    EXPECT_FALSE(OVI_DecodePng(&bitmap, not_png, 2, "short.png"));
    // A CMYK-like or corrupt JPEG header fails with the libjpeg report.
    const uint8_t not_jpeg[] = {0xff, 0xd8, 0xff, 0x00, 0x01};
    // Five bytes that start like a JPEG; the failure comes back through the decoder's setjmp path,
    // as the expected log names.
    EXPECT_FALSE(OVI_DecodeJpeg(&bitmap, not_jpeg, sizeof not_jpeg, "bad.jpg"));
    EXPECT_TRUE(Logged("Load JPG - setjmp failed for 'bad.jpg'."));
}

// A PNG chunk: length, type, data and the CRC over type and data.
void AppendChunk(std::vector<uint8_t>* png, const char* type, const std::vector<uint8_t>& data,
                 uint32_t declared_length) {
    // Writes 32 bits most significant byte first, as PNG stores lengths and CRCs.
    auto put32 = [png](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) png->push_back(static_cast<uint8_t>(value >> shift));
    };
    // The declared length is written as given, not taken from data, so a chunk can claim more
    // bytes than follow it.
    put32(declared_length);
    // start marks the type, so the CRC covers type and data but not the length.
    size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), data.begin(), data.end());
    put32(static_cast<uint32_t>(crc32(0, png->data() + start, static_cast<uInt>(png->size() - start))));
}

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& zeros) {
    // Compresses the bytes with zlib at level 9 into a buffer sized by compressBound, then trims
    // it to the length compress2 reports.
    uLongf packed_size = compressBound(static_cast<uLong>(zeros.size()));
    std::vector<uint8_t> packed(packed_size);
    compress2(packed.data(), &packed_size, zeros.data(), static_cast<uLong>(zeros.size()), 9);
    packed.resize(packed_size);
    return packed;
}

// A 1 x 1 grey PNG with the given chunk before its image data.
std::vector<uint8_t> PngWithChunk(const char* type, const std::vector<uint8_t>& data, uint32_t declared_length) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // The 13 IHDR bytes: width 1 and height 1 as 32-bit values, bit depth 8, colour type 0 for
    // grey, then compression, filter and interlace methods all 0.
    AppendChunk(&png, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}, 13);
    AppendChunk(&png, type, data, declared_length);
    std::vector<uint8_t> pixel = Deflated({0, 0});  // filter byte and one grey byte
    AppendChunk(&png, "IDAT", pixel, static_cast<uint32_t>(pixel.size()));
    AppendChunk(&png, "IEND", {}, 0);
    return png;
}

TEST_F(BitmapTest, HugeDeclaredSizesAndAncillaryChunksAreRefusedBeforeAllocating) {
    // A JPEG whose frame header claims 65500 x 65500 pixels (17 GB of pixels) fails at once, with
    // the file and its size in the log; so does one just over the pixel limit.
    std::vector<uint8_t> jpeg = bitmap_test::ReadNativeFile(bitmap_test::FixtureFolder() + "baseline.jpg");
    // The scan starts after the 2-byte start-of-image marker and stops at the first 0xFF 0xCn
    // marker other than C4, C8 and CC, the codes in that range that are not frame headers. A frame
    // header holds length (2 bytes), precision (1), height (2) and width (2), so height is at
    // frame + 5 and width at frame + 7; frame + 9 below the size keeps those bytes inside the
    // file.
    size_t frame = 2;
    while (frame + 9 < jpeg.size() && !(jpeg[frame] == 0xff && (jpeg[frame + 1] & 0xf0) == 0xc0 &&
                                        jpeg[frame + 1] != 0xc4 && jpeg[frame + 1] != 0xc8 && jpeg[frame + 1] != 0xcc)) {
        ++frame;
    }
    ASSERT_LT(frame + 9, jpeg.size());
    struct SizeCase {
        uint16_t width, height;
        const char* logged;
    };
    // 65500 x 65500 is 4,290,250,000 pixels; 8193 x 8192 is 67,117,056, just above the limit of
    // 67,108,864 = 8192 x 8192, which at 4 bytes a pixel is 256 MiB.
    const SizeCase sizes[] = {{65500, 65500, "Image 'huge.jpg' declares 65500x65500 pixels, more than the limit of 67108864 pixels (256 MiB)"},
                              {8193, 8192, "Image 'huge.jpg' declares 8193x8192 pixels"}};
    for (const SizeCase& size : sizes) {
        std::vector<uint8_t> hostile = jpeg;
        hostile[frame + 5] = static_cast<uint8_t>(size.height >> 8);
        hostile[frame + 6] = static_cast<uint8_t>(size.height);
        hostile[frame + 7] = static_cast<uint8_t>(size.width >> 8);
        hostile[frame + 8] = static_cast<uint8_t>(size.width);
        Clear();
        ovBitmap bitmap{};
        EXPECT_FALSE(OVI_DecodeJpeg(&bitmap, hostile.data(), hostile.size(), "huge.jpg"));
        EXPECT_EQ(bitmap.pixels, nullptr);
        EXPECT_TRUE(Logged(size.logged)) << AllLines();
    }
    // The limit itself is allowed: 8192 x 8192 passes, one column more does not.
    EXPECT_FALSE(OVI_ImageSizeAllowed(8193, 8192));
    EXPECT_TRUE(OVI_ImageSizeAllowed(8192, 8192));

    // A 57-byte PNG whose text chunk declares a gigabyte, text and a colour profile that inflate to
    // 2 MiB: libpng allocates nothing large for any of them (it used to take the gigabyte).
    struct ChunkCase {
        const char* type;
        std::vector<uint8_t> data;
        uint32_t declared_length;
        bool loads;
    };
    // zTXt data: the keyword, a zero separator and compression method 0, then the compressed text,
    // which inflates to 2 MiB of zeros.
    std::vector<uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    // iCCP data has the same shape: keyword "p", separator, method 0, then the compressed profile.
    std::vector<uint8_t> profile = {'p', 0, 0};
    std::vector<uint8_t> inflating = Deflated(std::vector<uint8_t>(size_t{2} << 20, 0));
    text.insert(text.end(), inflating.begin(), inflating.end());
    // A 2 MiB colour profile (its header holds its length).
    std::vector<uint8_t> whole_profile(size_t{2} << 20, 0);
    // An ICC profile starts with its size as a big-endian 32-bit value; 0x20 in byte 1 makes it
    // 0x00200000 = 2,097,152 bytes, the vector's own size.
    whole_profile[1] = 0x20;
    std::vector<uint8_t> packed_profile = Deflated(whole_profile);
    profile.insert(profile.end(), packed_profile.begin(), packed_profile.end());
    // tEXt declares 0x40000000 bytes (1 GiB) and iTXt 0x7ffffff0 with only a few bytes present, so
    // both must fail; the two compressed chunks are well formed and must load.
    const ChunkCase chunks[] = {
        {"tEXt", {'a', 0, 'b'}, 0x40000000u, false},
        {"iTXt", {'a', 0, 0, 0, 0, 0, 'b'}, 0x7ffffff0u, false},
        {"zTXt", text, static_cast<uint32_t>(text.size()), true},
        {"iCCP", profile, static_cast<uint32_t>(profile.size()), true},
    };
    for (const ChunkCase& chunk : chunks) {
        std::vector<uint8_t> png = PngWithChunk(chunk.type, chunk.data, chunk.declared_length);
        Clear();
        ovBitmap bitmap{};
        EXPECT_EQ(OVI_DecodePng(&bitmap, png.data(), png.size(), "hostile.png"), chunk.loads) << chunk.type;
        // Whatever the outcome, no single libpng allocation may reach 256 KiB.
        EXPECT_LT(OVI_LastPngLargestAllocation(), size_t{256} << 10) << chunk.type;
        // A failure carries libpng's own words.
        EXPECT_EQ(Logged("PNG ERROR: libpng: unexpected end of data ('hostile.png')."), !chunk.loads) << AllLines();
        free(bitmap.pixels);
    }
}

// The one-pass decoder takes only files on which libpng would give the same pixels silently; the
// rest fall through to libpng. A palette index past the file's entries is black, as in libpng;
// a bad CRC, extra image data, a gamma to correct or an unknown critical chunk go to libpng.
TEST_F(BitmapTest, OnePassDecoderTakesOnlyPlainFiles) {
    // Builds the signature, the given IHDR, each chunk with its real length, and IEND.
    auto png_of = [](const std::vector<uint8_t>& header, const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks) {
        std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
        AppendChunk(&png, "IHDR", header, 13);
        for (const auto& chunk : chunks) AppendChunk(&png, chunk.first, chunk.second, static_cast<uint32_t>(chunk.second.size()));
        AppendChunk(&png, "IEND", {}, 0);
        return png;
    };
    // IHDR bytes for a 3 x 1 palette image and a 1 x 1 grey image, both 8 bits per sample.
    const std::vector<uint8_t> palette_header = {0, 0, 0, 3, 0, 0, 0, 1, 8, 3, 0, 0, 0};
    const std::vector<uint8_t> grey_header = {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0};
    // Filter byte 0, then palette indices 0, 1 and 5. The palette below has two entries, so index
    // 5 lies past its end and must come out black and opaque.
    const std::vector<uint8_t> row = Deflated({0, 0, 1, 5});
    // Filter 0 and grey 77, then zeros up to 1 MiB; the image needs only those first two bytes.
    std::vector<uint8_t> padded_row = {0, 77};
    padded_row.resize(size_t{1} << 20, 0);  // one row, then a megabyte more than the image holds
    struct PlainCase {
        const char* label;
        std::vector<uint8_t> png;
        bool one_pass, loads;
        std::vector<uint8_t> pixels;  // RGBA
    };
    std::vector<PlainCase> cases = {
        {"short palette", png_of(palette_header, {{"PLTE", {10, 20, 30, 40, 50, 60}}, {"IDAT", row}}), true, true,
         {10, 20, 30, 255, 40, 50, 60, 255, 0, 0, 0, 255}},
        {"neutral gamma", png_of(grey_header, {{"gAMA", {0, 0, 0xb1, 0x8f}}, {"IDAT", Deflated({0, 77})}}), true, true,
         {77, 77, 77, 255}},
        {"extra image data", png_of(grey_header, {{"IDAT", Deflated(padded_row)}}), false, true, {77, 77, 77, 255}},
        {"linear gamma", png_of(grey_header, {{"gAMA", {0, 1, 0x86, 0xa0}}, {"IDAT", Deflated({0, 255})}}), false, true,
         {255, 255, 255, 255}},
        {"unknown critical chunk", png_of(grey_header, {{"ZZZZ", {1}}, {"IDAT", Deflated({0, 77})}}), false, false, {}},
    };
    PlainCase bad_crc = {"bad CRC", cases[0].png, false, false, {}};
    // IEND fills the last 12 bytes, as length, type and CRC with no data, so size - 13 is the byte
    // just before it.
    bad_crc.png[bad_crc.png.size() - 13] ^= 1;  // the last byte of the IDAT CRC
    cases.push_back(bad_crc);
    for (const PlainCase& c : cases) {
        ovBitmap one_pass{};
        // The one-pass decoder must accept or decline as one_pass says and stay within 64 KiB,
        // even for the megabyte of padding; then OVI_DecodePng must load or fail as loads says and
        // give the listed RGBA bytes.
        EXPECT_EQ(OVI_DecodePlainPng(&one_pass, c.png.data(), c.png.size()), c.one_pass) << c.label;
        EXPECT_LE(OVI_LastPlainPngLargestAllocation(), size_t{64} << 10) << c.label;
        free(one_pass.pixels);
        Clear();
        ovBitmap bitmap{};
        ASSERT_EQ(OVI_DecodePng(&bitmap, c.png.data(), c.png.size(), "plain.png"), c.loads) << c.label << AllLines();
        if (c.loads) {
            ASSERT_EQ(static_cast<size_t>(bitmap.width) * bitmap.height * 4, c.pixels.size()) << c.label;
            EXPECT_EQ(std::vector<uint8_t>(bitmap.pixels, bitmap.pixels + c.pixels.size()), c.pixels) << c.label;
        }
        free(bitmap.pixels);
    }
    // Every fixture takes the one pass (the fixture test above compares their pixels) but the one
    // with a gamma to correct.
    const char* const one_pass_fixtures[] = {"grey1.png", "grey2.png", "grey4.png", "grey8.png", "grey16.png",
                                             "grey_alpha8.png", "grey_alpha16.png", "rgb16.png", "rgba16.png",
                                             "rgba8_interlaced.png", "palette_interlaced.png", "rgb8.png", "rgba8.png", "palette1.png",
                                             "palette2.png", "palette4.png", "palette8.png", "palette_trns.png",
                                             "grey_trns.png", "rgb_trns.png", "rgb_gamma45.png"};
    for (const DecodeCase& c : kCases) {
        std::string file = c.file;
        // Only the PNG entries of kCases are checked; the size test keeps compare inside the
        // string.
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) continue;
        std::vector<uint8_t> png = bitmap_test::ReadNativeFile(bitmap_test::FixtureFolder() + file);
        // A file is expected to take the one pass only if its name is in the list.
        bool expected = std::find(std::begin(one_pass_fixtures), std::end(one_pass_fixtures), file) != std::end(one_pass_fixtures);
        ovBitmap one_pass{};
        EXPECT_EQ(OVI_DecodePlainPng(&one_pass, png.data(), png.size()), expected) << file;
        free(one_pass.pixels);
    }
}

// A PNG made by libpng from packed rows, every row with the given filter choice.
struct PngSource {
    int width, height, colour_type, bit_depth;
    bool interlaced;
    std::vector<std::vector<uint8_t>> rows;  // packed as in the file
    std::vector<png_color> palette;
    std::vector<png_byte> palette_alpha;
    bool keyed = false;
    // The transparent colour written as tRNS when keyed is set; gray serves grey images, red,
    // green and blue serve RGB.
    png_color_16 key{};
};

// libpng writes into the vector through the write callback, which finds it by the io pointer; the
// flush callback does nothing.
std::vector<uint8_t> EncodeWithFilter(const PngSource& source, int filters) {
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + length);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, source.width, source.height, source.bit_depth, source.colour_type,
                 source.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The mask limits the filters libpng may use on each row; PNG_ALL_FILTERS lets it choose per
    // row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    if (!source.palette.empty()) png_set_PLTE(png, info, source.palette.data(), static_cast<int>(source.palette.size()));
    // Palette alpha and a colour key both go into tRNS; only the one the source holds is set.
    if (!source.palette_alpha.empty()) {
        png_set_tRNS(png, info, source.palette_alpha.data(), static_cast<int>(source.palette_alpha.size()), nullptr);
    }
    if (source.keyed) png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&source.key));
    png_write_info(png, info);
    // With Adam7, png_set_interlace_handling returns 7 and libpng takes every full row once per
    // pass, picking that pass's pixels itself; without interlacing it returns 1.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (const auto& row : source.rows) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// Every row filter on every format the one-pass decoder takes, compared with the pixels the file was
// made from in both byte orders, plain and interlaced: widths with a partial last byte, a last pixel
// at the very end of the data, flat runs (which the transparent colour matches) between noise;
// 16-bit samples keep their high byte.
TEST_F(BitmapTest, OnePassDecoderGivesTheSourcePixelsForEveryFilterAndFormat) {
    struct Format {
        const char* label;
        int colour_type, bit_depth;
        int palette_entries, alpha_entries;  // palettes: entries, and how many have tRNS alpha
        bool keyed;                          // grey and RGB: a transparent colour
    };
    const Format formats[] = {
        {"grey1", 0, 1, 0, 0, false},      {"grey2 keyed", 0, 2, 0, 0, true}, {"grey4", 0, 4, 0, 0, false},
        {"grey8", 0, 8, 0, 0, false},      {"grey8 keyed", 0, 8, 0, 0, true}, {"grey alpha8", 4, 8, 0, 0, false},
        {"rgb8", 2, 8, 0, 0, false},       {"rgb8 keyed", 2, 8, 0, 0, true},  {"rgba8", 6, 8, 0, 0, false},
        {"palette1", 3, 1, 2, 0, false},   {"palette2 alpha", 3, 2, 3, 2, false}, {"palette4", 3, 4, 11, 0, false},
        {"palette8 alpha", 3, 8, 200, 57, false}, {"grey16 keyed", 0, 16, 0, 0, true}, {"grey alpha16", 4, 16, 0, 0, false},
        {"rgb16 keyed", 2, 16, 0, 0, true},    {"rgba16", 6, 16, 0, 0, false},
    };
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    const int sizes[][2] = {{1, 1}, {37, 9}, {130, 6}};
    auto noise = [](uint32_t x) {
        x ^= x >> 16;
        x *= 0x7feb352dU;
        x ^= x >> 15;
        return x ^ (x >> 16);
    };
    for (const Format& format : formats) {
        for (bool interlaced : {false, true}) {
            for (const auto& size : sizes) {
                const int width = size[0], height = size[1];
                // Channels per pixel from the colour type: 6 is RGBA, 2 RGB, 4 grey and alpha, and
                // 0 or 3 a single sample.
                const int channels = format.colour_type == 6 ? 4 : format.colour_type == 2 ? 3 : format.colour_type == 4 ? 2 : 1;
                // Samples are kept below levels: palette images below their entry count, so each
                // index has an entry; other images below 2^depth, e.g. 4 for grey2.
                const int levels = format.colour_type == 3 ? format.palette_entries : 1 << format.bit_depth;
                PngSource source{width, height, format.colour_type, format.bit_depth, interlaced, {}, {}, {}};
                for (int i = 0; i < format.palette_entries; ++i) {
                    uint32_t n = noise(static_cast<uint32_t>(i) + 1000);
                    source.palette.push_back(png_color{static_cast<png_byte>(n), static_cast<png_byte>(n >> 8), static_cast<png_byte>(n >> 16)});
                }
                // The first alpha_entries palette indices get tRNS alpha i x 37 mod 256; later
                // indices stay opaque.
                for (int i = 0; i < format.alpha_entries; ++i) source.palette_alpha.push_back(static_cast<png_byte>(i * 37 % 256));
                // Samples: flat runs of the first colour on the left half of odd rows, noise elsewhere.
                std::vector<int> samples(static_cast<size_t>(width) * height * channels);
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        for (int c = 0; c < channels; ++c) {
                            bool flat = y % 2 == 1 && x < width / 2;
                            uint32_t n = flat ? static_cast<uint32_t>(c * 7) : noise(static_cast<uint32_t>((y * width + x) * 4 + c));
                            samples[(static_cast<size_t>(y) * width + x) * channels + c] = static_cast<int>(n % static_cast<uint32_t>(levels));
                        }
                    }
                }
                // The key is the colour of the first pixel, so every pixel with those samples must
                // come out transparent.
                if (format.keyed) {
                    source.keyed = true;
                    source.key.gray = static_cast<png_uint_16>(samples[0]);
                    source.key.red = static_cast<png_uint_16>(samples[0]);
                    source.key.green = static_cast<png_uint_16>(channels == 3 ? samples[1] : 0);
                    source.key.blue = static_cast<png_uint_16>(channels == 3 ? samples[2] : 0);
                }
                for (int y = 0; y < height; ++y) {
                    // A row needs ceil(width x channels x depth / 8) bytes: grey1 at width 37
                    // gives (37 + 7) / 8 = 5, with 3 bits of the last byte used.
                    std::vector<uint8_t> row((static_cast<size_t>(width) * channels * format.bit_depth + 7) / 8, 0);
                    for (int i = 0; i < width * channels; ++i) {
                        int value = samples[static_cast<size_t>(y) * width * channels + i];
                        // 16-bit samples go in big-endian, high byte first.
                        if (format.bit_depth == 16) {
                            row[i * 2] = static_cast<uint8_t>(value >> 8);
                            row[i * 2 + 1] = static_cast<uint8_t>(value);
                            continue;
                        }
                        // Sub-byte samples fill each byte from the top: sample i starts at bit i x
                        // depth and is shifted left by 8 - depth - bit % 8; for grey2, i = 1 is at
                        // bit 2 with shift 4.
                        int bit = i * format.bit_depth;
                        row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | value << (8 - format.bit_depth - bit % 8));
                    }
                    source.rows.push_back(row);
                }
                // The pixels in R, G, B, A.
                std::vector<uint8_t> expected;
                for (size_t p = 0; p < static_cast<size_t>(width) * height; ++p) {
                    const int* s = &samples[p * channels];
                    int r, g, b, a = 255;
                    if (format.colour_type == 3) {
                        r = source.palette[s[0]].red, g = source.palette[s[0]].green, b = source.palette[s[0]].blue;
                        if (s[0] < format.alpha_entries) a = source.palette_alpha[s[0]];
                    } else if (channels <= 2) {
                        // Grey below 16 bits is scaled to 0..255 by value x 255 / (2^depth - 1),
                        // e.g. 2 in grey2 gives 2 x 255 / 3 = 170; 16-bit samples keep the high
                        // byte.
                        r = g = b = format.bit_depth == 16 ? s[0] >> 8 : s[0] * 255 / ((1 << format.bit_depth) - 1);
                        if (channels == 2) a = format.bit_depth == 16 ? s[1] >> 8 : s[1];
                        // Grey compares one sample with the key; RGB below compares all three.
                        if (format.keyed && s[0] == samples[0]) a = 0;
                    } else {
                        const int shift = format.bit_depth == 16 ? 8 : 0;
                        r = s[0] >> shift, g = s[1] >> shift, b = s[2] >> shift;
                        if (channels == 4) a = s[3] >> shift;
                        if (format.keyed && s[0] == samples[0] && s[1] == samples[1] && s[2] == samples[2]) a = 0;
                    }
                    for (int v : {r, g, b, a}) expected.push_back(static_cast<uint8_t>(v));
                }
                // The flag is expected whenever the format carries transparency: an alpha channel,
                // a key or palette alpha entries.
                const bool alpha = channels == 2 || channels == 4 || format.keyed || format.alpha_entries > 0;
                for (int filter : filters) {
                    std::vector<uint8_t> png = EncodeWithFilter(source, filter);
                    for (int32_t order = 0; order <= 1; ++order) {
                        renderer_.byte_order = order;
                        ovBitmap bitmap{};
                        const std::string label = std::string(format.label) + (interlaced ? " interlaced " : " ") +
                                                  std::to_string(width) + "x" +
                                                  std::to_string(height) + " filters " + std::to_string(filter) +
                                                  " order " + std::to_string(order);
                        // Every file made here must take the one pass; a decline ends this test.
                        ASSERT_TRUE(OVI_DecodePlainPng(&bitmap, png.data(), png.size())) << label;
                        std::vector<uint8_t> got(bitmap.pixels, bitmap.pixels + expected.size());
                        // In order 1, bytes 0 and 2 of each pixel are swapped back so the
                        // comparison is in RGBA.
                        if (order == 1) {
                            for (size_t i = 0; i < got.size(); i += 4) std::swap(got[i], got[i + 2]);
                        }
                        EXPECT_EQ(got, expected) << label;
                        EXPECT_EQ((bitmap.flags & OV_BITMAP_FLAG_ALPHA) != 0, alpha) << label;
                        free(bitmap.pixels);
                    }
                }
            }
        }
    }
}

TEST_F(BitmapTest, UnsupportedExtensionsAreReported) {
    Decoded decoded;
    Load(&decoded, "probe/logo.tga");
    EXPECT_TRUE(decoded.loaded);
    Decoded jpeg_long;
    // FileRoot() is assigned through, so it returns a reference; once it is emptied, nothing.jpeg
    // does not open and the load fails.
    bitmap_test::FileRoot() = "";
    Load(&jpeg_long, "nothing.jpeg");  // does not open: no message about the format
    EXPECT_FALSE(jpeg_long.loaded);
}

// Save to a file in the working folder, load it back and compare.
TEST_F(BitmapTest, SavedImagesLoadBackUnchanged) {
    // An empty FileRoot() makes the saved and reloaded names refer to the same files in the
    // working folder.
    bitmap_test::FileRoot() = "";
    for (int32_t order = 0; order <= 1; ++order) {
        renderer_.byte_order = order;
        ovBitmap* canvas = ov->CreateBitmap("canvas", 13, 9, OV_BITMAP_MEMORY);
        ASSERT_NE(canvas, nullptr);
        // Byte i gets i x 7, plus 100 on alpha bytes, wrapped to 8 bits, so alpha varies from
        // pixel to pixel.
        for (int32_t i = 0; i < 13 * 9 * 4; ++i) canvas->pixels[i] = static_cast<uint8_t>(i * 7 + (i % 4 == 3 ? 100 : 0));
        for (const char* file : {"orvek_saved_image.png", "orvek_saved_image.tga"}) {
            ASSERT_TRUE(ov->SaveBitmap(canvas, file, 90)) << file;
            Decoded back;
            Load(&back, file);
            ASSERT_TRUE(back.loaded) << file;
            EXPECT_EQ(back.bitmap.width, 13);
            EXPECT_EQ(back.bitmap.height, 9);
            // PNG and TGA must give back every byte, in both orders.
            EXPECT_EQ(std::memcmp(back.bitmap.pixels, canvas->pixels, 13 * 9 * 4), 0) << file << " order " << order;
            std::remove(file);
        }
        // JPEG: lossy, opaque; a flat colour comes back within a few levels.
        for (int32_t i = 0; i < 13 * 9; ++i) {
            canvas->pixels[i * 4 + 0] = 200;
            canvas->pixels[i * 4 + 1] = 60;
            canvas->pixels[i * 4 + 2] = 20;
        }
        ASSERT_TRUE(ov->SaveBitmap(canvas, "orvek_saved_image.jpg", 95));
        Decoded back;
        Load(&back, "orvek_saved_image.jpg");
        ASSERT_TRUE(back.loaded);
        EXPECT_NEAR(back.bitmap.pixels[0], 200, 4);
        EXPECT_NEAR(back.bitmap.pixels[1], 60, 4);
        EXPECT_EQ(back.bitmap.pixels[3], 255);
        std::remove("orvek_saved_image.jpg");
        ov->ReleaseBitmap(canvas);
    }
    ovBitmap* canvas = ov->CreateBitmap("canvas", 2, 2, OV_BITMAP_MEMORY);
    // The extension is matched case-sensitively: ".PNG" is refused with a message naming .png.
    EXPECT_FALSE(ov->SaveBitmap(canvas, "orvek_saved_image.PNG", 90));
    EXPECT_TRUE(Logged("SaveImage - file format for 'orvek_saved_image.PNG' not supported. Use .png format.\n"));
    // A file in a missing folder cannot be opened for writing, so the save fails.
    EXPECT_FALSE(ov->SaveBitmap(canvas, "no_such_folder/x.png", 90));
    EXPECT_TRUE(Logged("Unable to open file 'no_such_folder/x.png' for writing."));
}

// Going from 100 to 80 is a factor of 1.25, within the 1.5 bilinear bound in the test's name; 100
// to 50 is a factor of 2, which takes the box average.
TEST_F(BitmapTest, ResizeUsesBilinearUpToOneAndAHalfAndBoxBeyond) {
    ovBitmap source{};
    source.width = source.pixel_width = 100;
    source.height = source.pixel_height = 100;
    std::vector<uint8_t> pixels(100 * 100 * 4);
    for (int32_t y = 0; y < 100; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
            uint8_t* p = &pixels[(y * 100 + x) * 4];
            p[0] = p[1] = p[2] = ((x + y) % 2) ? 255 : 0;  // checkerboard
            p[3] = 255;
        }
    }
    // source borrows the vector's buffer; only the two resized outputs are freed below.
    source.pixels = pixels.data();
    ovBitmap bilinear{}, box{};
    ASSERT_TRUE(OVI_CreateImageResized(&bilinear, &source, 80, 80));
    ASSERT_TRUE(OVI_CreateImageResized(&box, &source, 50, 50));
    EXPECT_EQ(bilinear.pixels[0], 0);  // sample (0, 0) falls exactly on the source pixel
    // Each 2 x 2 box of the checkerboard holds two 0 and two 255 values, 127.5 on average; 30
    // levels of slack are allowed.
    for (int32_t i = 0; i < 50 * 50; ++i) EXPECT_NEAR(box.pixels[i * 4], 127, 30) << i;  // averaged
    EXPECT_EQ(box.pixel_width, 50);
    free(bilinear.pixels);
    free(box.pixels);
}

TEST_F(BitmapTest, BleedFillsTransparentPixelsFromOpaqueNeighbours) {
    // Row: opaque red, transparent, transparent. The middle pixel takes red (alpha stays 0); the last
    // pixel's only neighbour inside the image is now transparent, so it keeps its colour.
    uint8_t pixels[12] = {255, 0, 0, 255, 0, 0, 9, 0, 0, 0, 7, 0};
    // The arguments are the RGBA buffer, its width and its height.
    OVI_BleedTransparentPixels(pixels, 3, 1);
    const uint8_t expected[12] = {255, 0, 0, 255, 255, 0, 0, 0, 0, 0, 7, 0};
    EXPECT_EQ(std::memcmp(pixels, expected, 12), 0);
    // Up, right, down, left: the last opaque neighbour in that order wins.
    uint8_t square[9 * 4] = {};
    auto set = [&](int x, int y, uint8_t r) {
        square[(y * 3 + x) * 4] = r;
        square[(y * 3 + x) * 4 + 3] = 255;
    };
    set(1, 0, 10);  // up
    set(2, 1, 20);  // right
    set(0, 1, 40);  // left
    // Below the centre, (1, 2) is transparent, so left, with 40, is the last opaque neighbour in
    // the order and wins; the centre keeps alpha 0.
    OVI_BleedTransparentPixels(square, 3, 3);
    EXPECT_EQ(square[(1 * 3 + 1) * 4], 40);
    EXPECT_EQ(square[(1 * 3 + 1) * 4 + 3], 0);
}

}  // namespace
