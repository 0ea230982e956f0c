// The engine's image work side by side with its peers, in one run: PNG decoding by image class against
// libpng, libspng and stb_image, JPEG decoding of a 2048 x 2048 picture against bare libjpeg into
// RGBA, the padded upload of a texture, atlas packing of a few hundred frames, and GetBitmap of a
// loaded name with all 2048 records in use.
#include <benchmark/benchmark.h>
#include <png.h>
#include <spng.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <algorithm>
#include <ctime>

#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "image/image_loader.h"
#include "render/recording_renderer.h"
#include "render/renderer.h"
#include "resources/bitmap_registry.h"
#include "resources/bitmap_sequence.h"
#include "tests/support/silent_engine.h"
#include "threads/threads.h"

namespace {

// Side of the square test picture. In RGBA it is 2048 * 2048 * 4 = 16,777,216 bytes.
constexpr int kSide = 2048;

void StartEngine() { silent_engine::StartSilentEngine(); }

// A picture with smooth gradients and some detail, like game art.
std::vector<uint8_t> Picture() {
    // The size is computed in size_t so the product of side, side and four channels is not formed
    // in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
            // Red is x / 8, which runs 0..255 once across the 2048 columns. Green does the same
            // down the rows.
            p[0] = static_cast<uint8_t>(x / 8);
            p[1] = static_cast<uint8_t>(y / 8);
            // The product reaches 2047 * 2047 >> 10 = 4092, and the cast wraps it modulo 256. That
            // gives repeating curved bands instead of a single ramp.
            p[2] = static_cast<uint8_t>((x * y) >> 10);
            // Alpha stays within 192..255, because only the low six bits of x ^ y are subtracted.
            p[3] = static_cast<uint8_t>(255 - ((x ^ y) & 63));
        }
    }
    return pixels;
}

