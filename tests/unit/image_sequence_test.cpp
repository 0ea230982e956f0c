// Atlas packing, frame selection and comparison, sequence files and numbered images.
#include "tests/unit/bitmap_test_support.h"

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#endif

#include "base/engine.h"
#include "resources/bitmap_sequence.h"

namespace {

using bitmap_test::BitmapTest;

// The return value is ignored, so a folder that already exists does not stop the test that calls
// this.
void MakeFolder(const char* path) {
#ifdef _WIN32
    _mkdir(path);
#else
    mkdir(path, 0755);
#endif
}

// A frame record with its own solid-colour pixels.
void SolidFrame(ovBitmap* frame, int32_t width, int32_t height, uint8_t value, int32_t number) {
    // Zeroing the whole record first leaves every field not set below, such as name and
    // duplicate_of, at zero or null.
    std::memset(frame, 0, sizeof *frame);
    frame->width = frame->pixel_width = width;
    frame->height = frame->pixel_height = height;
    // The size is widened to size_t before multiplying so the product cannot overflow int; at 4
    // bytes per pixel a 6 x 4 frame takes 96 bytes.
    frame->pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(width) * height * 4));
    // Every byte, and so every channel, holds value; callers identify a frame or an image by
    // reading any one byte of it.
    std::memset(frame->pixels, value, static_cast<size_t>(width) * height * 4);
    frame->frame_number = number;
    frame->frame_rate = 30.0f;
    frame->flags = OV_BITMAP_FLAG_ALPHA;
}

// Owns a sequence record for one test, and frees its frames, its atlas and its strdup'd name when
// it leaves scope, even after an ASSERT returns early.
struct Sequence {
    ovBitmap bitmap{};
    explicit Sequence(const char* name) { bitmap.name = strdup(name); }
    ~Sequence() {
        OVI_FreeBitmapFramesAndAtlas(&bitmap);
        free(bitmap.name);
    }
    // Frame i gets number i + 10, so four frames are numbered 10 to 13; the round-trip test relies
    // on this for "Writing frame num 3 - 13" and frames[3].frame_number == 13.
    void Frames(std::initializer_list<uint8_t> values, int32_t width = 6, int32_t height = 4) {
        bitmap.frame_count = static_cast<int32_t>(values.size());
        bitmap.frames = static_cast<ovBitmap*>(calloc(values.size(), sizeof(ovBitmap)));
        int32_t i = 0;
        for (uint8_t value : values) {
            SolidFrame(&bitmap.frames[i], width, height, value, i + 10);
            ++i;
        }
    }
};

TEST_F(BitmapTest, FrameSelectionClampsNegativeAndWraps) {
    Sequence sequence("walk");
    sequence.Frames({1, 2, 3}, 5, 5);
    // Frame 1's width is changed so the test can show that selecting a frame copies its width into
    // the sequence, not only its pixel pointer.
    sequence.bitmap.frames[1].width = 77;
    // With three frames, -3 is clamped to frame 0, while 4 wraps to 4 mod 3 = frame 1.
    ov->SetBitmapFrame(&sequence.bitmap, -3);
    EXPECT_EQ(sequence.bitmap.pixels, sequence.bitmap.frames[0].pixels);
    ov->SetBitmapFrame(&sequence.bitmap, 4);
    EXPECT_EQ(sequence.bitmap.pixels, sequence.bitmap.frames[1].pixels);
    EXPECT_EQ(sequence.bitmap.width, 77);
    // A bitmap with no frames is left untouched by SetBitmapFrame, so its width stays 9.
    ovBitmap plain{};
    plain.width = 9;
    ov->SetBitmapFrame(&plain, 2);
    EXPECT_EQ(plain.width, 9);
}

struct PackResult {
    bool packed;
    int32_t width, height;
};

