// Plain PNG files in one pass: libdeflate inflates the whole image data at once into an exactly sized
// buffer, and each row is unfiltered and turned into 32-bit pixels while it is still in the cache.
// On flat-colour art this is several times quicker than libpng's row by row pipeline, and the
// inflate alone is about three times quicker than zlib's. A file qualifies only when libpng would
// give exactly the same pixels without a word:
//   - grey, grey with alpha, RGB or RGBA of 8 or 16 bits (16-bit samples keep their high byte, as
//     libpng strips them), grey or a palette of 1, 2, 4 or 8 bits, interlaced or not;
//   - no gamma to apply (no gAMA chunk, or one at the 1/2.2 the display assumes);
//   - IHDR first, at most one PLTE and one tRNS before the image data, one run of IDAT chunks, IEND;
//   - every chunk whole with a correct CRC, letters for names, no critical chunk beyond those four,
//     ancillary chunks within libpng's own caps (1 MiB each, 128 in all);
//   - image data that inflates to exactly the rows the header declares, with known row filters.
// Anything else is left to libpng, which also words the error. As in the libpng path, the image
// data's own checksum is not checked; every chunk's CRC is.
#include "image/png_plain_decoder.h"

#include <libdeflate.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

// The filters' vector forms need SSE2: always there on x86-64; the 32-bit build compiles them for
// SSE2 alone and uses them when the processor has it.
#if defined(__SSE2__)
#include <emmintrin.h>
#define OV_PNG_VECTORS 1
#define OV_PNG_VECTOR_CODE
#elif defined(__GNUC__) && defined(__i386__)
#include <emmintrin.h>
#define OV_PNG_VECTORS 1
#define OV_PNG_VECTOR_CODE __attribute__((target("sse2")))
#endif

#include "image/bitmap_flags.h"
#include "image/image_loader.h"