// Builds the JPEG once and keeps it in a function-local static. An empty vector means "not built
// yet", so every later call returns the cached bytes.
const std::vector<uint8_t>& JpegFile() {
    static std::vector<uint8_t> file;
    if (!file.empty()) return file;
    std::vector<uint8_t> pixels = Picture();
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // jpeg_mem_dest has libjpeg allocate the output buffer with malloc and fill in memory and
    // size. After jpeg_finish_compress the bytes are copied out and the buffer is released with
    // free.
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space and component count have to be
    // set before this call.
    jpeg_set_defaults(&info);
    // Quality 90, with TRUE forcing baseline-compatible quantisation tables.
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(kSide * 3);
    // jpeg_write_scanlines advances next_scanline, which ends this loop after the last row.
    while (info.next_scanline < info.image_height) {
        const uint8_t* in = &pixels[static_cast<size_t>(info.next_scanline) * kSide * 4];
        // Drops alpha: only the first three bytes of each four-byte pixel go into the RGB row the
        // encoder expects.
        for (int x = 0; x < kSide; ++x) std::memcpy(&row[x * 3], in + x * 4, 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    file.assign(memory, memory + size);
    free(memory);
    return file;
}

// ---- PNG decoding by image class, against libpng, libspng and stb_image ----------------------------
//
// Every side decodes the same bytes in memory into 8-bit RGBA. The classes are those a game ships:
// flat-colour sprite art (true colour with alpha, and indexed with transparency), diagrams and line
// art, photo-like pictures (also with 16-bit samples), interlaced art, small sprites one per file
// (where set-up per decode counts); large ones are drawn at run time, small real ones are committed
// beside this file (made with ImageMagick from its built-in pictures). Each class reports the median
// of per-round ratios of our time to each peer's, measured in interleaved rounds of per-thread CPU
// time; the fastest peer is taken per round.

struct PngImage {
    const char* label;
    std::vector<uint8_t> bytes;
};

// libpng write callback. It appends each block to the vector that png_set_write_fn passed as the
// io pointer.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// libpng requires a flush callback. Data appended to a vector has nothing to flush.
void NoFlush(png_structp) {}

// Encodes rows of `channels` samples per pixel (1 for indexed) with libpng's default compression;
// 16-bit samples are two bytes each, high byte first.
std::vector<uint8_t> EncodePng(int width, int height, int colour_type, const std::vector<uint8_t>& pixels,
                               const std::vector<png_color>& palette = {}, const std::vector<png_byte>& alpha = {},
                               int bit_depth = 8, bool interlaced = false) {
    std::vector<uint8_t> file;
    // Bytes per pixel, which also sets the row stride. For example, RGBA at 8 bits is 4, RGB at 16
    // bits is 3 * 16 / 8 = 6, and indexed at 8 bits is 1.
    const int channels = (colour_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colour_type == PNG_COLOR_TYPE_RGB ? 3 : 1) * bit_depth / 8;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, AppendBytes, NoFlush);
    png_set_IHDR(png, info, width, height, bit_depth, colour_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // PLTE and tRNS are written only when given. A one-entry tRNS makes index 0 fully transparent
    // and leaves the other entries opaque.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    png_write_info(png, info);
    // Returns 7 for Adam7 and 1 otherwise. With interlacing, every full row is handed over on each
    // pass and libpng picks out the pixels that belong to that pass.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) png_write_row(png, &pixels[static_cast<size_t>(y) * width * channels]);
    // Writes the trailing chunks. A null info adds nothing after the image data.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

// Integer bit mixer. It turns an index or seed into a well-spread value, so every generated
// picture is identical from run to run.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    return x ^ (x >> 16);
}

// Sixteen-entry RGB palette shared by the sprite and diagram generators. Index 0 is treated as
// transparent by SpriteRgba and by the tRNS entry.
const uint8_t kArtColours[16][3] = {{0, 0, 0},       {34, 32, 52},   {69, 40, 60},   {102, 57, 49},
                                    {143, 86, 59},   {223, 113, 38}, {217, 160, 102}, {238, 195, 154},
                                    {251, 242, 54},  {153, 229, 80}, {106, 190, 48},  {55, 148, 110},
                                    {75, 105, 47},   {82, 75, 36},   {50, 60, 57},    {63, 63, 116}};

// A sprite sheet of 64 x 64 cells: flat-colour bodies with dark outlines and details on a transparent
// background, as palette indices (0 is transparent).
std::vector<uint8_t> SpriteIndices(int side) {
    // Zero-initialised, so every pixel outside a sprite body keeps index 0, the transparent
    // background.
    std::vector<uint8_t> index(static_cast<size_t>(side) * side, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Row-major number of the 64 x 64 cell. At side 1024 there are 16 cells per row, so
            // pixel (130, 70) falls in cell 1 * 16 + 2 = 18.
            int cell = (y / 64) * (side / 64) + x / 64;
            // Offsets from the cell centre, each in -32..31.
            int cx = x % 64 - 32, cy = y % 64 - 32;
            uint32_t seed = Hash(static_cast<uint32_t>(cell));
            // The per-cell seed fixes a radius of 14..27 and a body palette index of 2..15.
            int radius = 14 + static_cast<int>(seed % 14);
            int body = 2 + static_cast<int>((seed >> 8) % 14);
            // Bit 16 of the seed picks the shape: squared Euclidean distance draws a disc, and the
            // larger squared axis offset draws a square.
            int distance = (seed & 0x10000) ? cx * cx + cy * cy : std::max(cx * cx, cy * cy);
            uint8_t value = 0;
            if (distance < radius * radius) {
                // The outermost two-pixel ring becomes outline index 1. For radius 20, squared
                // distances 325..399 are outline and anything below 325 is body.
                value = distance > (radius - 2) * (radius - 2) ? 1 : static_cast<uint8_t>(body);
                // Eyes are small patches at cy in -7..-3 and |cx| in 4..8, drawn in outline
                // colour.
                if (std::abs(cy + 5) < 3 && std::abs(std::abs(cx) - 6) < 3) value = 1;            // eyes
                // Stripes in the lower third alternate every four columns. Adding 64 keeps the
                // dividend positive so the stripe width does not change at cx = 0. The index 1 +
                // body % 15 stays in 1..15, and body 15 gives outline colour 1.
                if (cy > radius / 3 && ((cx + 64) / 4) % 2 == 0) value = static_cast<uint8_t>(1 + body % 15);  // stripes
            }
            index[static_cast<size_t>(y) * side + x] = value;
        }
    }
    return index;
}

// Expands indices to RGBA: index 0 becomes all-zero transparent, and any other index becomes its
// palette colour at alpha 255. The RGBA and indexed sprite sheets therefore decode to the same
// pixels.
std::vector<uint8_t> SpriteRgba(const std::vector<uint8_t>& index) {
    std::vector<uint8_t> rgba(index.size() * 4);
    for (size_t i = 0; i < index.size(); ++i) {
        uint8_t v = index[i];
        rgba[i * 4 + 0] = v ? kArtColours[v][0] : 0;
        rgba[i * 4 + 1] = v ? kArtColours[v][1] : 0;
        rgba[i * 4 + 2] = v ? kArtColours[v][2] : 0;
        rgba[i * 4 + 3] = v ? 255 : 0;
    }
    return rgba;
}

// A diagram: white page, a light grid, boxes with flat fills and black borders, straight connectors.
std::vector<uint8_t> DiagramRgb(int width, int height) {
    // Starts as an all-255 white page.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 255);
    // Clips every write to the image, so connectors that leave the page are cut off instead of
    // writing outside the buffer.
    auto put = [&](int x, int y, const uint8_t* c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::memcpy(&rgb[(static_cast<size_t>(y) * width + x) * 3], c, 3);
    };
    const uint8_t grid[3] = {225, 228, 235}, black[3] = {20, 20, 20}, blue[3] = {40, 80, 200};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x % 40 == 0 || y % 40 == 0) put(x, y, grid);
    for (int box = 0; box < 60; ++box) {
        uint32_t seed = Hash(static_cast<uint32_t>(box) + 99);
        // Box origins are kept below width - 200 and height - 120. With the largest sizes (199
        // wide, 119 high), a 1600 x 1200 box still ends inside the page.
        int bx = static_cast<int>(seed % (width - 200)), by = static_cast<int>((seed >> 12) % (height - 120));
        int bw = 80 + static_cast<int>(seed % 120), bh = 40 + static_cast<int>((seed >> 20) % 80);
        // Box fills cycle through palette entries 6..14.
        const uint8_t* fill = kArtColours[6 + box % 9];
        for (int y = by; y < by + bh; ++y)
            for (int x = bx; x < bx + bw; ++x)
                put(x, y, (y < by + 2 || y >= by + bh - 2 || x < bx + 2 || x >= bx + bw - 2) ? black : fill);
        // A second hash picks a connector target anywhere on the page, starting from the box's
        // top-left corner.
        uint32_t next = Hash(static_cast<uint32_t>(box) + 100);
        int tx = static_cast<int>(next % width), ty = static_cast<int>((next >> 12) % height);
        // The step count is the larger axis distance, so the line has no gaps. The divisor is
        // forced to 1 when the target is the corner itself, which avoids division by zero.
        int steps = std::max(std::abs(tx - bx), std::abs(ty - by));
        for (int s = 0; s <= steps; ++s) {
            int x = bx + (tx - bx) * s / (steps ? steps : 1), y = by + (ty - by) * s / (steps ? steps : 1);
            put(x, y, blue);
            // The second put makes connectors two pixels wide.
            put(x + 1, y, blue);
        }
    }
    return rgb;
}

