// The engine's image work side by side with its peers, in one run: PNG and JPEG decoding of a
// 2048 x 2048 picture against bare libpng and libjpeg into RGBA, the padded upload of a texture, atlas
// packing of a few hundred frames, and GetBitmap of a loaded name with all 2048 records in use.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/silent_engine.h"
#include "core/api_slots.h"
#include "core/core.h"
#include "resources/bitmap_sequence.h"
#include "image/image_loader.h"
#include "render/recording_renderer.h"
#include "resources/bitmap_registry.h"
#include "threads/threads.h"

namespace {

constexpr int kSide = 2048;

void StartEngine() { silent_engine::StartSilentEngine(); }

// A picture with smooth gradients and some detail, like game art.
std::vector<uint8_t> Picture() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
            p[0] = static_cast<uint8_t>(x / 8);
            p[1] = static_cast<uint8_t>(y / 8);
            p[2] = static_cast<uint8_t>((x * y) >> 10);
            p[3] = static_cast<uint8_t>(255 - ((x ^ y) & 63));
        }
    }
    return pixels;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

const std::vector<uint8_t>& PngFile() {
    static std::vector<uint8_t> file;
    if (!file.empty()) return file;
    std::vector<uint8_t> pixels = Picture();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, AppendBytes, NoFlush);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kSide; ++y) png_write_row(png, &pixels[static_cast<size_t>(y) * kSide * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

const std::vector<uint8_t>& JpegFile() {
    static std::vector<uint8_t> file;
    if (!file.empty()) return file;
    std::vector<uint8_t> pixels = Picture();
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(kSide * 3);
    while (info.next_scanline < info.image_height) {
        const uint8_t* in = &pixels[static_cast<size_t>(info.next_scanline) * kSide * 4];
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

void EnginePng(benchmark::State& state) {
    StartEngine();
    const std::vector<uint8_t>& file = PngFile();
    for (auto _ : state) {
        ovBitmap bitmap{};
        if (!OVI_DecodePng(&bitmap, file.data(), file.size(), "bench.png")) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(bitmap.pixels);
        free(bitmap.pixels);
    }
}

struct Reader {
    const uint8_t* data;
    size_t offset;
};
void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

// Bare libpng: the same bytes into an RGBA buffer, rows straight into place.
void BarePng(benchmark::State& state) {
    const std::vector<uint8_t>& file = PngFile();
    for (auto _ : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        Reader reader = {file.data(), 0};
        png_set_read_fn(png, &reader, ReadBytes);
        png_read_info(png, info);
        png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
        png_read_update_info(png, info);
        auto* pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(width) * height * 4));
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + static_cast<size_t>(y) * width * 4;
        png_read_image(png, rows.data());
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels);
        free(pixels);
    }
}

void EngineJpeg(benchmark::State& state) {
    StartEngine();
    const std::vector<uint8_t>& file = JpegFile();
    for (auto _ : state) {
        ovBitmap bitmap{};
        if (!OVI_DecodeJpeg(&bitmap, file.data(), file.size(), "bench.jpg")) state.SkipWithError("decode failed");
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
        jpeg_mem_src(&info, const_cast<unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        const size_t width = info.output_width;
        auto* pixels = static_cast<uint8_t*>(malloc(width * info.output_height * 4));
        std::vector<uint8_t> row(width * 3);
        JSAMPROW rows[1] = {row.data()};
        while (info.output_scanline < info.output_height) {
            uint8_t* out = pixels + static_cast<size_t>(info.output_scanline) * width * 4;
            jpeg_read_scanlines(&info, rows, 1);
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
    ovCore.renderer = &renderer;
    ovBitmap bitmap{};
    bitmap.name = const_cast<char*>("bench");
    bitmap.width = bitmap.pixel_width = 1000;
    bitmap.height = bitmap.pixel_height = 300;
    bitmap.flags = OV_BITMAP_FLAG_ALPHA;
    bitmap.pad_mode = OV_PAD_TRANSPARENT;
    std::vector<uint8_t> pixels(1000 * 300 * 4, 128);
    bitmap.pixels = pixels.data();
    for (auto _ : state) {
        renderer.LoadBitmapTexture(&bitmap);
        renderer.FreeBitmapTexture(&bitmap.hardware);
    }
}

void UploadPlainCopy(benchmark::State& state) {
    std::vector<uint8_t> pixels(1000 * 300 * 4, 128);
    for (auto _ : state) {
        std::vector<uint8_t> texture(1024 * 512 * 4, 0xcd);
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
        frames[i].width = frames[i].pixel_width = 16 + (i * 7) % 40;
        frames[i].height = frames[i].pixel_height = 16 + (i * 13) % 40;
        storage[i].assign(static_cast<size_t>(frames[i].width) * frames[i].height * 4, static_cast<uint8_t>(i));
        frames[i].pixels = storage[i].data();
        list.push_back(&frames[i]);
    }
    for (auto _ : state) {
        ovBitmap atlas{};
        if (!OVI_PackBitmaps(&atlas, list.data(), count)) state.SkipWithError("packing failed");
        free(atlas.pixels);
        free(atlas.name);
    }
}

// GetBitmap of a loaded name with every record in use, against the scan of the whole pool it
// replaces (hash compare first, then the name).
void GetBitmapFullPool(benchmark::State& state) {
    StartEngine();
    static bool filled = false;
    if (!filled) {
        filled = true;
        for (int i = 0; i < OV_BITMAP_POOL_SIZE; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "ui/element%d", i);
            ov->CreateBitmap(name, 1, 1, OV_BITMAP_MEMORY);
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(ov->GetBitmap("ui/element2040"));
}

void LinearScanFullPool(benchmark::State& state) {
    StartEngine();
    const char* name = "ui/element2040";
    for (auto _ : state) {
        OVI_Lock(OV_LOCK_GET_BITMAP);
        int32_t hash = OVI_BitmapNameHash(name);
        ovBitmap* found = nullptr;
        for (int i = 0; i < OVI_BitmapPoolUsed() && !found; ++i) {
            ovBitmap* record = OVI_BitmapPoolRecord(i);
            if (record->name && record->name_hash == hash && std::strcmp(record->name, name) == 0) found = record;
        }
        OVI_Unlock(OV_LOCK_GET_BITMAP);
        benchmark::DoNotOptimize(found);
    }
}

}  // namespace

BENCHMARK(EnginePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BarePng)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BareJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(UploadPadded)->Unit(benchmark::kMicrosecond);
BENCHMARK(UploadPlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(AtlasPacking)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetBitmapFullPool);
BENCHMARK(LinearScanFullPool);
