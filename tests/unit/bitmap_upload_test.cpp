// Texture sizes and padding of uploads, and the resource queue between worker threads and the main
// thread's frame.
#include "tests/unit/bitmap_test_support.h"

#include <atomic>

#include "base/engine.h"
#include "render/bitmap_packer.h"
#include "resources/upload_queue.h"
#include "threads/threads.h"

namespace {

using bitmap_test::BitmapTest;

struct PackCase {
    const char* name;
    int32_t width, height;
    bool alpha;
    int32_t pad_mode;
    int32_t texture_width, texture_height, pad_x, pad_y;
};

// Each row gives a bitmap's size, alpha flag and pad mode, and the texture size and pad offsets
// that BeginPacking must choose. Traced from the table: "wide" 1000x300 with transparent padding
// gets a 1024x512 texture and a one-pixel pad on both axes. "almost" 1023x10 gets 1024x16 with no
// horizontal pad but a vertical pad of 1. The same 5x3 bitmap gets 8x8 with pad 1,1 when padded
// and 8x4 with no pad when unpadded.
TEST_F(BitmapTest, TextureSizesAndPaddingFollowTheRules) {
    const PackCase cases[] = {
        {"wide", 1000, 300, true, OV_PAD_TRANSPARENT, 1024, 512, 1, 1},
        {"almost", 1023, 10, true, OV_PAD_TRANSPARENT, 1024, 16, 0, 1},
        {"square", 256, 256, true, OV_PAD_TRANSPARENT, 256, 256, 0, 0},
        {"textures/wall", 100, 60, true, OV_PAD_EXPAND, 128, 64, 0, 0},
        {"big", 2048, 30, false, OV_PAD_EXPAND, 2048, 32, 0, 1},
        {"odd", 5, 3, false, OV_PAD_TRANSPARENT, 8, 8, 1, 1},
        {"unpadded", 5, 3, false, OV_NO_PADDING, 8, 4, 0, 0},
    };
    for (const PackCase& c : cases) {
        ovBitmap bitmap{};
        bitmap.name = const_cast<char*>(c.name);
        bitmap.pixel_width = bitmap.width = c.width;
        bitmap.pixel_height = bitmap.height = c.height;
        bitmap.flags = c.alpha ? OV_BITMAP_FLAG_ALPHA : 0;
        bitmap.pad_mode = static_cast<uint16_t>(c.pad_mode);
        // Every byte is 255 because only the sizes are checked here; the vector has to outlive
        // BeginPacking because bitmap.pixels points into it.
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height * 4, 255);
        bitmap.pixels = pixels.data();
        BitmapPacker packer;
        packer.BeginPacking(&bitmap);
        EXPECT_EQ(packer.texture_width, c.texture_width) << c.name;
        EXPECT_EQ(packer.texture_height, c.texture_height) << c.name;
        EXPECT_EQ(packer.pad_x, c.pad_x) << c.name;
        EXPECT_EQ(packer.pad_y, c.pad_y) << c.name;
    }
}

TEST_F(BitmapTest, TransparentPaddingOfAWideBitmap) {
    ovBitmap bitmap{};
    bitmap.name = const_cast<char*>("wide");
    bitmap.pixel_width = bitmap.width = 1000;
    bitmap.pixel_height = bitmap.height = 300;
    bitmap.flags = OV_BITMAP_FLAG_ALPHA;
    bitmap.pad_mode = OV_PAD_TRANSPARENT;
    std::vector<uint8_t> pixels(1000 * 300 * 4);
    // Alpha bytes are 255 and colour bytes follow the pixel index modulo 251, so neighbouring
    // pixels differ and a copy landing one texel off fails the memcmp checks below.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : (i / 4) % 251);
    bitmap.pixels = pixels.data();
    BitmapPacker packer;
    packer.BeginPacking(&bitmap);
    // Filling with 0xcd leaves bytes the packer never wrote easy to tell apart; the pitch passed
    // to PackInto is 1024 pixels of 4 bytes per row.
    std::vector<uint8_t> texture(1024 * 512 * 4, 0xcd);
    ASSERT_TRUE(packer.PackInto(texture.data(), 1024 * 4));
    // Returns the RGBA bytes of texel (x, y), using the texture's 1024-pixel row stride.
    auto at = [&](int x, int y) { return &texture[(static_cast<size_t>(y) * 1024 + x) * 4]; };
    EXPECT_EQ(std::memcmp(at(1, 1), &pixels[0], 4), 0);                           // the image at (1, 1)
    // With a pad of 1, the last source pixel (999, 299) lands at texel (1000, 300).
    EXPECT_EQ(std::memcmp(at(1000, 300), &pixels[(299 * 1000 + 999) * 4], 4), 0);
    EXPECT_EQ(std::memcmp(at(5, 0), at(5, 1), 3), 0);   // edge colour repeated ...
    EXPECT_EQ(at(5, 0)[3], 0);                          // ... with alpha 0
    EXPECT_EQ(std::memcmp(at(0, 7), at(1, 7), 3), 0);
    EXPECT_EQ(at(0, 7)[3], 0);
    EXPECT_EQ(std::memcmp(at(1001, 301), at(1000, 300), 3), 0);  // corner
    EXPECT_EQ(at(1001, 301)[3], 0);
    EXPECT_EQ(at(700, 301)[3], 0);
    // The image covers texels 1 to 1000, so the coordinates run from 1/1024 to one past the last
    // texel, 1001/1024; the vertical ones follow the same rule with 300 rows in 512.
    EXPECT_FLOAT_EQ(bitmap.hardware.left, 1.0f / 1024);
    EXPECT_FLOAT_EQ(bitmap.hardware.top, 1.0f / 512);
    EXPECT_FLOAT_EQ(bitmap.hardware.right, 1001.0f / 1024);
    EXPECT_FLOAT_EQ(bitmap.hardware.bottom, 301.0f / 512);
    packer.Finish();
}