// A photo-like picture: smooth light and colour gradients with sensor noise on every pixel.
std::vector<uint8_t> PhotoRgb(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Noise is seeded by the pixel's linear index, so every pixel gets a different but
            // repeatable value.
            uint32_t noise = Hash(static_cast<uint32_t>(y * width + x));
            // Red rises across and slightly down the picture. Green adds slow bands from x * y.
            // Blue falls from top to bottom, with small steps every 32 columns.
            int base[3] = {60 + x * 120 / width + y * 40 / height, 90 + ((x * y) >> 13) % 80,
                           140 - y * 100 / height + ((x >> 5) & 15)};
            for (int c = 0; c < 3; ++c) {
                // Four bits from a different byte of the hash per channel give noise in -8..+7.
                int v = base[c] + static_cast<int>((noise >> (c * 8)) & 15) - 8;
                // Clamps the result to 0..255 before narrowing it to a byte.
                rgb[(static_cast<size_t>(y) * width + x) * 3 + c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
    return rgb;
}

// The photo with 16-bit samples, as cameras and editors export them: the low bytes hold more noise.
std::vector<uint8_t> Photo16(const std::vector<uint8_t>& rgb) {
    // PNG 16-bit samples are big-endian. The high byte is the 8-bit photo value and the low byte
    // is hash noise, so a decode that keeps only high bytes gets the 8-bit photo back.
    std::vector<uint8_t> wide(rgb.size() * 2);
    for (size_t i = 0; i < rgb.size(); ++i) {
        wide[i * 2] = rgb[i];
        wide[i * 2 + 1] = static_cast<uint8_t>(Hash(static_cast<uint32_t>(i)));
    }
    return wide;
}

// Reads a committed image from the directory given by ORVEK_BENCH_IMAGES, in 64 KiB chunks. A file
// that cannot be opened yields an empty vector, which PngClassBench reports as a missing image.
std::vector<uint8_t> ReadBenchFile(const char* name) {
    std::vector<uint8_t> bytes;
    std::string path = std::string(ORVEK_BENCH_IMAGES) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

// The classes, each a list of files decoded one after another in a round.
struct PngClass {
    const char* label;
    std::vector<std::vector<uint8_t>> files;
};

// Builds the classes once into a static. The push order fixes the index that the first benchmark
// argument selects, so the ten entries must match the 0..9 range at registration.
const std::vector<PngClass>& PngClasses() {
    static std::vector<PngClass> classes;
    if (!classes.empty()) return classes;
    // A 1024-pixel sheet holds 16 x 16 sprite cells.
    const int side = 1024;
    std::vector<uint8_t> index = SpriteIndices(side);
    std::vector<png_color> palette;
    // One tRNS entry makes only palette index 0 transparent.
    std::vector<png_byte> alpha = {0};
    for (auto& c : kArtColours) palette.push_back(png_color{c[0], c[1], c[2]});
    // Loads the named committed files in order. A missing file becomes an empty entry instead of
    // an error here.
    auto real = [](std::initializer_list<const char*> names) {
        std::vector<std::vector<uint8_t>> files;
        for (const char* name : names) files.push_back(ReadBenchFile(name));
        return files;
    };
    classes.push_back({"sprites_rgba_1024", {EncodePng(side, side, PNG_COLOR_TYPE_RGB_ALPHA, SpriteRgba(index))}});
    classes.push_back({"sprites_indexed_1024", {EncodePng(side, side, PNG_COLOR_TYPE_PALETTE, index, palette, alpha)}});
    classes.push_back({"diagram_rgb_1600x1200", {EncodePng(1600, 1200, PNG_COLOR_TYPE_RGB, DiagramRgb(1600, 1200))}});
    classes.push_back({"photo_rgb_1024x768", {EncodePng(1024, 768, PNG_COLOR_TYPE_RGB, PhotoRgb(1024, 768))}});
    classes.push_back({"photo_rgb16_1024x768", {EncodePng(1024, 768, PNG_COLOR_TYPE_RGB, Photo16(PhotoRgb(1024, 768)), {}, {}, 16)}});
    classes.push_back({"sprites_rgba_interlaced_1024",
                       {EncodePng(side, side, PNG_COLOR_TYPE_RGB_ALPHA, SpriteRgba(index), {}, {}, 8, true)}});
    classes.push_back({"real_sprites", real({"wizard_small.png", "wizard_alpha.png", "netscape.png"})});
    // Sprites one per file, as many games ship them: where the decoder's set-up per file shows.
    std::vector<std::vector<uint8_t>> small = real({"wizard_small.png"});
    const int sheet_side = 256;
    std::vector<uint8_t> sheet = SpriteIndices(sheet_side);
    for (int cell = 0; cell < 8; ++cell) {
        // The first four cuts take whole 64 x 64 cells from the top row. The last four take
        // centred 32 x 32 pieces from the second row; for example, cell 5 starts at left 64 + 16 =
        // 80, top 80.
        const int side = cell < 4 ? 64 : 32, left = (cell % 4) * 64 + (64 - side) / 2, top = (cell / 4) * 64 + (64 - side) / 2;
        std::vector<uint8_t> cut(static_cast<size_t>(side) * side);
        for (int y = 0; y < side; ++y)
            std::memcpy(&cut[static_cast<size_t>(y) * side], &sheet[static_cast<size_t>(top + y) * sheet_side + left], side);
        // Odd cuts are written indexed and even cuts as RGBA, so the small-file class mixes both
        // formats.
        small.push_back(cell % 2 ? EncodePng(side, side, PNG_COLOR_TYPE_PALETTE, cut, palette, alpha)
                                 : EncodePng(side, side, PNG_COLOR_TYPE_RGB_ALPHA, SpriteRgba(cut)));
    }
    classes.push_back({"small_sprites", small});
    classes.push_back({"real_art_diagrams", real({"logo.png", "logo_alpha.png", "wizard.png"})});
    classes.push_back({"real_photos_textures", real({"rose.png", "granite.png"})});
    return classes;
}

// Caller-owned decode result. pixels is null on failure and must be released with the deallocator
// FreeDecoded picks for the decoder.
struct Decoded {
    uint8_t* pixels;
    int width, height;
};

Decoded EngineDecode(const std::vector<uint8_t>& file) {
    ovBitmap bitmap{};
    // Failure is returned as null pixels, which the identity check treats as a mismatch.
    if (!OVI_DecodePng(&bitmap, file.data(), file.size(), "bench.png")) return {nullptr, 0, 0};
    return {bitmap.pixels, bitmap.width, bitmap.height};
}

// Read cursor over an in-memory PNG for libpng's custom read callback.
struct Reader {
    const uint8_t* data;
    size_t offset;
};
void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // Copies the next block and advances the cursor, serving libpng's sequential reads straight
    // from the vector.
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

// Bare libpng: the usual expansion to RGBA, rows straight into place.
Decoded LibpngDecode(const std::vector<uint8_t>& file) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reader reader = {file.data(), 0};
    png_set_read_fn(png, &reader, ReadBytes);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Expands palette, low-bit grey and tRNS to full channels, truncates 16-bit samples to 8, and
    // turns grey into RGB.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds an opaque alpha byte where the file has none, so every row comes out as four bytes per
    // pixel.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Lets png_read_image merge Adam7 passes into whole rows.
    png_set_interlace_handling(png);
    // Applies the transformations requested above before any rows are read.
    png_read_update_info(png, info);
    // Allocated with malloc so FreeDecoded can release it with free like the engine's buffer.
    auto* pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(width) * height * 4));
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return {pixels, static_cast<int>(width), static_cast<int>(height)};
}

