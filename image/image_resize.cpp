// Image resizing for ResizeBitmap: bilinear sampling up to a ratio of 1.5, a box average of
// bilinear samples beyond, and colour bleeding into fully transparent pixels so that filtering at
// the edges of opaque areas does not pull in black.
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "image/image_loader.h"

namespace {

// Channel values on the 0–255 scale, in the bitmap's own byte order.
struct Sample {
    int32_t channel[4];
};

inline const uint8_t* PixelAt(const uint8_t* pixels, int32_t width, int32_t x, int32_t y) {
    // The row offset is computed in size_t, so y × width cannot overflow int32 on large images.
    return pixels + (static_cast<size_t>(y) * width + x) * 4;
}

// Bilinear sample at normalised (u, v) with weights in 1/2048 units. Neighbours outside the image
// are clamped to the edge; with alpha their alpha counts as 0.
Sample Bilinear(const uint8_t* pixels, int32_t width, int32_t height, bool alpha, double u, double v) {
    // The sample position is in source pixels, where (x, y) is the top-left corner of a pixel. For
    // example, u = 0.5 on a width of 3 gives px = 1.5, x0 = 1 and fx = 1024.
    const double px = u * width, py = v * height;
    const int32_t x0 = static_cast<int32_t>(px), y0 = static_cast<int32_t>(py);
    const int64_t fx = static_cast<int64_t>((px - x0) * 2048.0), fy = static_cast<int64_t>((py - y0) * 2048.0);
    const int32_t xs[4] = {x0, x0 + 1, x0, x0 + 1};
    const int32_t ys[4] = {y0, y0, y0 + 1, y0 + 1};
    // The four weights always add up to 2048 × 2048 = 2^22. For example, with fx = 1024 and fy = 0
    // they are 2^21, 2^21, 0, 0.
    const int64_t weights[4] = {(2048 - fx) * (2048 - fy), fx * (2048 - fy), (2048 - fx) * fy, fx * fy};
    int64_t sums[4] = {0, 0, 0, 0};
    for (int32_t n = 0; n < 4; ++n) {
        int32_t x = xs[n], y = ys[n];
        bool clamped = false;
        if (x < 0) x = 0, clamped = true;
        if (x > width - 1) x = width - 1, clamped = true;
        if (y < 0) y = 0, clamped = true;
        if (y > height - 1) y = height - 1, clamped = true;
        const uint8_t* p = PixelAt(pixels, width, x, y);
        for (int32_t c = 0; c < 4; ++c) {
            // With alpha, a clamped neighbour adds no alpha but still adds colour. Samples at the
            // right or bottom edge therefore fade toward transparent.
            int64_t value = (c == 3 && alpha && clamped) ? 0 : p[c];
            sums[c] += value * weights[n];
        }
    }
    Sample sample;
    // Shifting by 22 divides by the total weight of 2^22, which brings each sum back to 0–255.
    for (int32_t c = 0; c < 4; ++c) sample.channel[c] = sums[c] > 1073741823 ? 255 : static_cast<int32_t>(sums[c] >> 22);
    return sample;
}

void BoxAverage(const uint8_t* pixels, int32_t source_width, int32_t source_height, bool alpha, int32_t x, int32_t y,
                int32_t width, int32_t height, uint8_t* out) {
    // rx and ry are the source pixels covered by one target pixel. For example, 100 → 40 gives
    // 2.5.
    const double rx = static_cast<double>(source_width) / width, ry = static_cast<double>(source_height) / height;
    const double start_x = static_cast<double>(source_width) * x / width;
    const double start_y = static_cast<double>(source_height) * y / height;
    double colour[3] = {0, 0, 0}, alpha_sum = 0;
    int32_t opaque = 0, samples = 0;
    // One bilinear sample is taken per source pixel step, inclusive at both ends. For example, rx
    // = 2 from start_x = 4 samples 4, 5 and 6, so a 2× reduction averages 3 × 3 samples.
    for (double sy = start_y; sy <= start_y + ry; sy += 1.0) {
        for (double sx = start_x; sx <= start_x + rx; sx += 1.0) {
            Sample s = Bilinear(pixels, source_width, source_height, alpha, sx / source_width, sy / source_height);
            ++samples;
            alpha_sum += s.channel[3] / 255.0;
            // Colour is averaged over the samples that have some alpha, and alpha over all
            // samples. Transparent samples therefore thin the alpha without darkening the colour.
            if (s.channel[3] > 0) {
                ++opaque;
                for (int32_t c = 0; c < 3; ++c) colour[c] += s.channel[c] / 255.0;
            }
        }
    }
    auto scaled = [](double value) {
        if (value < 0) value = 0;
        if (value > 1) value = 1;
        return static_cast<uint8_t>(value * 255.0);
    };
    // With no samples that have alpha, the colour is black and the alpha is their average, which
    // is 0.
    for (int32_t c = 0; c < 3; ++c) out[c] = scaled(opaque ? colour[c] / opaque : 0.0);
    out[3] = scaled(samples ? alpha_sum / samples : 0.0);
}

}  // namespace