// A 256x256 bitmap already fits its texture, so the packer targets the caller's own pixels and
// allocates nothing, and PackInto is given no destination buffer at all.
TEST_F(BitmapTest, PowerOfTwoBitmapIsPackedInPlace) {
    ovBitmap bitmap{};
    bitmap.name = const_cast<char*>("square");
    bitmap.pixel_width = bitmap.width = 256;
    bitmap.pixel_height = bitmap.height = 256;
    std::vector<uint8_t> pixels(256 * 256 * 4, 7);
    bitmap.pixels = pixels.data();
    BitmapPacker packer;
    packer.BeginPacking(&bitmap);
    ASSERT_TRUE(packer.PackInto(nullptr, 0));
    EXPECT_EQ(packer.target, pixels.data());
    EXPECT_FALSE(packer.allocated);
    EXPECT_FLOAT_EQ(bitmap.hardware.right, 1.0f);
    packer.Finish();
}

// Runs a function on an engine thread and waits for it.
template <typename Function>
void OnWorker(Function function) {
    // Job lives on OnWorker's stack and reaches the thread as a void pointer; OnWorker does not
    // return until done is set and the live thread count is back to zero, so Job outlives every
    // use the thread makes of it.
    struct Job {
        Function function;
        // Atomic so the polling loop below sees the worker's write.
        std::atomic<bool> done{false};
    } job{function};
    ov->CreateThread(
        "bitmap-worker",
        [](void* argument) {
            auto* work = static_cast<Job*>(argument);
            work->function();
            work->done = true;
        },
        &job, 0);
    while (!job.done) ov->Sleep(1);
    // The thread has left its registry entry only when the live count drops back.
    while (OVI_LiveThreadCount() > 0) ov->Sleep(1);
}

// A bitmap loaded on a worker thread is only queued; the upload, and freeing its CPU pixels,
// happen when the main thread processes the resource queue.
TEST_F(BitmapTest, WorkerLoadsAreUploadedInTheMainThreadsFrame) {
    ovBitmap* bitmap = nullptr;
    OnWorker([&] {
        bitmap = ov->GetBitmap("rgba8.png");
        OVI_UploadBitmap(bitmap);  // asked twice: queued once
    });
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(OVI_QueuedBitmapCount(), 1);
    EXPECT_EQ(renderer_.loads, 0);
    EXPECT_NE(bitmap->pixels, nullptr);  // kept until the upload
    EXPECT_FALSE(bitmap->hardware.loaded);

    // This call plays the part of the main thread's frame.
    OVI_ProcessResourceQueue();
    EXPECT_EQ(OVI_QueuedBitmapCount(), 0);
    EXPECT_EQ(renderer_.loads, 1);
    // Zero off-thread calls shows that the renderer was reached only from this thread.
    EXPECT_EQ(renderer_.off_thread_calls, 0);
    EXPECT_TRUE(bitmap->hardware.loaded);
    EXPECT_EQ(bitmap->pixels, nullptr);  // GPU-only bitmap: pixels freed after the upload
}