Decoded SpngDecode(const std::vector<uint8_t>& file) {
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_buffer(context, file.data(), file.size());
    size_t size = 0;
    spng_ihdr header{};
    // The header supplies the dimensions and the decoded size comes for RGBA8. If either call
    // fails, the context is freed and null is returned.
    if (spng_get_ihdr(context, &header) || spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size)) {
        spng_ctx_free(context);
        return {nullptr, 0, 0};
    }
    auto* pixels = static_cast<uint8_t*>(malloc(size));
    // SPNG_DECODE_TRNS applies tRNS transparency, so indexed sprites get alpha 0 at index 0 as the
    // other decoders do.
    spng_decode_image(context, pixels, size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    spng_ctx_free(context);
    return {pixels, static_cast<int>(header.width), static_cast<int>(header.height)};
}

Decoded StbDecode(const std::vector<uint8_t>& file) {
    int width = 0, height = 0, channels = 0;
    // Requesting 4 components forces RGBA output whatever the file holds. On failure the result is
    // null and is freed as stb memory.
    uint8_t* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
    return {pixels, width, height};
}

using Decoder = Decoded (*)(const std::vector<uint8_t>&);
// Parallel tables indexed by decoder number. Entry 0, the engine, is the reference and numerator.
// FreeDecoded assumes entry 3 is stb, so the order must stay as it is.
const Decoder kDecoders[] = {EngineDecode, LibpngDecode, SpngDecode, StbDecode};
const char* const kPeerNames[] = {"engine", "libpng", "spng", "stb"};
constexpr int kDecoderCount = 4;