namespace {

thread_local size_t largest_allocation = 0;

// Every buffer of a decode is bounded by the size the header declares (already checked against the
// engine's limit) or by the file; the largest is kept for the tests of hostile files.
void* TrackedMalloc(size_t size) {
    if (size > largest_allocation) largest_allocation = size;
    return malloc(size);
}

uint32_t BigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool ChunkIs(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

struct PlainLayout {
    uint32_t width, height;
    int bit_depth, colour_type;
    bool transparency;
    bool interlaced;
    uint16_t key[3];           // tRNS of grey (one sample) or RGB (three): the transparent colour
    size_t palette_offset;     // of the PLTE chunk's length field, 0 when there is none
    uint32_t palette_entries;
    size_t transparency_offset;  // of the tRNS chunk's data
    uint32_t transparency_entries;
    size_t first_image_data;   // of the first IDAT chunk's length field
    uint32_t image_data_chunks;
    uint64_t image_data_bytes;
};

constexpr size_t kAncillaryChunkLimit = size_t{1} << 20;
constexpr int kAncillaryChunkCount = 128;

bool ReadPlainLayout(const uint8_t* data, size_t size, PlainLayout* layout) {
    *layout = PlainLayout{};
    size_t offset = 8;
    bool header = false, image_data = false, image_data_done = false, palette = false, end = false;
    int ancillary = 0;
    while (!end) {
        if (offset > size || size - offset < 12) return false;
        const uint32_t length = BigEndian32(data + offset);
        const uint8_t* type = data + offset + 4;
        const uint8_t* body = data + offset + 8;
        if (length > 0x7fffffffu || size - offset - 12 < length) return false;
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3])) return false;
        if (libdeflate_crc32(0, type, length + 4) != BigEndian32(body + length)) return false;
        if (!header) {
            if (!ChunkIs(type, "IHDR") || length != 13) return false;
            layout->width = BigEndian32(body);
            layout->height = BigEndian32(body + 4);
            layout->bit_depth = body[8];
            layout->colour_type = body[9];
            if (body[10] != 0 || body[11] != 0 || body[12] > 1) return false;  // deflate, filter 0, Adam7 or none
            layout->interlaced = body[12] == 1;
            const bool low_depth = layout->bit_depth == 1 || layout->bit_depth == 2 || layout->bit_depth == 4 ||
                                   layout->bit_depth == 8;
            switch (layout->colour_type) {
                case 2: case 4: case 6: if (layout->bit_depth != 8 && layout->bit_depth != 16) return false; break;
                case 0: if (!low_depth && layout->bit_depth != 16) return false; break;
                case 3: if (!low_depth) return false; break;
                default: return false;
            }
            if (layout->width == 0 || layout->height == 0) return false;
            header = true;
        } else if (ChunkIs(type, "IDAT")) {
            if (image_data_done) return false;
            if (layout->colour_type == 3 && !palette) return false;
            if (!image_data) layout->first_image_data = offset;
            image_data = true;
            ++layout->image_data_chunks;
            layout->image_data_bytes += length;
        } else {
            if (image_data) image_data_done = true;
            if (ChunkIs(type, "IEND")) {
                end = true;
            } else if (ChunkIs(type, "PLTE")) {
                if (palette || image_data || layout->transparency) return false;
                if (layout->colour_type != 3 || length == 0 || length % 3 != 0 || length > 768) return false;
                if (length / 3 > (1u << layout->bit_depth)) return false;
                palette = true;
                layout->palette_offset = offset;
                layout->palette_entries = length / 3;
            } else if (ChunkIs(type, "tRNS")) {
                if (layout->transparency || image_data) return false;
                if (layout->colour_type == 3) {
                    if (!palette || length == 0 || length > layout->palette_entries) return false;
                    layout->transparency_offset = offset + 8;
                    layout->transparency_entries = length;
                } else if (layout->colour_type == 0 || layout->colour_type == 2) {
                    // A key beyond the samples' range is libpng's to warn about.
                    if (length != (layout->colour_type == 0 ? 2u : 6u)) return false;
                    for (uint32_t i = 0; i < length / 2; ++i) {
                        layout->key[i] = static_cast<uint16_t>((body[i * 2] << 8) | body[i * 2 + 1]);
                        if (layout->bit_depth < 16 && layout->key[i] >= (1u << layout->bit_depth)) return false;
                    }
                } else {
                    return false;
                }
                layout->transparency = true;
            } else if (ChunkIs(type, "gAMA")) {
                // The display assumes 2.2: a file at about 1/2.2 needs no correction.
                if (length != 4 || image_data) return false;
                uint32_t gamma = BigEndian32(body);
                if (gamma < 45000 || gamma > 46000) return false;
            } else if (type[0] >= 'A' && type[0] <= 'Z') {
                return false;  // a critical chunk the fast path does not know
            } else if (length > kAncillaryChunkLimit || ++ancillary > kAncillaryChunkCount) {
                return false;
            }
        }
        offset += 12u + length;
    }
    return header && image_data;
}

// The image data as one deflate stream without its two-byte zlib header: in place when it sits in
// one chunk, gathered otherwise (into *gathered, freed by the caller).
bool ImageDataStream(const uint8_t* data, const PlainLayout& layout, uint8_t** gathered, const uint8_t** stream,
                     size_t* stream_size) {
    const uint8_t* zlib = data + layout.first_image_data + 8;
    size_t zlib_size = static_cast<size_t>(layout.image_data_bytes);
    if (layout.image_data_chunks > 1) {
        *gathered = static_cast<uint8_t*>(TrackedMalloc(zlib_size ? zlib_size : 1));
        if (!*gathered) return false;
        size_t offset = layout.first_image_data, filled = 0;
        for (uint32_t i = 0; i < layout.image_data_chunks; ++i) {
            const uint32_t length = BigEndian32(data + offset);
            std::memcpy(*gathered + filled, data + offset + 8, length);
            filled += length;
            offset += 12u + length;
        }
        zlib = *gathered;
    }
    // Deflate with a window of at most 32 KiB, no preset dictionary, a consistent check value.
    if (zlib_size < 2 || (zlib[0] & 0x0f) != 8 || (zlib[0] >> 4) > 7 || (zlib[1] & 0x20) != 0 ||
        ((zlib[0] << 8) | zlib[1]) % 31 != 0) {
        return false;
    }
    *stream = zlib + 2;
    *stream_size = zlib_size - 2;
    return true;
}

