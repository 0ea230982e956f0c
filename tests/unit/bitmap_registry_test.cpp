// The bitmap registry: reference counting with its caps and warnings, names, cache modes and
// hibernation, creation and release, against the recording renderer and the image fixtures.
#include "tests/unit/bitmap_test_support.h"

#include "base/api_slots.h"
#include "base/engine.h"
#include "config/config.h"
#include "resources/upload_queue.h"

namespace {

using bitmap_test::BitmapTest;

// Matched as a substring of the logged line, so this text has to match the engine's message
// character for character.
const char* const kTooMany =
    "Releasing bitmap 'rgba8.png' too many times: ref counting will get messed up. NOTE: bitmap has been accessed "
    "using GetBitmap which increses ref count by 1 once.";

// Three gets give one reference. The first release warns and hibernates, and the second warns
// again while the count stays at zero.
TEST_F(BitmapTest, GetBitmapCountsOnceAndReleasesHibernateThenReport) {
    ovBitmap* bitmap = ov->GetBitmap("rgba8.png");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(ov->GetBitmap("rgba8.png"), bitmap);
    EXPECT_EQ(ov->GetBitmap("rgba8.png"), bitmap);
    // Repeated GetBitmap calls add that one reference only once.
    EXPECT_EQ(bitmap->reference_count, 1);
    EXPECT_EQ(bitmap->state, OV_BITMAP_STATE_READY);
    EXPECT_EQ(bitmap->cache_mode, OV_CACHE_GPU);
    EXPECT_TRUE(bitmap->hardware.loaded);
    EXPECT_EQ(bitmap->pixels, nullptr);  // GPU only: the pixels went once the texture was made
    EXPECT_EQ(renderer_.LiveTextures(), 1);

    ov->ReleaseBitmap(bitmap);
    // The only reference came from GetBitmap, so releasing it logs the too-many warning and still
    // hibernates the bitmap.
    EXPECT_TRUE(Logged(kTooMany));
    EXPECT_TRUE(Logged("Hibernating bitmap 'rgba8.png'.."));
    EXPECT_STREQ(bitmap->name, "rgba8.png");  // the record is kept
    EXPECT_EQ(bitmap->cache_mode, 0);
    EXPECT_EQ(bitmap->state, OV_BITMAP_STATE_NOT_LOADED);
    EXPECT_FALSE(bitmap->hardware.loaded);
    EXPECT_EQ(renderer_.LiveTextures(), 0);

    ov->ReleaseBitmap(bitmap);
    EXPECT_TRUE(Logged("Bitmap 'rgba8.png' reference count less than zero."));
    // The count is held at 0 instead of going negative.
    EXPECT_EQ(bitmap->reference_count, 0);

    // A later get loads it again into the same record.
    EXPECT_EQ(ov->GetBitmap("rgba8.png"), bitmap);
    EXPECT_TRUE(bitmap->hardware.loaded);
    EXPECT_EQ(bitmap->width, 7);
}

TEST_F(BitmapTest, FindOnlyOfUnknownNameCreatesNothing) {
    // FIND_ONLY never allocates: an unknown name gives null with the pool still empty, and a known
    // name returns its record without counting.
    EXPECT_EQ(ov->LoadBitmap("never/seen.png", OV_CACHE_FIND_ONLY), nullptr);
    EXPECT_EQ(OVI_BitmapPoolUsed(), 0);
    ovBitmap* bitmap = ov->LoadBitmap("rgb8.png", OV_CACHE_MEMORY);
    int16_t count = bitmap->reference_count;
    EXPECT_EQ(ov->LoadBitmap("rgb8.png", OV_CACHE_FIND_ONLY), bitmap);
    EXPECT_EQ(bitmap->reference_count, count);
}

TEST_F(BitmapTest, LeadingSlashesAreReportedAndRemoved) {
    ovBitmap* plain = ov->LoadBitmap("rgb8.png", OV_CACHE_MEMORY);
    ovBitmap* slashed = ov->LoadBitmap("//rgb8.png", OV_CACHE_MEMORY);
    EXPECT_EQ(slashed, plain);
    // One report per stripped slash, each showing the name that remains at that point.
    EXPECT_TRUE(Logged("Bitmap '//rgb8.png' name path starting with '/'. Not allowed."));
    EXPECT_TRUE(Logged("Bitmap '/rgb8.png' name path starting with '/'. Not allowed."));
    // Null and empty names are the permanent placeholder, never counted.
    ovBitmap* none = ov->LoadBitmap(nullptr, OV_CACHE_GPU);
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none->name, "!NONE");
    EXPECT_EQ(ov->LoadBitmap("", OV_CACHE_GPU), none);
    EXPECT_EQ(none->reference_count, 1);
    ov->ReleaseBitmap(none);
    EXPECT_STREQ(none->name, "!NONE");
}