void FreeDecoded(int decoder, Decoded decoded) {
    if (decoder == 3) {
        stbi_image_free(decoded.pixels);
    } else {
        free(decoded.pixels);
    }
}

// Per-thread CPU time, so time spent while this thread is descheduled does not count against
// whichever decoder is running.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Sorts a copy. An even count averages the middle two, so {1, 3, 4, 8} gives 3.5; the 21 rounds
// here always give an odd count.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One class: every decoder must give the same pixels, then interleaved rounds (the order turns each
// round) give per-round ratios of our time to each peer and to the fastest peer of that round.
// The second argument is the engine's pixel byte order: 1 is the Direct3D 9 renderer's BGRA, which
// the peers (all RGBA here) do not have to produce; its identity check swaps red and blue back.
void PngClassBench(benchmark::State& state) {
    StartEngine();
    static RendImpRecording renderer;
    renderer.byte_order = static_cast<int32_t>(state.range(1));
    // Restores the previous renderer on every exit from this function, including the early returns
    // after SkipWithError.
    struct RendererSwap {
        decltype(ovRender.implementation) previous = ovRender.implementation;
        ~RendererSwap() { ovRender.implementation = previous; }
    } restore;
    ovRender.implementation = &renderer;
    // The first argument selects the class and the second selects the byte order.
    const PngClass& image_class = PngClasses()[static_cast<size_t>(state.range(0))];
    state.SetLabel(std::string(image_class.label) + (renderer.byte_order ? " (BGRA)" : ""));
    for (const auto& file : image_class.files) {
        if (file.empty()) {
            state.SkipWithError("missing committed image");
            return;
        }
        Decoded reference = EngineDecode(file);
        // In BGRA mode, bytes 0 and 2 of each engine pixel are swapped so the reference can be
        // compared with the RGBA peers.
        if (reference.pixels && renderer.byte_order == 1) {
            for (size_t i = 0; i < static_cast<size_t>(reference.width) * reference.height; ++i)
                std::swap(reference.pixels[i * 4], reference.pixels[i * 4 + 2]);
        }
        for (int d = 1; d < kDecoderCount; ++d) {
            Decoded other = kDecoders[d](file);
            // Dimensions are compared before memcmp, so the compared length is valid for both
            // buffers.
            bool same = reference.pixels && other.pixels && other.width == reference.width &&
                        other.height == reference.height &&
                        std::memcmp(reference.pixels, other.pixels, static_cast<size_t>(other.width) * other.height * 4) == 0;
            FreeDecoded(d, other);
            if (!same) {
                // On a mismatch the reference is freed before skipping. The peer's buffer has
                // already been freed.
                FreeDecoded(0, reference);
                state.SkipWithError((std::string("pixels differ from ") + kPeerNames[d]).c_str());
                return;
            }
        }
        FreeDecoded(0, reference);
    }
    // Repetitions per round so that one decoder's share of a round takes some milliseconds.
    int repetitions = 1;
    for (;;) {
        double start = ThreadSeconds();
        for (int r = 0; r < repetitions; ++r)
            for (const auto& file : image_class.files) FreeDecoded(0, EngineDecode(file));
        if (ThreadSeconds() - start > 0.01 || repetitions > (1 << 20)) break;
        repetitions *= 2;
    }
    // An odd round count makes each median a measured value rather than an average of two.
    const int rounds = 21;
    std::vector<double> ratio[kDecoderCount], fastest, engine_ms;
    // Registration fixes Iterations(1), so this body runs once and does all 21 rounds itself.
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            double seconds[kDecoderCount];
            for (int k = 0; k < kDecoderCount; ++k) {
                // The starting decoder rotates each round: round 0 starts with the engine, round 1
                // with libpng, and so on. Warm-cache or clock effects from going first are spread
                // across decoders.
                int d = (k + round) % kDecoderCount;
                double start = ThreadSeconds();
                for (int r = 0; r < repetitions; ++r)
                    for (const auto& file : image_class.files) FreeDecoded(d, kDecoders[d](file));
                seconds[d] = ThreadSeconds() - start;
            }
            // For example, with the engine at 8 ms and peers at 10, 12 and 9 ms, vs_fastest for
            // that round is 8 / 9 ≈ 0.89. Below 1 means the engine was faster.
            double best_peer = std::min({seconds[1], seconds[2], seconds[3]});
            for (int d = 1; d < kDecoderCount; ++d) ratio[d].push_back(seconds[0] / seconds[d]);
            fastest.push_back(seconds[0] / best_peer);
            // Engine time per repetition, that is, for one pass over all of the class's files.
            engine_ms.push_back(seconds[0] * 1e3 / repetitions);
        }
    }
    state.counters["ms_ours"] = Median(engine_ms);
    state.counters["vs_libpng"] = Median(ratio[1]);
    state.counters["vs_spng"] = Median(ratio[2]);
    state.counters["vs_stb"] = Median(ratio[3]);
    state.counters["vs_fastest"] = Median(fastest);
    // A constant 1.0 counter reported next to the ratios.
    state.counters["goal"] = 1.0;
}