// ---- Unfiltering, in place, against the row above (a row of zeros above the first) ---------------

// The predictor closest to left + above - above-left, ties going to left, then above.
inline uint8_t Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

#if defined(OV_PNG_VECTORS)
bool VectorsAvailable() {
#if defined(__SSE2__)
    return true;
#else
    static const bool available = __builtin_cpu_supports("sse2");
    return available;
#endif
}

// Pixels of three bytes or more: the averaging and Paeth filters depend on the pixel to the left, so
// they run a pixel at a time, its bytes side by side in 16-bit lanes. Each pixel is read as four or
// eight bytes (the row buffer has room past its end) and written with exactly its own bytes.
template <int kBytes>
OV_PNG_VECTOR_CODE inline void StorePixel(uint8_t* to, __m128i lanes) {
    uint8_t bytes[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(lanes, lanes));
    std::memcpy(to, bytes, kBytes);
}

template <int kBytes>
OV_PNG_VECTOR_CODE inline __m128i LoadPixel(const uint8_t* from) {
    if (kBytes <= 4) {
        uint32_t word;
        std::memcpy(&word, from, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), _mm_setzero_si128());
    }
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)), _mm_setzero_si128());
}

OV_PNG_VECTOR_CODE inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The sums stay below 256 in each 16-bit lane, so a byte-wise add wraps them as the filters want.
template <int kBytes>
OV_PNG_VECTOR_CODE void AverageVector(uint8_t* __restrict row, const uint8_t* __restrict above, size_t size) {
    __m128i left = _mm_setzero_si128();
    for (size_t i = 0; i < size; i += kBytes) {
        const __m128i up = LoadPixel<kBytes>(above + i);
        left = _mm_add_epi8(LoadPixel<kBytes>(row + i), _mm_srli_epi16(_mm_add_epi16(left, up), 1));
        StorePixel<kBytes>(row + i, left);
    }
}

// Paeth in a form with a short chain through the pixel to the left (equal to the usual one for
// every byte triple): with t = 3 * corner - (left + up), the nearest is the larger of left and up
// when t <= the smaller, else the smaller when the larger <= t, else the corner.
template <int kBytes>
OV_PNG_VECTOR_CODE void PaethVector(uint8_t* __restrict row, const uint8_t* __restrict above, size_t size) {
    __m128i left = _mm_setzero_si128(), corner = _mm_setzero_si128();
    for (size_t i = 0; i < size; i += kBytes) {
        const __m128i up = LoadPixel<kBytes>(above + i);
        const __m128i corner3 = _mm_add_epi16(corner, _mm_add_epi16(corner, corner));
        const __m128i threshold = _mm_sub_epi16(corner3, _mm_add_epi16(left, up));
        const __m128i smaller = _mm_min_epi16(left, up), larger = _mm_max_epi16(left, up);
        const __m128i not_smaller = Select(_mm_cmpgt_epi16(larger, threshold), corner, smaller);
        const __m128i nearest = Select(_mm_cmpgt_epi16(threshold, smaller), not_smaller, larger);
        left = _mm_add_epi8(LoadPixel<kBytes>(row + i), nearest);
        corner = up;
        StorePixel<kBytes>(row + i, left);
    }
}
#endif

template <int kBytes>
void Unfilter(int filter, uint8_t* __restrict row, const uint8_t* __restrict above, size_t size) {
    switch (filter) {
        case 1:
            for (size_t i = kBytes; i < size; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - kBytes]);
            break;
        case 2:
            for (size_t i = 0; i < size; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
            break;
        case 3:
#if defined(OV_PNG_VECTORS)
            if (kBytes >= 3 && VectorsAvailable()) {
                AverageVector<kBytes>(row, above, size);
                break;
            }
#endif
            for (size_t i = 0; i < kBytes; ++i) row[i] = static_cast<uint8_t>(row[i] + (above[i] >> 1));
            for (size_t i = kBytes; i < size; i += kBytes) {
                for (int k = 0; k < kBytes; ++k) {
                    row[i + k] = static_cast<uint8_t>(row[i + k] + ((row[i + k - kBytes] + above[i + k]) >> 1));
                }
            }
            break;
        case 4:
#if defined(OV_PNG_VECTORS)
            if (kBytes >= 3 && VectorsAvailable()) {
                PaethVector<kBytes>(row, above, size);
                break;
            }
#endif
            for (size_t i = 0; i < kBytes; ++i) row[i] = static_cast<uint8_t>(row[i] + above[i]);
            for (size_t i = kBytes; i < size; i += kBytes) {
                for (int k = 0; k < kBytes; ++k) {
                    row[i + k] = static_cast<uint8_t>(
                        row[i + k] + Paeth(row[i + k - kBytes], above[i + k], above[i + k - kBytes]));
                }
            }
            break;
        default:
            break;
    }
}