TEST_F(BitmapTest, ReferenceCountIsCappedWithOneReport) {
    ovBitmap* bitmap = nullptr;
    // 4097 loads would reach 4097, but the count stops at 4096 and the warning is logged just
    // once, not for every call past the cap.
    for (int i = 0; i < 4097; ++i) bitmap = ov->LoadBitmap("rgb8.png", OV_CACHE_MEMORY);
    EXPECT_EQ(bitmap->reference_count, 4096);
    EXPECT_EQ(Count("Bitmap 'rgb8.png' reference count suspiciously high: capping at 4096."), 1);
}

TEST_F(BitmapTest, ReferenceChangesAreLoggedWhenAsked) {
    // With the flag set, each kind of change logs its own format. A CACHE_NOTHING load records a
    // count of 0.
    ovEngine.flags.print_reference_count_changes = true;
    ovBitmap* bitmap = ov->LoadBitmap("rgb8.png", OV_CACHE_MEMORY);
    ov->LoadBitmap("rgb8.png", OV_CACHE_MEMORY);
    ov->GetBitmap("rgb8.png");
    ov->ReleaseBitmap(bitmap);
    EXPECT_TRUE(Logged("'rgb8.png' ref count = 1"));
    EXPECT_TRUE(Logged("'rgb8.png' ref count++: now 2"));
    EXPECT_TRUE(Logged("'rgb8.png' ref count++ (GetBitmap): now 3"));
    EXPECT_TRUE(Logged("ReleaseBitmap: 'rgb8.png' ref count--: now 2"));
    ov->LoadBitmap("rgb.png", OV_CACHE_NOTHING);
    EXPECT_TRUE(Logged("'rgb.png' ref count = 0 (CACHE_NOTHING)"));
}

TEST_F(BitmapTest, CacheModesMovePixelsAndTexture) {
    ovBitmap* bitmap = ov->LoadBitmap("rgba8.png", OV_CACHE_MEMORY);
    ASSERT_NE(bitmap->pixels, nullptr);
    EXPECT_FALSE(bitmap->hardware.loaded);
    EXPECT_EQ(renderer_.loads, 0);

    // MEMORY to BOTH uploads once while keeping the pixels, and GPU then drops the pixels but
    // keeps the texture.
    ov->SetBitmapCacheMode(bitmap, OV_CACHE_BOTH);
    EXPECT_NE(bitmap->pixels, nullptr);
    EXPECT_TRUE(bitmap->hardware.loaded);
    EXPECT_EQ(renderer_.loads, 1);

    ov->SetBitmapCacheMode(bitmap, OV_CACHE_GPU);
    EXPECT_EQ(bitmap->pixels, nullptr);
    EXPECT_TRUE(bitmap->hardware.loaded);

    // Going back to MEMORY means decoding the file again, because GPU mode had already freed the
    // pixels.
    ov->SetBitmapCacheMode(bitmap, OV_CACHE_MEMORY);  // reloads the pixels, frees the texture
    EXPECT_NE(bitmap->pixels, nullptr);
    EXPECT_FALSE(bitmap->hardware.loaded);
    EXPECT_EQ(renderer_.LiveTextures(), 0);

    ov->SetBitmapCacheMode(bitmap, OV_CACHE_NOTHING);
    EXPECT_EQ(bitmap->pixels, nullptr);
    EXPECT_EQ(bitmap->state, OV_BITMAP_STATE_NOT_LOADED);

    // Unlimited memory: any keeping mode adds the one extra reference, so a release never hibernates.
    ovEngine.flags.unlimited_memory = true;
    ovBitmap* kept = ov->LoadBitmap("rgb8.png", OV_CACHE_MEMORY);
    EXPECT_EQ(kept->reference_count, 2);
    ov->ReleaseBitmap(kept);
    EXPECT_NE(kept->pixels, nullptr);
}

TEST_F(BitmapTest, MissingSourceLeavesAReadyBitmapWithoutPixels) {
    // A source that cannot be found still returns a READY record, with neither pixels nor texture,
    // and logs two lines.
    ovBitmap* bitmap = ov->GetBitmap("no/such/picture");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->state, OV_BITMAP_STATE_READY);
    EXPECT_EQ(bitmap->pixels, nullptr);
    EXPECT_FALSE(bitmap->hardware.loaded);
    EXPECT_TRUE(Logged("Unable to load bitmap 'no/such/picture' without extension. Tried all image formats but found "
                       "no source files."));
    EXPECT_TRUE(Logged("Unable to load bitmap 'no/such/picture'.\n"));
}