// Scans in row order. A fully transparent pixel takes the colour of its last opaque neighbour,
// checked in the order up, right, down, left, so left wins.
void OVI_BleedTransparentPixels(uint8_t* pixels, int32_t width, int32_t height) {
    if (!pixels) return;
    const int32_t dx[4] = {0, 1, 0, -1};  // up, right, down, left
    const int32_t dy[4] = {-1, 0, 1, 0};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
            if (p[3] != 0) continue;
            for (int32_t n = 0; n < 4; ++n) {
                const int32_t nx = x + dx[n], ny = y + dy[n];
                // A neighbour outside the image counts as transparent.
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                const uint8_t* q = pixels + (static_cast<size_t>(ny) * width + nx) * 4;
                if (q[3] > 0) std::memcpy(p, q, 4);
            }
            // Alpha is put back to 0, so a pixel filled here never feeds its later neighbours.
            // Colour spreads one pixel per call.
            p[3] = 0;
        }
    }
}

bool OVI_CreateImageResized(ovBitmap* target, ovBitmap* source, int32_t width, int32_t height) {
    if (!target) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CreateImageResized bm_target is null.");
        return false;
    }
    if (!source) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CreateImageResized bm_source is null.");
        return false;
    }
    if (!source->pixels) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CreateImageResized bm_source '%s' has no pixels.",
                      source->name ? source->name : "(null)");
        return false;
    }
    // The target must be 1 to 65534 on each side.
    if (width < 1 || width > 65534 || height < 1 || height > 65534) return false;
    // The pixel size is preferred when set, because that is the size of the allocated array.
    const int32_t source_width = source->pixel_width > 0 ? source->pixel_width : source->width;
    const int32_t source_height = source->pixel_height > 0 ? source->pixel_height : source->height;
    if (source_width < 1 || source_height < 1 || !OVI_ImageSizeAllowed(width, height)) return false;
    // The old target pixels are freed only after the new array exists. A failed allocation leaves
    // the target unchanged.
    auto* pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(width) * height * 4));
    if (!pixels) return false;
    free(target->pixels);
    target->pixels = pixels;
    target->width = target->pixel_width = width;
    target->height = target->pixel_height = height;
    const bool alpha = OVI_HasBitmapFlags(source, OV_BITMAP_FLAG_ALPHA);
    if (alpha) {
        OVI_SetBitmapFlags(target, OV_BITMAP_FLAG_ALPHA);
    } else {
        OVI_ClearBitmapFlags(target, OV_BITMAP_FLAG_ALPHA);
    }
    // This changes the source in place: transparent source pixels get their neighbours' colour.
    // The source alpha is unchanged.
    if (alpha) OVI_BleedTransparentPixels(source->pixels, source_width, source_height);

    if (width == source_width && height == source_height) {
        std::memcpy(pixels, source->pixels, static_cast<size_t>(width) * height * 4);
    } else {
        const double rx = static_cast<double>(source_width) / width, ry = static_cast<double>(source_height) / height;
        // Up to a 1.5 reduction per axis, one bilinear sample is enough. For example, 100 → 80
        // (1.25) uses bilinear, and 100 → 50 (2.0) uses the box average.
        const bool bilinear = rx <= 1.5 && ry <= 1.5;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* out = pixels + (static_cast<size_t>(y) * width + x) * 4;
                if (bilinear) {
                    Sample s = Bilinear(source->pixels, source_width, source_height, alpha,
                                        static_cast<double>(x) / width, static_cast<double>(y) / height);
                    for (int32_t c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>(s.channel[c]);
                } else {
                    BoxAverage(source->pixels, source_width, source_height, alpha, x, y, width, height, out);
                }
            }
        }
    }
    // Bleeding the result as well fills transparent pixels that sampling left black around opaque
    // areas.
    if (alpha) OVI_BleedTransparentPixels(pixels, width, height);
    return true;
}