void UnfilterRow(int filter, int bytes_per_pixel, uint8_t* row, const uint8_t* above, size_t size) {
    switch (bytes_per_pixel) {
        case 1: Unfilter<1>(filter, row, above, size); break;
        case 2: Unfilter<2>(filter, row, above, size); break;
        case 3: Unfilter<3>(filter, row, above, size); break;
        case 4: Unfilter<4>(filter, row, above, size); break;
        case 6: Unfilter<6>(filter, row, above, size); break;
        default: Unfilter<8>(filter, row, above, size); break;
    }
}

// ---- Rows into 32-bit pixels ---------------------------------------------------------------------

struct PixelFormat {
    int red, blue;  // byte positions of red and blue in a pixel
};

uint32_t PixelWord(const PixelFormat& format, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t bytes[4];
    bytes[format.red] = r;
    bytes[1] = g;
    bytes[format.blue] = b;
    bytes[3] = a;
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// Indexed rows (a palette, or grey below 8 bits) look every pixel up in a table of 256 words.
void IndexedRow(const uint8_t* __restrict row, uint8_t* __restrict out, uint32_t width, int bits,
                const uint32_t* __restrict table) {
    if (bits == 8) {
        for (uint32_t x = 0; x < width; ++x) std::memcpy(out + x * 4, &table[row[x]], 4);
        return;
    }
    const uint32_t per_byte = 8u / bits, mask = (1u << bits) - 1;
    uint32_t x = 0;
    for (size_t i = 0; x < width; ++i) {
        const uint32_t byte = row[i];
        for (uint32_t k = 0; k < per_byte && x < width; ++k, ++x) {
            const uint32_t index = (byte >> (8 - bits * (k + 1))) & mask;
            std::memcpy(out + x * 4, &table[index], 4);
        }
    }
}

// Rows of samples are read a pixel at a time as one little-endian word (the row buffer has room
// past its end) and written as one word.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kWordPixels = true;
#else
constexpr bool kWordPixels = false;
#endif

inline uint32_t LoadWord(const uint8_t* from) {
    uint32_t word;
    std::memcpy(&word, from, 4);
    return word;
}
inline void StoreWord(uint8_t* to, uint32_t word) { std::memcpy(to, &word, 4); }
// Red and blue of a little-endian word trade places.
inline uint32_t SwapRedBlue(uint32_t word) {
    return (word & 0xff00ff00u) | ((word << 16) & 0x00ff0000u) | ((word >> 16) & 0x000000ffu);
}

#if defined(OV_PNG_VECTORS)
// Four pixels at a time; returns how many pixels it did.
OV_PNG_VECTOR_CODE uint32_t SwapRedBlueVector(const uint8_t* __restrict row, uint8_t* __restrict out, uint32_t width) {
    const __m128i green_alpha = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
    const __m128i low = _mm_set1_epi32(0xff), third = _mm_set1_epi32(0xff0000);
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * 4));
        const __m128i swapped = _mm_or_si128(_mm_and_si128(p, green_alpha),
                                             _mm_or_si128(_mm_and_si128(_mm_slli_epi32(p, 16), third),
                                                          _mm_and_si128(_mm_srli_epi32(p, 16), low)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), swapped);
    }
    return x;
}
#endif