// Packs one solid image per requested size into a fresh atlas and reports whether packing
// succeeded and the atlas size. Image i is filled with i + 1, so the byte at its placed corner
// identifies it. When out is given and packing succeeds, the images are handed back with their
// pixels still allocated and the caller must free them; otherwise they are freed here.
PackResult Pack(std::vector<std::pair<int32_t, int32_t>> sizes, std::vector<ovBitmap>* out = nullptr) {
    std::vector<ovBitmap> images(sizes.size());
    std::vector<ovBitmap*> list;
    for (size_t i = 0; i < sizes.size(); ++i) {
        SolidFrame(&images[i], sizes[i].first, sizes[i].second, static_cast<uint8_t>(i + 1), 0);
        list.push_back(&images[i]);
    }
    ovBitmap atlas{};
    bool packed = OVI_PackBitmaps(&atlas, list.data(), static_cast<int32_t>(list.size()));
    PackResult result{packed, atlas.width, atlas.height};
    if (packed && out) {
        // Every image sits at its rectangle in the atlas.
        for (size_t i = 0; i < images.size(); ++i) {
            // The hardware rectangle is a fraction of the atlas; multiplying back and adding 0.5
            // rounds it to the pixel column and row where the image starts.
            int32_t x = static_cast<int32_t>(images[i].hardware.left * atlas.width + 0.5f);
            int32_t y = static_cast<int32_t>(images[i].hardware.top * atlas.height + 0.5f);
            EXPECT_EQ(atlas.pixels[(static_cast<size_t>(y) * atlas.width + x) * 4], i + 1);
        }
        *out = images;
    } else {
        for (ovBitmap& image : images) free(image.pixels);
    }
    free(atlas.pixels);
    free(atlas.name);
    return result;
}

TEST_F(BitmapTest, AtlasPackerLayoutRules) {
    std::vector<ovBitmap> images;
    PackResult one = Pack({{30, 30}}, &images);
    EXPECT_TRUE(one.packed);
    EXPECT_EQ(one.width, 64);
    EXPECT_EQ(one.height, 64);
    EXPECT_TRUE(Logged("Fits into 64x64 (0.22 full)"));
    EXPECT_FALSE(Logged("Fits into 32x"));
    // A left edge of 2/64 and a right edge of 32/64 mean a 2-pixel margin before the 30-pixel
    // image. The logged fill of 0.22 is 900 / 4096.
    EXPECT_FLOAT_EQ(images[0].hardware.left, 2.0f / 64);
    EXPECT_FLOAT_EQ(images[0].hardware.right, 32.0f / 64);
    for (ovBitmap& image : images) free(image.pixels);

    Clear();
    PackResult two = Pack({{40, 40}, {40, 40}}, &images);
    // Both orientations are logged as fitting, and the test expects the packer to pick 64 x 128.
    EXPECT_TRUE(Logged("Fits into 128x64"));
    EXPECT_TRUE(Logged("Fits into 64x128"));
    EXPECT_EQ(two.width, 64);
    EXPECT_EQ(two.height, 128);
    // The second row starts at the 2-pixel margin, plus the 40-pixel first image, plus another 2.
    EXPECT_FLOAT_EQ(images[1].hardware.top, 44.0f / 128);  // second row: 2 + 40 + 2
    for (ovBitmap& image : images) free(image.pixels);

    // Rows have the pitch of the tallest image, whatever the heights in them.
    PackResult rows = Pack({{500, 10}, {500, 100}, {500, 10}, {500, 10}}, &images);
    EXPECT_TRUE(rows.packed);
    // Each 500-wide image needs its own row in a 512-wide atlas. With a pitch of 100 + 2 = 102,
    // the third image starts at 2 + 2 * 102 = 206, even though its own row only holds 10-pixel
    // images.
    EXPECT_FLOAT_EQ(images[2].hardware.top * rows.height, 2.0f + 2 * 102.0f);  // 512 x 512, one per row
    for (ovBitmap& image : images) free(image.pixels);

    Clear();
    // With the 2-pixel leading margin, a width of 2047 needs more than 2048 pixels, so no atlas
    // size is found.
    EXPECT_FALSE(Pack({{2047, 10}}).packed);
    EXPECT_TRUE(Logged("OVI_PackBitmaps unable to find large enough atlas size for 1 bitmaps (first bm size 2047x10). "
                       "All bitmaps need to fit into 2048x2048 atlas for 100% cross-platform compatibility."));
}

