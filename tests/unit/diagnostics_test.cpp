// Diagnostics: the frame-rate counter, the memory sampler and graph scale, the frame-time ring, the
// memory estimates from known records and the resource listing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/sound_internal.h"
#include "base/api_slots.h"
#include "diagnostics/diagnostics.h"
#include "font/font.h"
#include "input/controls.h"
#include "log_capture.h"
#include "base/engine.h"
#include "resources/bitmap_pool.h"
#include "resources/bitmap_registry.h"

namespace {

// Bytes in a mebibyte, used for the memory totals.
constexpr int32_t kMiB = 1024 * 1024;

// At 0.0167 s each frame counts as 16 whole milliseconds. 93 frames make 1.488 s and give no rate
// yet, while the 94th makes 1.504 s, sets the rate to 94 / 1.504 ≈ 62.5 and resets the frame
// count.
TEST(FrameRateTest, WholeMillisecondsDecideWhenTheRateIsFirstComputed) {
    ovFrameRate counter = {};
    for (int i = 0; i < 93; ++i) OVI_CountFrame(&counter, 0.0167f);
    EXPECT_EQ(counter.rate, 0.0f);  // 93 x 0.016 s = 1.488 s
    OVI_CountFrame(&counter, 0.0167f);
    EXPECT_NEAR(counter.rate, 62.5f, 0.05f);  // 94 / 1.504 s
    EXPECT_EQ(counter.count, 0);
}

// Ten equal samples leave only four stored, so repeats of an unchanged total stop being recorded
// after four. A changed total is stored again, and peaks follow the largest values seen.
TEST(MemoryGraphTest, EqualTotalsStopAfterFourAndSamplesStayWithinTheWidth) {
    ovMemoryGraph graph;
    OVI_InitMemoryGraph(&graph);
    for (int i = 0; i < 10; ++i) OVI_RecordMemorySample(&graph, 5 * kMiB, 1, 2, 3);
    EXPECT_EQ(graph.total.size(), 4u);
    OVI_RecordMemorySample(&graph, 6 * kMiB, 10, 20, 30);
    EXPECT_EQ(graph.total.size(), 5u);
    EXPECT_EQ(graph.peak_total, 6 * kMiB);
    EXPECT_EQ(graph.peak_sound, 30);

    // Bar width 2 on an 800-pixel graph: at most 300 samples are kept, the oldest go first.
    for (int i = 0; i < 400; ++i) OVI_RecordMemorySample(&graph, i, i, i, i);
    // 5 earlier samples plus 400 new ones make 405. Keeping the newest 300 drops the 5 and i =
    // 0..99, so the oldest left is 100.
    EXPECT_EQ(graph.total.size(), 300u);
    EXPECT_EQ(graph.total.front(), 100);
    // The per-kind series are trimmed together with the total.
    EXPECT_EQ(graph.sound.size(), graph.total.size());
}

TEST(MemoryGraphTest, FullScaleGrowsByTwoGridStepsPerSampleAboveIt) {
    ovMemoryGraph graph;
    OVI_InitMemoryGraph(&graph);
    // One 45 MiB sample above the scale moves the full scale to 52 MiB.
    OVI_RecordMemorySample(&graph, 45 * kMiB, 0, 0, 0);
    OVI_GrowFullScale(&graph);
    EXPECT_EQ(graph.full_scale, 52LL * kMiB);
}

TEST(FrameTimeGraphTest, NarrowWindowsKeepARingOfAtLeastOne) {
    struct Case {
        int32_t width, length;
    } cases[] = {{0, 1}, {15, 1}, {21, 1}, {22, 2}, {820, 800}, {5000, 2048}};
    // The cases fit width minus 20, at least 1 and at most 2048: 22 gives 2, 820 gives 800, 5000
    // is capped at 2048, and 21 or less gives 1.
    for (const Case& c : cases) EXPECT_EQ(OVI_FrameTimeRingLength(c.width), c.length) << c.width;

    ovFrameTimeGraph graph = {};
    for (int i = 0; i < 700; ++i) OVI_StoreFrameTime(&graph, 800, 0.016f);
    EXPECT_EQ(graph.write_index, 700);
    // After 700 stores in an 800-wide window, the window drops to 100 (a ring of 80). The stored
    // index must fold back inside the new range rather than write past it.
    OVI_StoreFrameTime(&graph, 100, 0.05f);  // the window shrank: the index comes back inside
    EXPECT_GE(graph.write_index, 0);
    EXPECT_LT(graph.write_index, 100);
    // Width 1 gives a ring of one entry, so the only valid index is 0.
    OVI_StoreFrameTime(&graph, 1, 0.05f);
    EXPECT_EQ(graph.write_index, 0);
}

class MemoryEstimateTest : public ::testing::Test {
protected:
    // Saves the whole engine API table and routes logging and popups to the capture, so TearDown
    // can put back every slot the test changed. Both pools start empty.
    void SetUp() override {
        saved_ = *ov;
        ov->Log = log_capture::CaptureLog;
        ov->LogLevel = log_capture::CaptureLevel;
        ov->ShowPopup = log_capture::CaptureLevel;
        log_capture::CapturedLines().clear();
        OVI_ResetBitmapPool();
        OVI_ResetSoundPool();
    }
    void TearDown() override {
        // The frame and atlas pointers lead to the test's own records (the atlas lives on the
        // test's stack). They are cleared, with the hardware data, before the pool reset releases
        // the records.
        for (int32_t i = 0; i < OVI_BitmapPoolUsed(); ++i) {
            ovBitmap* bitmap = OVI_BitmapPoolRecord(i);
            bitmap->frames = nullptr;  // the test's own records
            bitmap->atlas = nullptr;
            bitmap->frame_count = 0;
            bitmap->hardware = ovBitmapHardwareData{};
        }
        OVI_ResetBitmapPool();
        OVI_ResetSoundPool();
        // Font slot 0 is filled by hand in the test, so its strdup'd name and calloc'd pixels are
        // freed here and the slot is zeroed.
        ovFont* font = OVI_FontSlot(0);
        free(font->name);
        free(font->atlas.pixels);
        memset(font, 0, sizeof *font);
        *ov = saved_;
    }