TEST_F(BitmapTest, NameWithoutExtensionProbesFormatsInOrder) {
    // The .png and .jpg names are tried first, and the record's source ends up as the .tga, whose
    // width is 5.
    ovBitmap* bitmap = ov->LoadBitmap("probe/logo", OV_CACHE_MEMORY);
    ASSERT_NE(bitmap->pixels, nullptr);
    ASSERT_GE(bitmap_test::OpenedNames().size(), 3u);
    EXPECT_EQ(bitmap_test::OpenedNames()[0], "probe/logo.png");
    EXPECT_EQ(bitmap_test::OpenedNames()[1], "probe/logo.jpg");
    EXPECT_EQ(bitmap_test::OpenedNames()[2], "probe/logo.tga");
    EXPECT_STREQ(bitmap->source_name, "probe/logo.tga");
    EXPECT_EQ(bitmap->width, 5);
}

// A manifest node with a pack mode and no size: the bitmap is drawn 32 x 32 and not padded.
TEST_F(BitmapTest, ManifestEntryGivesDrawingSizeAndPadMode) {
    OVI_AddManifest("manifest-probe.xml");
    ovBitmap* bitmap = ov->LoadBitmap("rgba8.png", OV_CACHE_MEMORY);
    // Reset right after the load so that the manifest cannot affect later tests; the bitmap has
    // already taken its values.
    OVI_ResetConfiguration();
    // The drawing size comes from the manifest, while the pixel size of 7 x 5 comes from the image
    // file itself.
    EXPECT_EQ(bitmap->width, 32);
    EXPECT_EQ(bitmap->height, 32);
    EXPECT_EQ(bitmap->pixel_width, 7);
    EXPECT_EQ(bitmap->pixel_height, 5);
    EXPECT_EQ(bitmap->pad_mode, OV_NO_PADDING);
    EXPECT_TRUE(Logged("Using pack mode 'NO_PADDING'\n"));
}

TEST_F(BitmapTest, CreateReusesAFreedRecordInFrontOfASameNamedBitmap) {
    ovBitmap* first = ov->CreateBitmap("first", 4, 4, OV_BITMAP_MEMORY);
    ovBitmap* shared = ov->CreateBitmap("shared", 4, 4, OV_BITMAP_MEMORY);
    ASSERT_EQ(first->pool_index, 0);
    ASSERT_EQ(shared->pool_index, 1);
    // Creating an existing name returns that record and counts it.
    EXPECT_EQ(ov->CreateBitmap("shared", 4, 4, OV_BITMAP_MEMORY), shared);
    EXPECT_EQ(shared->reference_count, 2);
    ov->ReleaseBitmap(first);  // not reloadable: a full release frees the record
    EXPECT_EQ(first->name, nullptr);
    // Once slot 0 is freed, a create of "shared" takes the freed slot rather than returning slot
    // 1, and slot 1 keeps its count of 2.
    ovBitmap* second = ov->CreateBitmap("shared", 4, 4, OV_BITMAP_MEMORY);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->pool_index, 0);
    EXPECT_EQ(shared->reference_count, 2);
    // Created memory bitmaps get BOTH as their cache mode and no padding.
    EXPECT_EQ(second->cache_mode, OV_CACHE_BOTH);
    EXPECT_EQ(second->pad_mode, OV_NO_PADDING);
}

TEST_F(BitmapTest, CreateRefusesSizesThatCannotBeAllocated) {
    struct Case {
        int32_t width, height, type;
    } cases[] = {{-1, 10, 0}, {10, -5, 0}, {70000, 1, 0}, {1, 65536, 1}, {-2147483647, -2147483647, 0}, {4, 4, 9}};
    for (const Case& c : cases) {
        // The capture is cleared for each case, so every refusal must raise exactly one popup of
        // its own.
        Clear();
        EXPECT_EQ(ov->CreateBitmap("bad", c.width, c.height, c.type), nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(bitmap_test::Captured().popups.size(), 1u);
    }
    EXPECT_EQ(OVI_BitmapPoolUsed(), 0);
}

TEST_F(BitmapTest, PoolExhaustionReturnsNull) {
    // Fills every slot of the pool. After that both CreateBitmap and LoadBitmap fail with the same
    // line, which is why it is counted twice.
    for (int32_t i = 0; i < OV_BITMAP_POOL_SIZE; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "b%d", i);
        ASSERT_NE(ov->CreateBitmap(name, 1, 1, OV_BITMAP_MEMORY), nullptr);
    }
    EXPECT_EQ(ov->CreateBitmap("one too many", 1, 1, OV_BITMAP_MEMORY), nullptr);
    EXPECT_EQ(ov->LoadBitmap("rgb8.png", OV_CACHE_MEMORY), nullptr);
    EXPECT_EQ(Count(" ! Orvek out of free bitmaps."), 2);
    // Lookups still find every record by name through the index.
    EXPECT_EQ(ov->LoadBitmap("b2047", OV_CACHE_FIND_ONLY)->pool_index, 2047);
}

