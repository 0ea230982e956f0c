// The atlas packer: images side by side in rows of a fixed pitch, two pixels apart, in the smallest
// power-of-two atlas (squarer on equal area) of at most 2048 x 2048; and the frame comparison.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "resources/bitmap_registry.h"
#include "resources/bitmap_sequence.h"

namespace {

// Upper bound for each side of the atlas; candidates of 4096 are skipped against it, so the result
// stays within 2048 x 2048.
constexpr int32_t kAtlasLimit = 2048;

// Smallest power of two at or above the value, starting from 1 and stopping at 2^30. Values of 1
// or less give 1, and 100 gives 128. Used only for the comparison figure in the log.
int32_t RoundUpToPowerOfTwo(int32_t value) {
    int32_t result = 1;
    while (result < value && result < (1 << 30)) result <<= 1;
    return result;
}

// Dry run of the layout that OVI_PackBitmaps copies: a 2-pixel margin, a 2-pixel gap after each
// image, and a new row of row_pitch height whenever the next image would overrun the width.
// Example: three 100x50 images have pitch 52; in a width of 256 the first two end at x 206, the
// third wraps to a row whose bottom is 106, so any height of 106 or more fits.
bool Fits(ovBitmap* const* images, int32_t count, int32_t row_pitch, int32_t width, int32_t height) {
    int64_t x = 2, row_bottom = static_cast<int64_t>(row_pitch) + 2;
    for (int32_t i = 0; i < count; ++i) {
        // The check comes before placing, so a row that has just been opened is tested against the
        // height as well.
        if (row_bottom > height) return false;
        x += images[i]->width + 2;
        if (x > width) return false;
        // A wrap happens only when another image follows. This rule must stay identical to the one
        // in the copy loop, or the atlas positions will differ from what was checked here.
        if (i + 1 < count && x + images[i + 1]->width + 2 > width) {
            x = 2;
            row_bottom += row_pitch;
        }
    }
    return true;
}

// Ratio of the shorter side to the longer side: 1 for a square, 0.5 for 512 x 256. A higher value
// is squarer.
double Squareness(int32_t width, int32_t height) {
    return static_cast<double>(width < height ? width : height) / static_cast<double>(width < height ? height : width);
}

}  // namespace