void EngineJpeg(benchmark::State& state) {
    StartEngine();
    const std::vector<uint8_t>& file = JpegFile();
    for (auto _ : state) {
        ovBitmap bitmap{};
        // On failure the run is marked skipped. The loop continues and frees whatever pointer the
        // bitmap holds.
        if (!OVI_DecodeJpeg(&bitmap, file.data(), file.size(), "bench.jpg")) state.SkipWithError("decode failed");
        // Keeps the decoded pointer observable so the decode cannot be optimised away.
        benchmark::DoNotOptimize(bitmap.pixels);
        free(bitmap.pixels);
    }
}

// Bare libjpeg: the same bytes, scanlines into RGB and spread to RGBA.
void BareJpeg(benchmark::State& state) {
    const std::vector<uint8_t>& file = JpegFile();
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        // jpeg_mem_src takes a non-const pointer, and the source bytes are only read.
        jpeg_mem_src(&info, const_cast<unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        // The file was encoded from three RGB components, so libjpeg's default output colour space
        // is RGB with output_components 3, matching the row buffer.
        jpeg_start_decompress(&info);
        const size_t width = info.output_width;
        auto* pixels = static_cast<uint8_t*>(malloc(width * info.output_height * 4));
        std::vector<uint8_t> row(width * 3);
        JSAMPROW rows[1] = {row.data()};
        while (info.output_scanline < info.output_height) {
            // output_scanline is read before jpeg_read_scanlines advances it, so out addresses the
            // row about to be decoded.
            uint8_t* out = pixels + static_cast<size_t>(info.output_scanline) * width * 4;
            jpeg_read_scanlines(&info, rows, 1);
            // Spreads each RGB pixel into four bytes with alpha 255.
            for (size_t x = 0; x < width; ++x) {
                out[x * 4 + 0] = row[x * 3 + 0];
                out[x * 4 + 1] = row[x * 3 + 1];
                out[x * 4 + 2] = row[x * 3 + 2];
                out[x * 4 + 3] = 255;
            }
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels);
        free(pixels);
    }
}