// State for the two service fakes: CurrentTarget reports g_current_target as the bound colour
// target, and BindFrameBuffer records the rebind and clears the target.
ovBitmap* g_current_target = nullptr;
bool g_frame_buffer_bound = false;
ovBitmap* CurrentTarget() { return g_current_target; }
void BindFrameBuffer() {
    g_frame_buffer_bound = true;
    g_current_target = nullptr;
}

// The drawing services start out as the real functions: nothing in the product has to fill them.
TEST_F(BitmapTest, DrawingServicesStartFilled) {
    // Checked straight after SetUp, before any test has replaced a service.
    const ovBitmapServices& services = OVI_BitmapServices();
    EXPECT_NE(services.flush_draw_batcher, nullptr);
    EXPECT_NE(services.unbind_texture, nullptr);
    EXPECT_NE(services.current_color_target, nullptr);
    EXPECT_NE(services.current_depth_target, nullptr);
    EXPECT_NE(services.bind_frame_buffer, nullptr);
}

// Releasing the bound target logs an error, rebinds through bind_frame_buffer and still frees both
// the record and its texture. TearDown puts the services back.
TEST_F(BitmapTest, ReleasingTheCurrentRenderTargetRebindsAndStillReleases) {
    ovBitmap* target = ov->CreateBitmap("target", 64, 32, OV_BITMAP_RENDER_TARGET);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->hardware.loaded);
    EXPECT_EQ(renderer_.creates, 1);
    g_current_target = target;
    g_frame_buffer_bound = false;
    OVI_BitmapServices().current_color_target = CurrentTarget;
    OVI_BitmapServices().bind_frame_buffer = BindFrameBuffer;
    ov->ReleaseBitmap(target);
    EXPECT_TRUE(Logged("OV_ReleaseBitmap: Releasing current render target bitmap 'target' is not allowed. Please fix "
                       "your application code to first set the render target to NULL."));
    EXPECT_TRUE(g_frame_buffer_bound);
    EXPECT_EQ(target->name, nullptr);
    EXPECT_EQ(renderer_.LiveTextures(), 0);
}

TEST_F(BitmapTest, WithoutReferenceCountingEveryReleaseFrees) {
    // With counting off, the first release frees the record even though it was loaded twice.
    ovEngine.flags.reference_counting = false;
    ovBitmap* bitmap = ov->LoadBitmap("rgba8.png", OV_CACHE_BOTH);
    ov->LoadBitmap("rgba8.png", OV_CACHE_BOTH);
    ov->ReleaseBitmap(bitmap);
    EXPECT_EQ(bitmap->name, nullptr);
    EXPECT_EQ(bitmap->pixels, nullptr);
    EXPECT_EQ(renderer_.LiveTextures(), 0);
    EXPECT_TRUE(Logged("Releasing bitmap 'rgba8.png'.."));
}

TEST_F(BitmapTest, ResizeAndRefresh) {
    ovBitmap* memory = ov->CreateBitmap("canvas", 8, 8, OV_BITMAP_MEMORY);
    std::memset(memory->pixels, 200, 8 * 8 * 4);
    // Shrinking a memory bitmap keeps the existing pixel data at the start of the buffer.
    ov->ResizeBitmap(memory, 4, 2);
    EXPECT_EQ(memory->width, 4);
    EXPECT_EQ(memory->pixel_height, 2);
    EXPECT_EQ(memory->pixels[0], 200);

    ovBitmap* target = ov->CreateBitmap("rt", 16, 16, OV_BITMAP_RENDER_TARGET_ALPHA);
    ov->ResizeBitmap(target, 100, 50);
    EXPECT_TRUE(Logged("OV_ResizeBitmap resizing render target 'rt' from 16x16 to 100x50"));
    // The render target's texture grows to 128 x 64 for the requested 100 x 50.
    EXPECT_EQ(target->hardware.texture_width, 128);
    EXPECT_EQ(target->hardware.texture_height, 64);
    EXPECT_EQ(renderer_.LiveTextures(), 1);

    // Refresh re-uploads a memory bitmap from its pixels, and reads a render target back.
    memory->pixels[0] = 17;
    ov->RefreshBitmap(memory);
    RecordedTexture* texture = renderer_.Texture(memory->hardware.texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixels[0], 17);
    EXPECT_EQ(memory->state, OV_BITMAP_STATE_READY);
    // A value written straight into the recorded texture must show up in the pixels once
    // RefreshBitmap reads the target back.
    renderer_.Texture(target->hardware.texture)->pixels[0] = 99;
    ov->RefreshBitmap(target);
    ASSERT_NE(target->pixels, nullptr);
    EXPECT_EQ(target->pixels[0], 99);
}

}  // namespace