void RgbaRow(const uint8_t* __restrict row, uint8_t* __restrict out, uint32_t width, bool swap) {
    if (!swap) {
        std::memcpy(out, row, static_cast<size_t>(width) * 4);
    } else if (kWordPixels) {
        uint32_t x = 0;
#if defined(OV_PNG_VECTORS)
        if (VectorsAvailable()) x = SwapRedBlueVector(row, out, width);
#endif
        for (; x < width; ++x) StoreWord(out + x * 4, SwapRedBlue(LoadWord(row + x * 4)));
    } else {
        for (uint32_t x = 0; x < width; ++x) {
            out[x * 4 + 0] = row[x * 4 + 2];
            out[x * 4 + 1] = row[x * 4 + 1];
            out[x * 4 + 2] = row[x * 4 + 0];
            out[x * 4 + 3] = row[x * 4 + 3];
        }
    }
}

void RgbRow(const uint8_t* __restrict row, uint8_t* __restrict out, uint32_t width, const PixelFormat& format,
            const PlainLayout& layout) {
    const uint32_t key = layout.key[0] | (layout.key[1] << 8) | (layout.key[2] << 16);
    const bool keyed = layout.transparency, swap = format.red != 0;
    if (kWordPixels) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t colour = LoadWord(row + x * 3) & 0x00ffffffu;
            const uint32_t alpha = keyed && colour == key ? 0 : 0xff000000u;
            StoreWord(out + x * 4, (swap ? SwapRedBlue(colour) : colour) | alpha);
        }
        return;
    }
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t r = row[x * 3 + 0], g = row[x * 3 + 1], b = row[x * 3 + 2];
        out[x * 4 + format.red] = r;
        out[x * 4 + 1] = g;
        out[x * 4 + format.blue] = b;
        out[x * 4 + 3] = keyed && r == layout.key[0] && g == layout.key[1] && b == layout.key[2] ? 0 : 255;
    }
}

void GreyRow(const uint8_t* __restrict row, uint8_t* __restrict out, uint32_t width, const PlainLayout& layout) {
    const bool keyed = layout.transparency;
    const uint16_t key = layout.key[0];
    for (uint32_t x = 0; x < width; ++x) {
        out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = row[x];
        out[x * 4 + 3] = keyed && row[x] == key ? 0 : 255;
    }
}

void GreyAlphaRow(const uint8_t* __restrict row, uint8_t* __restrict out, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = row[x * 2];
        out[x * 4 + 3] = row[x * 2 + 1];
    }
}

// 16-bit samples keep their high byte; the transparent colour is compared at full width.
void WideRow(const uint8_t* __restrict row, uint8_t* __restrict out, uint32_t width, const PixelFormat& format,
             const PlainLayout& layout) {
    const int channels = layout.colour_type == 6 ? 4 : layout.colour_type == 2 ? 3 : layout.colour_type == 4 ? 2 : 1;
    const bool colour = channels >= 3, own_alpha = channels == 2 || channels == 4;
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = row + static_cast<size_t>(x) * channels * 2;
        const uint8_t r = p[0], g = colour ? p[2] : p[0], b = colour ? p[4] : p[0];
        uint8_t a = own_alpha ? p[channels * 2 - 2] : 255;
        if (layout.transparency) {
            const bool match = ((p[0] << 8) | p[1]) == layout.key[0] &&
                               (!colour || (((p[2] << 8) | p[3]) == layout.key[1] && ((p[4] << 8) | p[5]) == layout.key[2]));
            if (match) a = 0;
        }
        out[x * 4 + format.red] = r;
        out[x * 4 + 1] = g;
        out[x * 4 + format.blue] = b;
        out[x * 4 + 3] = a;
    }
}