TEST_F(BitmapTest, RepeatedFramesWithinThreeLevelsAreMerged) {
    Sequence chain("chain");
    // Neighbouring frames differ by 3, so each is merged with the one before it. Frame 2 points to
    // frame 1 rather than frame 0, which is 6 levels away.
    chain.Frames({0, 3, 6});
    OVI_OptimizeBitmapSequence(&chain.bitmap);
    EXPECT_EQ(chain.bitmap.frames[2].duplicate_of, &chain.bitmap.frames[1]);
    EXPECT_EQ(chain.bitmap.frames[1].duplicate_of, &chain.bitmap.frames[0]);
    EXPECT_TRUE(Logged("Frames #0002 and #0001 match."));

    Sequence apart("apart");
    apart.Frames({10, 10});
    // Byte 5 is the second channel of the second pixel; a change of 4 levels is enough to keep the
    // frames apart.
    apart.bitmap.frames[1].pixels[5] = 14;  // one channel 4 levels away
    OVI_OptimizeBitmapSequence(&apart.bitmap);
    EXPECT_EQ(apart.bitmap.frames[1].duplicate_of, nullptr);
}

TEST_F(BitmapTest, SequenceFileRoundTrip) {
    // An empty file root makes the paths below relative to the working folder.
    bitmap_test::FileRoot() = "";
    Sequence written("walk.bms");
    written.Frames({0, 3, 6, 200});
    OVI_OptimizeBitmapSequence(&written.bitmap);
    ASSERT_TRUE(OVI_SaveBitmapSequence(&written.bitmap, "orvek_sequence.bms"));
    EXPECT_TRUE(Logged("Writing frame num 3 - 13"));

    Sequence read("walk.bms");
    ASSERT_TRUE(OVI_LoadBitmapSequenceFile(&read.bitmap, "orvek_sequence.bms")) << AllLines();
    ASSERT_EQ(read.bitmap.frame_count, 4);
    ASSERT_NE(read.bitmap.atlas, nullptr);
    EXPECT_STREQ(read.bitmap.atlas->name, "atlas:orvek_sequence.bms");
    EXPECT_EQ(read.bitmap.atlas->pad_mode, OV_NO_PADDING);
    const ovBitmap* frames = read.bitmap.frames;
    EXPECT_EQ(frames[3].frame_number, 13);
    EXPECT_FLOAT_EQ(frames[0].frame_rate, 30.0f);
    // Frame 2 repeats frame 1, which repeats frame 0: both carry frame 0's rectangle.
    EXPECT_EQ(frames[2].hardware.left, frames[0].hardware.left);
    EXPECT_EQ(frames[1].hardware.top, frames[0].hardware.top);
    EXPECT_NE(frames[3].hardware.left, frames[0].hardware.left);
    const ovBitmap* atlas = read.bitmap.atlas;
    int32_t x = static_cast<int32_t>(frames[3].hardware.left * atlas->width + 0.5f);
    int32_t y = static_cast<int32_t>(frames[3].hardware.top * atlas->height + 0.5f);
    EXPECT_EQ(atlas->pixels[(static_cast<size_t>(y) * atlas->width + x) * 4], 200);

    // The encoding tag is compared without regard to case; other chunk names are refused.
    std::vector<uint8_t> file = bitmap_test::ReadNativeFile("orvek_sequence.bms");
    std::vector<uint8_t> lower = file;
    // In the layout RleSequence builds, the encoding tag follows 13 magic bytes, a 4-byte count, a
    // 12-byte chunk name, a 4-byte value and one 32-byte record per frame, so for four frames it
    // starts at 33 + 32 * 4.
    std::memcpy(&lower[33 + 32 * 4], "png", 3);
    Sequence lower_read("lower");
    EXPECT_TRUE(OVI_ReadBitmapSequence(&lower_read.bitmap, lower.data(), lower.size(), "lower.bms"));
    std::vector<uint8_t> frame_chunk = file;
    // Offset 21 is 4 bytes into the chunk name that starts at 17, so "ATLAS" after "RGBA" becomes
    // "FRAME".
    std::memcpy(&frame_chunk[21], "FRAME", 5);
    Sequence frame_read("frame");
    EXPECT_FALSE(OVI_ReadBitmapSequence(&frame_read.bitmap, frame_chunk.data(), frame_chunk.size(), "f.bms"));
    EXPECT_TRUE(Logged("unimplemented chunk: 'FRAME'"));
    std::vector<uint8_t> bad = file;
    bad[0] = 'X';
    // This reuses frame_read's record after its failed read; the damaged magic is reported as a
    // bad header.
    EXPECT_FALSE(OVI_ReadBitmapSequence(&frame_read.bitmap, bad.data(), bad.size(), "bad.bms"));
    EXPECT_TRUE(Logged("Bad header in bitmap sequence 'bad.bms'"));
    std::remove("orvek_sequence.bms");
}