// Releasing a bitmap that is still waiting for its upload takes it out of the queue and logs that
// it did, so processing the queue later neither loads nor frees anything.
TEST_F(BitmapTest, WorkerReleaseOfAQueuedBitmapRemovesItAndFreesNothing) {
    ovBitmap* bitmap = nullptr;
    OnWorker([&] {
        bitmap = ov->LoadBitmap("rgb8.png", OV_CACHE_GPU);
        ov->ReleaseBitmap(bitmap);
    });
    EXPECT_EQ(OVI_QueuedBitmapCount(), 0);
    EXPECT_EQ(OVI_QueuedReleaseCount(), 0);
    EXPECT_TRUE(Logged("Bitmap 'rgb8.png' still in hardware upload queue. Removing it."));
    OVI_ProcessResourceQueue();
    EXPECT_EQ(renderer_.loads, 0);
    EXPECT_EQ(renderer_.frees, 0);
}

// The texture is uploaded here on the main thread first; the worker's release then clears the
// loaded flag at once, but the texture itself lives on until the next queue processing frees it.
TEST_F(BitmapTest, WorkerReleaseOfAnUploadedBitmapQueuesTheTextureRelease) {
    ovBitmap* bitmap = ov->LoadBitmap("rgb8.png", OV_CACHE_GPU);
    ASSERT_TRUE(bitmap->hardware.loaded);
    OnWorker([&] { ov->ReleaseBitmap(bitmap); });
    EXPECT_FALSE(bitmap->hardware.loaded);
    EXPECT_EQ(OVI_QueuedReleaseCount(), 1);
    EXPECT_EQ(renderer_.LiveTextures(), 1);
    OVI_ProcessResourceQueue();
    EXPECT_TRUE(Logged("Freeing bitmap hardware data 16x8."));
    EXPECT_EQ(renderer_.LiveTextures(), 0);
    EXPECT_EQ(renderer_.off_thread_calls, 0);
}

// The render target is created and then resized on the worker, before the frame runs, so the queue
// holds it once and the renderer creates it once, at the new width.
TEST_F(BitmapTest, WorkerRenderTargetsAreCreatedInTheFrame) {
    ovBitmap* target = nullptr;
    OnWorker([&] {
        target = ov->CreateBitmap("worker target", 50, 20, OV_BITMAP_RENDER_TARGET);
        ov->ResizeBitmap(target, 60, 20);
    });
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->state, OV_BITMAP_STATE_READY);
    EXPECT_EQ(renderer_.creates, 0);
    EXPECT_EQ(OVI_QueuedBitmapCount(), 1);
    OVI_ProcessResourceQueue();
    EXPECT_EQ(renderer_.creates, 1);
    EXPECT_TRUE(target->hardware.loaded);
    // The 60-pixel width from the resize gives a 64-wide texture.
    EXPECT_EQ(target->hardware.texture_width, 64);
    EXPECT_EQ(renderer_.off_thread_calls, 0);
}

// With developer mode on, calling the renderer funnel from a thread other than the renderer's is
// refused: it returns false, logs the error and never reaches the renderer.
TEST_F(BitmapTest, FunnelsRefuseOtherThreadsInDeveloperMode) {
    ovEngine.developer_mode = true;
    ovBitmap* bitmap = ov->CreateBitmap("canvas", 4, 4, OV_BITMAP_MEMORY);
    bool loaded = true;
    OnWorker([&] { loaded = OVI_CallRendererToLoadBitmap(bitmap); });
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(Logged("OVI_CallRendererToLoadBitmap from non-renderer thread. Code fix required."));
    EXPECT_EQ(renderer_.loads, 0);
}

}  // namespace

namespace {

using bitmap_test::BitmapTest;

// Coordinates are pixel positions divided by the texture size, with the rectangle given as x, y,
// width, height. For (64, 32, 64, 32) on 256x128, left is 64/256 = 0.25 and bottom is (32 +
// 32)/128 = 0.5.
TEST_F(BitmapTest, SubRectangleComesFromTheTextureSize) {
    ovBitmap bitmap{};
    bitmap.hardware.texture_width = 256;
    bitmap.hardware.texture_height = 128;
    OVI_SetBitmapTextureRectangle(&bitmap, 0, 0, 256, 128);
    EXPECT_FLOAT_EQ(bitmap.hardware.right, 1.0f);
    EXPECT_FLOAT_EQ(bitmap.hardware.bottom, 1.0f);
    OVI_SetBitmapTextureRectangle(&bitmap, 64, 32, 64, 32);
    EXPECT_FLOAT_EQ(bitmap.hardware.left, 0.25f);
    EXPECT_FLOAT_EQ(bitmap.hardware.bottom, 0.5f);
}

}  // namespace