// The lookup table of an indexed image. libpng reads a short palette into 256 entries of black, so
// an index past the file's entries is opaque black; entries past the tRNS chunk's are opaque. Grey
// below 8 bits scales to the full range; the tRNS key is transparent.
void IndexTable(const uint8_t* data, const PlainLayout& layout, const PixelFormat& format, uint32_t* table) {
    for (int i = 0; i < 256; ++i) table[i] = PixelWord(format, 0, 0, 0, 255);
    if (layout.colour_type == 0) {
        const int levels = (1 << layout.bit_depth) - 1;
        for (int i = 0; i <= levels; ++i) {
            const uint8_t grey = static_cast<uint8_t>(i * 255 / levels);
            const bool clear = layout.transparency && layout.key[0] == i;
            table[i] = PixelWord(format, grey, grey, grey, clear ? 0 : 255);
        }
        return;
    }
    const uint8_t* entries = data + layout.palette_offset + 8;
    const uint8_t* alpha = layout.transparency ? data + layout.transparency_offset : nullptr;
    for (uint32_t i = 0; i < layout.palette_entries; ++i) {
        const uint8_t a = alpha && i < layout.transparency_entries ? alpha[i] : 255;
        table[i] = PixelWord(format, entries[i * 3], entries[i * 3 + 1], entries[i * 3 + 2], a);
    }
}

// One decompressor is kept between decodes: making one clears some 10 KiB of tables, which shows on
// small sprites. A decode on another thread meanwhile makes its own.
std::atomic<libdeflate_decompressor*> spare_decompressor{nullptr};

struct Inflater {
    libdeflate_decompressor* decompressor;
    Inflater() {
        decompressor = spare_decompressor.exchange(nullptr);
        if (!decompressor) decompressor = libdeflate_alloc_decompressor();
    }
    ~Inflater() {
        libdeflate_decompressor* empty = nullptr;
        if (decompressor && !spare_decompressor.compare_exchange_strong(empty, decompressor)) {
            libdeflate_free_decompressor(decompressor);
        }
    }
};