    // Takes the first free pool slot, so records get indices 0, 1, 2... in the order they are
    // added. A non-zero `texture` marks a square hardware texture of that side.
    ovBitmap* AddBitmap(const char* name, int32_t width, int32_t height, bool pixels, int32_t texture) {
        ovBitmap* bitmap = OVI_TakeBitmapRecord(OVI_FirstFreeBitmapIndex(), name);
        bitmap->width = bitmap->pixel_width = width;
        bitmap->height = bitmap->pixel_height = height;
        if (pixels) bitmap->pixels = static_cast<uint8_t*>(calloc(4, 1));
        if (texture) {
            bitmap->hardware.loaded = 1;
            bitmap->hardware.texture_width = bitmap->hardware.texture_height = texture;
        }
        return bitmap;
    }
    void AddSound(const char* name, int32_t length) {
        // OV_SOUND_DONT_LOAD gives a record without loading audio, so only the length set here
        // feeds the estimate.
        ovSound* sound = OV_GetSoundEx(name, OV_SOUND_DONT_LOAD);
        ASSERT_NE(sound, nullptr);
        sound->length = length;
    }
    static bool Logged(const std::string& text) {
        for (const std::string& line : log_capture::CapturedLines()) {
            if (line == text) return true;
        }
        return false;
    }