// A 1000 x 300 bitmap with alpha into a padded 1024 x 512 texture; the peer is a plain row copy into
// the same texture without padding.
void UploadPadded(benchmark::State& state) {
    StartEngine();
    static RendImpRecording renderer;
    ovRender.implementation = &renderer;
    ovBitmap bitmap{};
    bitmap.name = const_cast<char*>("bench");
    // Logical and pixel sizes are both 1000 x 300, with alpha and transparent padding requested.
    bitmap.width = bitmap.pixel_width = 1000;
    bitmap.height = bitmap.pixel_height = 300;
    bitmap.flags = OV_BITMAP_FLAG_ALPHA;
    bitmap.pad_mode = OV_PAD_TRANSPARENT;
    // Every byte is 128, so the source data is the same on every iteration.
    std::vector<uint8_t> pixels(1000 * 300 * 4, 128);
    bitmap.pixels = pixels.data();
    for (auto _ : state) {
        // Loading and freeing in each iteration makes every iteration a fresh upload into a new
        // texture.
        renderer.LoadBitmapTexture(&bitmap);
        renderer.FreeBitmapTexture(&bitmap.hardware);
    }
}

void UploadPlainCopy(benchmark::State& state) {
    std::vector<uint8_t> pixels(1000 * 300 * 4, 128);
    for (auto _ : state) {
        // The 1024 x 512 destination is allocated and filled inside the loop, so allocation is
        // timed here too.
        std::vector<uint8_t> texture(1024 * 512 * 4, 0xcd);
        // Source rows are 1000 * 4 = 4000 bytes; destination rows are 1024 * 4 = 4096 bytes apart.
        // Only the first 300 rows are written and the padding is left as it was filled.
        for (int y = 0; y < 300; ++y) std::memcpy(&texture[static_cast<size_t>(y) * 1024 * 4], &pixels[y * 4000], 4000);
        benchmark::DoNotOptimize(texture.data());
    }
}