// The passes of an interlaced image (Adam7): first column and row, and the steps between them. A
// plain image is one pass of every pixel.
struct Pass {
    uint32_t x, y, step_x, step_y;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass kWhole = {0, 0, 1, 1};

uint32_t PassSize(uint32_t size, uint32_t first, uint32_t step) { return size > first ? (size - first + step - 1) / step : 0; }

size_t RowBytes(const PlainLayout& layout, uint32_t width) {
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    return (static_cast<size_t>(width) * channels[layout.colour_type] * layout.bit_depth + 7) / 8;
}

// The inflated size of the image data: every row of every pass with its filter byte.
uint64_t RawBytes(const PlainLayout& layout) {
    uint64_t total = 0;
    const int passes = layout.interlaced ? 7 : 1;
    for (int p = 0; p < passes; ++p) {
        const Pass& pass = layout.interlaced ? kAdam7[p] : kWhole;
        const uint32_t width = PassSize(layout.width, pass.x, pass.step_x);
        const uint32_t height = PassSize(layout.height, pass.y, pass.step_y);
        if (width && height) total += static_cast<uint64_t>(height) * (RowBytes(layout, width) + 1);
    }
    return total;
}

// Inflates the image data into raw rows (each one filter byte, then the row) and turns them into
// pixels (a new buffer). None when the data does not inflate to exactly the declared rows or names an
// unknown filter.
uint8_t* DecodeRows(const uint8_t* data, const PlainLayout& layout) {
    const uint8_t* stream = nullptr;
    size_t stream_size = 0;
    uint8_t* gathered = nullptr;
    if (!ImageDataStream(data, layout, &gathered, &stream, &stream_size)) {
        free(gathered);
        return nullptr;
    }
    const size_t full_row_bytes = RowBytes(layout, layout.width);
    const size_t raw_size = static_cast<size_t>(RawBytes(layout));
    // One zero row in front serves as the row above the first of each pass; a few bytes behind let
    // the last pixel be read as a whole word.
    constexpr size_t kSlack = 8;
    const size_t zero_row = full_row_bytes + 1;
    uint8_t* raw = static_cast<uint8_t*>(TrackedMalloc(zero_row + raw_size + kSlack));
    Inflater inflater;
    bool inflated = false;
    if (raw && inflater.decompressor) {
        std::memset(raw, 0, zero_row);
        std::memset(raw + zero_row + raw_size, 0, kSlack);
        inflated = libdeflate_deflate_decompress(inflater.decompressor, stream, stream_size, raw + zero_row, raw_size,
                                                 nullptr) == LIBDEFLATE_SUCCESS;
    }
    free(gathered);
    const size_t out_stride = static_cast<size_t>(layout.width) * 4;
    uint8_t* pixels = inflated ? static_cast<uint8_t*>(TrackedMalloc(out_stride * layout.height)) : nullptr;
    // An interlaced pass's rows are made in a line of their own, then spread over the image.
    uint8_t* line = pixels && layout.interlaced ? static_cast<uint8_t*>(TrackedMalloc(out_stride)) : nullptr;
    if (!pixels || (layout.interlaced && !line)) {
        free(raw);
        free(pixels);
        return nullptr;
    }
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const int bytes_per_pixel = (channels[layout.colour_type] * layout.bit_depth + 7) / 8;
    const bool blue_first = OVI_PixelByteOrder() == 1;
    const PixelFormat format = {blue_first ? 2 : 0, blue_first ? 0 : 2};
    const bool indexed = layout.colour_type == 3 || (layout.colour_type == 0 && layout.bit_depth < 8);
    uint32_t table[256];
    if (indexed) IndexTable(data, layout, format, table);
    bool ok = true;
    uint8_t* next = raw + zero_row;
    const int passes = layout.interlaced ? 7 : 1;
    for (int p = 0; p < passes && ok; ++p) {
        const Pass& pass = layout.interlaced ? kAdam7[p] : kWhole;
        const uint32_t width = PassSize(layout.width, pass.x, pass.step_x);
        const uint32_t height = PassSize(layout.height, pass.y, pass.step_y);
        if (!width || !height) continue;
        const size_t row_bytes = RowBytes(layout, width);
        const uint8_t* above = raw + 1;  // the zero row
        for (uint32_t y = 0; y < height; ++y) {
            const int filter = next[0];
            if (filter > 4) {
                ok = false;
                break;
            }
            uint8_t* row = next + 1;
            UnfilterRow(filter, bytes_per_pixel, row, above, row_bytes);
            above = row;
            next += row_bytes + 1;
            uint8_t* out = layout.interlaced ? line : pixels + out_stride * (pass.y + y * pass.step_y);
            if (indexed) {
                IndexedRow(row, out, width, layout.bit_depth, table);
            } else if (layout.bit_depth == 16) {
                WideRow(row, out, width, format, layout);
            } else if (layout.colour_type == 6) {
                RgbaRow(row, out, width, blue_first);
            } else if (layout.colour_type == 2) {
                RgbRow(row, out, width, format, layout);
            } else if (layout.colour_type == 4) {
                GreyAlphaRow(row, out, width);
            } else {
                GreyRow(row, out, width, layout);
            }
            if (layout.interlaced) {
                uint8_t* target = pixels + out_stride * (pass.y + y * pass.step_y) + static_cast<size_t>(pass.x) * 4;
                for (uint32_t x = 0; x < width; ++x) std::memcpy(target + static_cast<size_t>(x) * pass.step_x * 4, line + x * 4, 4);
            }
        }
    }
    free(line);
    free(raw);
    if (!ok) {
        free(pixels);
        return nullptr;
    }
    return pixels;
}

}  // namespace

size_t OVI_LastPlainPngLargestAllocation() { return largest_allocation; }

bool OVI_DecodePlainPng(ovBitmap* bitmap, const uint8_t* data, size_t size) {
    largest_allocation = 0;
    PlainLayout layout;
    if (!data || size < 8 || size > 0x7fffffffu || !ReadPlainLayout(data, size, &layout)) return false;
    if (layout.width > 65535 || layout.height > 65535 || !OVI_ImageSizeAllowed(layout.width, layout.height)) return false;
    // Too little data for the declared size is libpng's to report, before anything is allocated.
    if (layout.image_data_bytes * 1032u + 1024u < RawBytes(layout)) return false;
    uint8_t* pixels = DecodeRows(data, layout);
    if (!pixels) return false;
    free(bitmap->pixels);
    bitmap->pixels = pixels;
    bitmap->width = bitmap->pixel_width = static_cast<int32_t>(layout.width);
    bitmap->height = bitmap->pixel_height = static_cast<int32_t>(layout.height);
    const bool alpha = layout.colour_type == 4 || layout.colour_type == 6 || layout.transparency;
    if (alpha) {
        OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA);
    } else {
        OVI_ClearBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA);
    }
    return true;
}
