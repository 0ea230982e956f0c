// Bitmaps loaded, shared and released from several threads at once while the main thread drains the
// upload queue and creates render targets: the ThreadSanitizer pass runs this to find races on the
// records (their flags are changed under the registry lock, the bitmap lock and on the main thread).
#include "tests/unit/bitmap_test_support.h"

#include <atomic>
#include <thread>
#include <vector>

#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "resources/upload_queue.h"

namespace {

using bitmap_test::BitmapTest;

TEST_F(BitmapTest, LoadsFromThreadsKeepEveryFlag) {
    const char* const names[] = {"rgba8.png", "rgb8.png", "grey8.png", "palette_trns.png"};
    std::atomic<int> running{4};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int round = 0; round < 60; ++round) {
                const char* name = names[(w + round) % 4];
                // GetBitmap marks its one extra reference; LoadBitmap and ReleaseBitmap count, and the
                // last release hibernates the record, so the next get decodes it again.
                ovBitmap* shared = ov->GetBitmap(name);
                ovBitmap* counted = ov->LoadBitmap(name, OV_CACHE_GPU);
                if (counted) ov->ReleaseBitmap(counted);
                if (shared && round % 3 == 0) ov->ReleaseBitmap(shared);
                ovBitmap* target = ov->GetBitmapEx("main target", OV_CACHE_FIND_ONLY);
                (void)target;
            }
            --running;
        });
    }
    // The main thread meanwhile uploads what the workers queued and makes and drops a render target.
    while (running.load() > 0) {
        ovBitmap* target = ov->CreateBitmap("main target", 16, 16, OV_BITMAP_RENDER_TARGET);
        OVI_ProcessResourceQueue();
        if (target) ov->ReleaseBitmap(target);
        OVI_ProcessResourceQueue();
    }
    for (std::thread& worker : workers) worker.join();
    OVI_ProcessResourceQueue();

    EXPECT_EQ(renderer_.off_thread_calls, 0);
    for (const char* name : names) {
        ovBitmap* bitmap = ov->GetBitmapEx(name, OV_CACHE_FIND_ONLY);
        ASSERT_NE(bitmap, nullptr) << name;
        // Set when the record was made and never cleared: a lost update would show here.
        EXPECT_TRUE(OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RELOADABLE)) << name;
        EXPECT_TRUE(OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_EXTRA_REFERENCE) || bitmap->reference_count == 0) << name;
    }
}

}  // namespace