    ovEngineAPI saved_{};
};

TEST_F(MemoryEstimateTest, KnownRecordsGiveTheEstimatesAndTheListing) {
    // System memory is width × height × 4 when pixels exist (100×50×4 = 20000), and GPU memory is
    // the texture side squared × 4 (128² × 4 = 65536).
    AddBitmap("ui/panel", 100, 50, true, 128);   // system 20000, GPU 65536, image 20000
    AddBitmap("ui/gpu-only", 60, 60, false, 64); // GPU 16384, image 14400
    ovBitmap atlas = {};
    atlas.pixel_width = atlas.pixel_height = 200;
    atlas.hardware.loaded = 1;
    atlas.hardware.texture_width = atlas.hardware.texture_height = 256;
    ovBitmap* with_atlas = AddBitmap("anim/run", 32, 32, false, 0);
    with_atlas->frame_count = 8;
    // With an atlas, GPU memory and image size come from the atlas (256² × 4 and 200² × 4), not
    // from the 32×32 frame.
    with_atlas->atlas = &atlas;                   // GPU 262144, image 160000
    ovBitmap* frames_only = AddBitmap("anim/walk", 16, 16, false, 16);
    frames_only->frame_count = 3;                 // GPU 3 x 1024, image 3 x 1024

    ovFont* font = OVI_FontSlot(0);
    font->name = strdup("fonts/ui");
    font->atlas.width = font->atlas.height = 64;
    font->atlas.pixels = static_cast<uint8_t*>(calloc(4, 1));
    font->atlas.hardware.loaded = 1;
    font->atlas.hardware.texture_width = font->atlas.hardware.texture_height = 64;  // 16384 each

    AddSound("sfx/hit", 50000);
    // Lengths above 0x400000 count as music and are left out, while exactly 0x400000 is counted.
    AddSound("music/theme", 0x400001);  // music: left out
    AddSound("sfx/edge", 0x400000);

    ovMemoryEstimate estimate = OVI_EstimateMemory();
    EXPECT_EQ(estimate.system, 20000 + 16384);
    EXPECT_EQ(estimate.gpu, 65536 + 16384 + 262144 + 3072 + 16384);
    EXPECT_EQ(estimate.image, 20000 + 14400 + 160000 + 3072 + 16384);
    EXPECT_EQ(estimate.sound, 50000 + 0x400000);
    // The image size is reported but left out of the total.
    EXPECT_EQ(estimate.total, estimate.system + estimate.gpu + estimate.sound);

    OV_Command("RefreshMemUsageEstimates", nullptr);
    // The refresh command copies the estimate's system and total values into control states 2001
    // and 2005.
    EXPECT_EQ(OVI_ControlState(2001), estimate.system);
    EXPECT_EQ(OVI_ControlState(2005), estimate.total);

    OV_Command("ListResourceUsage", nullptr);
    EXPECT_TRUE(Logged("Listing Resource Usage."));
    // Kilobyte figures divide by 1024 with one decimal: 20000 gives 19.5KB and 65536 gives 64.0KB.
    EXPECT_TRUE(Logged("Bitmap #000 100x50 'ui/panel' refc=1 sysmem=19.5KB gpumem=64.0KB texture=128x128"));
    EXPECT_TRUE(Logged("Bitmap #001 60x60 'ui/gpu-only' refc=1 gpumem=16.0KB  texture=64x64"));
    EXPECT_TRUE(Logged("Sound #000 'sfx/hit' sysmem=48.8KB"));
    EXPECT_TRUE(Logged("Assuming Sound #001 'music/theme' is music and not counting its memory"));
    EXPECT_TRUE(Logged("Font #000 'fonts/ui' sysmem=16.0KB gpumem=16.0KB "));
    EXPECT_TRUE(Logged("Total 358.5KB allocated for bitmaps in (system+gpu) memory."));
    EXPECT_TRUE(Logged("Total 4144.8KB allocated for sounds in system memory."));
    EXPECT_TRUE(Logged("Total 32.0KB allocated for fonts in (system+gpu) memory."));
    EXPECT_TRUE(Logged("Total 4535.4KB allocated for all resources."));
    EXPECT_TRUE(Logged("ORVEK state size is 320.0KB."));
    EXPECT_TRUE(Logged("TOP8 Memory Hogs"));
    // Hogs are ranked by size, so the 4096KB sound comes first and the uncounted music sound, at
    // 0KB, comes last.
    EXPECT_TRUE(Logged("#001 SND 4096KB sfx/edge"));
    EXPECT_TRUE(Logged("#002 GFX 256KB 32x32 anim/run"));
    EXPECT_TRUE(Logged("#008 SND 0KB music/theme"));
}

// Forty bitmaps of 8192² × 4 bytes make 10 GiB of system memory. The estimate holds the full
// 64-bit sum, while the control states are clamped to INT32_MAX instead of wrapping to a negative
// value.
TEST_F(MemoryEstimateTest, HugeEstimatesSaturateInsteadOfWrapping) {
    for (int i = 0; i < 40; ++i) {
        std::string name = "big/" + std::to_string(i);
        AddBitmap(name.c_str(), 8192, 8192, true, 8192);  // 256 MiB of system and of GPU memory each
    }
    ovMemoryEstimate estimate = OVI_EstimateMemory();
    EXPECT_EQ(estimate.system, 40LL * 8192 * 8192 * 4);
    OV_Command("RefreshMemUsageEstimates", nullptr);
    EXPECT_EQ(OVI_ControlState(2001), INT32_MAX);
    EXPECT_EQ(OVI_ControlState(2005), INT32_MAX);
}

}  // namespace