// Builds a sequence file in memory with an RLE-encoded atlas. Integers are written as 4
// little-endian bytes. Each frame record is 8 integers (width, height, index i, then five zeros),
// and the runs are appended as given after the atlas width and height.
std::vector<uint8_t> RleSequence(int32_t count, std::vector<uint8_t> runs, int32_t width, int32_t height) {
    // The vector starts as 13 zero bytes, so after the 12-byte copy the magic text is followed by
    // a zero byte.
    std::vector<uint8_t> data(13, 0);  // the magic text and its zero byte
    std::memcpy(data.data(), OV_BITMAP_SEQUENCE_MAGIC, 12);
    auto put = [&](int32_t v) {
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    put(count);
    for (char c : std::string("RGBAATLAS\0\0\0", 12)) data.push_back(static_cast<uint8_t>(c));
    put(0);
    for (int32_t i = 0; i < count; ++i) {
        put(width);
        put(height);
        put(i);
        for (int k = 0; k < 5; ++k) put(0);
    }
    for (char c : std::string("RLE\0", 4)) data.push_back(static_cast<uint8_t>(c));
    put(width);
    put(height);
    for (uint8_t b : runs) data.push_back(b);
    return data;
}

TEST_F(BitmapTest, RunLengthAtlasIsBoundedByItsImage) {
    // 4 x 1: one run of 3 (B, G, R, A = 1, 2, 3, 4) and one of 255 that is cut at the image end.
    std::vector<uint8_t> good = RleSequence(1, {3, 1, 2, 3, 4, 255, 9, 9, 9, 9}, 4, 1);
    Sequence sequence("rle");
    ASSERT_TRUE(OVI_ReadBitmapSequence(&sequence.bitmap, good.data(), good.size(), "rle.bms"));
    // The first run holds B, G, R, A = 1, 2, 3, 4 for pixels 0 to 2, and the decoded pixel stores
    // R first. The 255-long run then fills only pixel 3, whose bytes start at 12.
    EXPECT_EQ(sequence.bitmap.atlas->pixels[0], 3);  // R first in byte order 0
    EXPECT_EQ(sequence.bitmap.atlas->pixels[12], 9);
    // The stream ends before the image is full: the load fails.
    std::vector<uint8_t> cut = RleSequence(1, {3, 1, 2, 3, 4, 1, 9, 9}, 40, 40);
    Sequence truncated("rle");
    EXPECT_FALSE(OVI_ReadBitmapSequence(&truncated.bitmap, cut.data(), cut.size(), "cut.bms"));
    EXPECT_EQ(truncated.bitmap.frames, nullptr);
    // Negative and impossible frame counts are refused before allocating.
    for (int32_t count : {-1, 0, 0x7fffffff}) {
        std::vector<uint8_t> hostile = RleSequence(1, {4, 1, 2, 3, 4}, 4, 1);
        // Overwrites the frame count, which starts at byte 13 right after the magic and its zero
        // byte.
        for (int i = 0; i < 4; ++i) hostile[13 + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
        Sequence refused("hostile");
        EXPECT_FALSE(OVI_ReadBitmapSequence(&refused.bitmap, hostile.data(), hostile.size(), "h.bms"));
    }
}

TEST_F(BitmapTest, FailedSequenceWriteKeepsTheFrames) {
    Sequence sequence("keep.bms");
    sequence.Frames({1, 2});
    // The folder does not exist, so opening the file fails. The frames must still be there
    // afterwards, and no atlas may be left attached.
    EXPECT_FALSE(OVI_SaveBitmapSequence(&sequence.bitmap, "no_such_folder/keep.bms"));
    EXPECT_TRUE(Logged("Unable to save bitmap sequence 'keep.bms' to file 'no_such_folder/keep.bms'"));
    ASSERT_EQ(sequence.bitmap.frame_count, 2);
    EXPECT_EQ(sequence.bitmap.frames[1].pixels[0], 2);
    EXPECT_EQ(sequence.bitmap.atlas, nullptr);
}

void CopyFixture(const char* fixture, const std::string& target) {
    // Copies a fixture's bytes to target so the loaders see an ordinary numbered file.
    bitmap_test::WriteNativeFile(target, bitmap_test::ReadNativeFile(bitmap_test::FixtureFolder() + fixture));
}

TEST_F(BitmapTest, NumberedFilesAreCountedWithTheGapTolerance) {
    bitmap_test::FileRoot() = "";
    for (int n : {0, 1, 2, 10}) {
        char name[64];
        std::snprintf(name, sizeof name, "orvek_gap-%.4d.tga", n);
        CopyFixture("raw32_top_down.tga", name);
    }
    Sequence gap("orvek_gap-*.tga");
    EXPECT_TRUE(OVI_LoadNumberedBitmaps(&gap.bitmap, "orvek_gap-*.tga"));
    // Frames 0, 1 and 2 are loaded, and the test expects file 10 to be left out.
    EXPECT_EQ(gap.bitmap.frame_count, 3);
    for (int n : {0, 2, 50}) {
        char name[64];
        std::snprintf(name, sizeof name, "orvek_far-%.4d.tga", n);
        CopyFixture("raw32_top_down.tga", name);
    }
    Sequence far("orvek_far-*.tga");
    OVI_LoadNumberedBitmaps(&far.bitmap, "orvek_far-*.tga");
    // Frames 0, 2 and 50 are all loaded here; the third keeps number 50 and its own file name.
    ASSERT_EQ(far.bitmap.frame_count, 3);
    EXPECT_EQ(far.bitmap.frames[2].frame_number, 50);
    EXPECT_STREQ(far.bitmap.frames[2].name, "orvek_far-0050.tga");
    for (int n : {0, 1, 2, 10, 50}) {
        char name[64];
        std::snprintf(name, sizeof name, "orvek_gap-%.4d.tga", n);
        std::remove(name);
        std::snprintf(name, sizeof name, "orvek_far-%.4d.tga", n);
        std::remove(name);
    }
}

TEST_F(BitmapTest, SequenceNameWithoutFileIsBuiltFromNumberedImagesAndWritten) {
    bitmap_test::FileRoot() = "";
    MakeFolder("data");
    for (int n = 3; n <= 10; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "orvek_walk_%.4d.jpg", n);
        CopyFixture("baseline.jpg", name);
    }
    // No orvek_walk.bms exists yet, so the test expects the sequence to be built from
    // orvek_walk_0003.jpg to orvek_walk_0010.jpg: eight frames, the first numbered 3.
    ovBitmap* walk = ov->LoadBitmap("orvek_walk.bms", OV_CACHE_BOTH);
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->frame_count, 8) << AllLines();
    EXPECT_EQ(walk->frames[0].frame_number, 3);
    EXPECT_EQ(walk->state, OV_BITMAP_STATE_READY);
    EXPECT_EQ(walk->width, 40);
    // Identical frames: all repeat the first; the file landed in the data folder.
    EXPECT_EQ(walk->frames[7].duplicate_of, &walk->frames[0]);
    EXPECT_FALSE(bitmap_test::ReadNativeFile("data/orvek_walk.bms").empty());
    EXPECT_TRUE(walk->hardware.loaded);
    // Release comes before the image files and the written sequence are deleted, so nothing still
    // uses the bitmap when they go.
    ov->ReleaseBitmap(walk);
    for (int n = 3; n <= 10; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "orvek_walk_%.4d.jpg", n);
        std::remove(name);
    }
    std::remove("data/orvek_walk.bms");
}

}  // namespace