// Re-initialises the atlas record, chooses the smallest fitting power-of-two size, copies every
// image in and writes each image's texture rectangle. On every false return after the
// re-initialisation the atlas is left with no pixels.
bool OVI_PackBitmaps(ovBitmap* atlas, ovBitmap* const* images, int32_t count) {
    if (!atlas) return false;
    free(atlas->pixels);
    free(atlas->name);
    free(atlas->source_name);
    // OVI_InitBitmapRecord zeroes the whole record, so the old pixel and name pointers must be
    // freed before it runs.
    OVI_InitBitmapRecord(atlas, "atlas");
    atlas->pad_mode = OV_NO_PADDING;
    if (!images || count <= 0) {
        ov->LogLevel(OV_LOG_WARNING, "OVI_PackBitmaps got no bitmaps to pack.");
        return false;
    }
    int32_t tallest = 0;
    double area = 0, single_area = 0;
    for (int32_t i = 0; i < count; ++i) {
        const ovBitmap* image = images[i];
        if (image->height > tallest) tallest = image->height;
        area += static_cast<double>(image->width) * image->height;
        // Sum of each image's own power-of-two area, compared with the atlas area only for the
        // ratio in the log.
        single_area += static_cast<double>(RoundUpToPowerOfTwo(image->width)) * RoundUpToPowerOfTwo(image->height);
    }
    // Every row is as tall as the tallest image plus the 2-pixel gap, whatever images it holds.
    const int32_t row_pitch = tallest + 2;
    int32_t best_width = 4096, best_height = 4096;
    int64_t best_area = 16777216;
    bool found = false;
    // Each stage tries every pair of sides from 2^(stage-5) to 2^stage: stage 10 covers 32..1024,
    // stage 11 covers 64..2048, and stage 12 covers 128..2048 after the limit. The search stops
    // after the first stage that finds a fit.
    for (int32_t stage = 10; stage <= 12 && !found; ++stage) {
        for (int32_t a = stage - 5; a <= stage; ++a) {
            for (int32_t b = stage - 5; b <= stage; ++b) {
                const int32_t height = 1 << a, width = 1 << b;
                if (width > kAtlasLimit || height > kAtlasLimit) continue;
                const int64_t candidate_area = static_cast<int64_t>(width) * height;
                // The smaller area wins. On equal area the squarer shape wins, and on equal
                // squareness the later candidate replaces the earlier one. Fits runs only after
                // these cheap checks pass.
                if (candidate_area > best_area) continue;
                if (candidate_area == best_area && Squareness(width, height) < Squareness(best_width, best_height)) continue;
                if (!Fits(images, count, row_pitch, width, height)) continue;
                // The logged fraction is total image area over atlas area; for example, 0.75 when
                // three quarters of the atlas pixels are used.
                ov->Log("Fits into %dx%d (%.2f full)", width, height, area / static_cast<double>(candidate_area));
                best_width = width;
                best_height = height;
                best_area = candidate_area;
                found = true;
            }
        }
    }
    if (!found) {
        ov->ShowPopup(OV_LOG_WARNING,
                      "OVI_PackBitmaps unable to find large enough atlas size for %d bitmaps (first bm size %dx%d). "
                      "All bitmaps need to fit into %dx%d atlas for 100%% cross-platform compatibility.",
                      count, images[0]->width, images[0]->height, kAtlasLimit, kAtlasLimit);
        return false;
    }
    ov->Log("Choosing %dx%d, packing pixels... (ratio %.2f vs single images)", best_width, best_height,
            single_area / static_cast<double>(best_area));
    // calloc zeroes every byte, so the gaps and margins are left fully transparent black.
    atlas->pixels = static_cast<uint8_t*>(calloc(static_cast<size_t>(best_width) * best_height, 4));
    if (!atlas->pixels) return false;
    atlas->width = atlas->pixel_width = best_width;
    atlas->height = atlas->pixel_height = best_height;
    OVI_SetBitmapFlags(atlas, OV_BITMAP_FLAG_ALPHA);
    const float atlas_width = static_cast<float>(best_width), atlas_height = static_cast<float>(best_height);
    // Uses the same margin, gap and wrap rule as Fits, so each image lands where the dry run
    // placed it.
    int32_t x = 2, y = 2;
    for (int32_t i = 0; i < count; ++i) {
        ovBitmap* image = images[i];
        // An image is copied only when its right edge plus the gap stays within the atlas width.
        if (x + image->width + 2 <= best_width) {
            const int32_t source_width = image->pixel_width > 0 ? image->pixel_width : image->width;
            // Copies the smaller of the drawing size and the pixel array size, reading rows at the
            // pixel array's stride. A pixel size of 0 falls back to the drawing size.
            const int32_t copy_width = image->width < source_width ? image->width : source_width;
            const int32_t source_height = image->pixel_height > 0 ? image->pixel_height : image->height;
            const int32_t copy_height = image->height < source_height ? image->height : source_height;
            // An image without pixels still gets its rectangle, and its area in the atlas stays
            // zero.
            if (image->pixels) {
                for (int32_t row = 0; row < copy_height; ++row) {
                    std::memcpy(atlas->pixels + (static_cast<size_t>(y + row) * best_width + x) * 4,
                                image->pixels + static_cast<size_t>(row) * source_width * 4,
                                static_cast<size_t>(copy_width) * 4);
                }
            }
            // Texture coordinates are in 0..1 of the atlas: an image at x 2 with width 64 in a
            // 256-wide atlas spans 0.0078 to 0.2578.
            image->hardware.left = static_cast<float>(x) / atlas_width;
            image->hardware.top = static_cast<float>(y) / atlas_height;
            image->hardware.right = static_cast<float>(x + image->width) / atlas_width;
            image->hardware.bottom = static_cast<float>(y + image->height) / atlas_height;
        }
        x += image->width + 2;
        if (i + 1 < count && x + images[i + 1]->width + 2 > best_width) {
            y += row_pitch;
            x = 2;
        }
    }
    ov->Log("Successfully packed %d bitmaps into %dx%d atlas.", count, best_width, best_height);
    return true;
}

// True when both bitmaps have the same drawing and pixel sizes and no byte differs by more than
// the tolerance.
bool BitmapPixelsMatch(ovBitmap* a, ovBitmap* b, float tolerance) {
    if (!a || !b || !a->pixels || !b->pixels) {
        ov->LogLevel(OV_LOG_WARNING, "BitmapPixelsMatch got bad parameters.");
        return false;
    }
    if (a->width != b->width || a->height != b->height || a->pixel_width != b->pixel_width ||
        a->pixel_height != b->pixel_height) {
        return false;
    }
    // Each byte difference is divided by 255.5, so the largest possible difference, 255, gives
    // about 0.998. A tolerance of 1 or more can never be exceeded, so the bytes are not compared
    // at all.
    if (tolerance >= 1.0f) return true;
    const size_t bytes = static_cast<size_t>(a->pixel_width) * a->pixel_height * 4;
    double sum = 0;
    for (size_t i = 0; i < bytes; ++i) {
        const float difference = std::fabs(static_cast<float>(a->pixels[i]) - static_cast<float>(b->pixels[i])) / 255.5f;
        if (difference > tolerance) return false;
        sum += difference;
    }
    // The logged total turns the summed fractions back into approximate byte units.
    if (sum > 0) ov->LogLevel(OV_LOG_INFO, "Total difference is %d units", static_cast<int32_t>(sum * 255));
    return true;
}