void AtlasPacking(benchmark::State& state) {
    StartEngine();
    const int count = 300;
    std::vector<ovBitmap> frames(count);
    std::vector<ovBitmap*> list;
    std::vector<std::vector<uint8_t>> storage(count);
    for (int i = 0; i < count; ++i) {
        frames[i] = ovBitmap{};
        // Frame sizes fall in 16..55 per side. Frame 10 is 16 + 70 % 40 = 46 wide and 16 + 130 %
        // 40 = 26 high.
        frames[i].width = frames[i].pixel_width = 16 + (i * 7) % 40;
        frames[i].height = frames[i].pixel_height = 16 + (i * 13) % 40;
        // Each frame is filled with its index modulo 256. storage keeps these buffers alive for as
        // long as frames points into them.
        storage[i].assign(static_cast<size_t>(frames[i].width) * frames[i].height * 4, static_cast<uint8_t>(i));
        frames[i].pixels = storage[i].data();
        list.push_back(&frames[i]);
    }
    for (auto _ : state) {
        ovBitmap atlas{};
        if (!OVI_PackBitmaps(&atlas, list.data(), count)) state.SkipWithError("packing failed");
        // The atlas pixels and name are freed with free after each pack.
        free(atlas.pixels);
        free(atlas.name);
    }
}

// GetBitmap of a loaded name with every record in use, against the scan of the whole pool it
// replaces (hash compare first, then the name).
void GetBitmapFullPool(benchmark::State& state) {
    StartEngine();
    // Bitmaps persist in the engine, so the pool is filled only on the first run of this
    // benchmark.
    static bool filled = false;
    if (!filled) {
        filled = true;
        for (int i = 0; i < OV_BITMAP_POOL_SIZE; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "ui/element%d", i);
            // OV_BITMAP_POOL_SIZE one-pixel memory bitmaps named ui/element0 onward, created in
            // index order.
            ov->CreateBitmap(name, 1, 1, OV_BITMAP_MEMORY);
        }
    }
    // Looks up a name created near the end of the fill order.
    for (auto _ : state) benchmark::DoNotOptimize(ov->GetBitmap("ui/element2040"));
}

// Scans whatever the pool holds. Full-pool numbers therefore depend on GetBitmapFullPool,
// registered before it, having filled the pool.
void LinearScanFullPool(benchmark::State& state) {
    StartEngine();
    const char* name = "ui/element2040";
    for (auto _ : state) {
        // The get-bitmap lock is held around the whole scan, so locking cost is included in the
        // comparison.
        OVI_Lock(OV_LOCK_GET_BITMAP);
        int32_t hash = OVI_BitmapNameHash(name);
        ovBitmap* found = nullptr;
        // Stops at the first match. The used count is re-read on every step.
        for (int i = 0; i < OVI_BitmapPoolUsed() && !found; ++i) {
            ovBitmap* record = OVI_BitmapPoolRecord(i);
            // Records without a name are skipped. The integer hash compare rejects almost every
            // other record before strcmp, and strcmp settles hash collisions.
            if (record->name && record->name_hash == hash && std::strcmp(record->name, name) == 0) found = record;
        }
        OVI_Unlock(OV_LOCK_GET_BITMAP);
        benchmark::DoNotOptimize(found);
    }
}

}  // namespace

// Ten classes times two byte orders gives 20 runs. Each run times its own rounds, hence one
// iteration.
BENCHMARK(PngClassBench)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BareJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(UploadPadded)->Unit(benchmark::kMicrosecond);
BENCHMARK(UploadPlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(AtlasPacking)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetBitmapFullPool);
BENCHMARK(LinearScanFullPool);
