// Sequence files (".bms"): a frame table and one atlas image, PNG- or run-length-encoded.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "image/image_loader.h"
#include "resources/bitmap_registry.h"
#include "resources/bitmap_sequence.h"
#include "system/system.h"

namespace {

// OVI_ReadBitmapSequence compares all 13 bytes with OV_BITMAP_SEQUENCE_MAGIC, and WriteSequence
// writes the same 13 bytes, so a file without the exact zero byte fails the header check.
constexpr size_t kMagicSize = 13;  // the magic text and its zero byte
// Each frame holds eight 4-byte fields: width, height, frame number, frame rate and the four atlas
// coordinates, so 8 × 4 = 32. This size is used only to reject a frame table longer than the file.
constexpr size_t kFrameEntrySize = 32;

// Reads little-endian values from a buffer; every read checks the remaining length.
struct Cursor {
    const uint8_t* data;
    size_t size;
    // Never exceeds size, because every advance first passes Has; this keeps size - offset from
    // wrapping.
    size_t offset;

    // Subtracting instead of adding means a huge request cannot overflow. For example, with size
    // 10 and offset 8, Has(2) is true and Has(3) is false.
    bool Has(size_t bytes) const { return bytes <= size - offset; }
    // On failure neither out nor offset changes, so a failed read leaves the cursor where it was.
    bool Bytes(void* out, size_t bytes) {
        if (!Has(bytes)) return false;
        std::memcpy(out, data + offset, bytes);
        offset += bytes;
        return true;
    }
    // Builds the value from the low byte first whatever the host order is. For example, bytes 01
    // 02 00 00 give 513.
    bool Int(int32_t* out) {
        uint8_t b[4];
        if (!Bytes(b, 4)) return false;
        *out = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                    (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
        return true;
    }
    // Copies the raw IEEE bits; this is the counterpart of WriteFloat.
    bool Float(float* out) {
        int32_t bits;
        if (!Int(&bits)) return false;
        std::memcpy(out, &bits, 4);
        return true;
    }
};

// Compares ASCII letters without regard to case, so "png" matches "PNG". It is true only when both
// strings end together, so "PN" against "PNG" is false.
bool SameNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return *a == *b;
}

// Runs of (length, B, G, R, A) until the image is full; a run past the end is cut there, and a
// stream that ends early fails.
bool DecodeRuns(ovBitmap* atlas, Cursor& cursor) {
    int32_t width = 0, height = 0;
    // Width and height follow the "RLE" tag; a zero or negative size is refused.
    if (!cursor.Int(&width) || !cursor.Int(&height)) return false;
    if (width <= 0 || height <= 0) return false;
    // Both factors fit in 31 bits, so the 64-bit product cannot overflow.
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // A run covers at most 255 pixels in 5 bytes: refuse before allocating when the rest is too short.
    if ((pixels + 254) / 255 * 5 > cursor.size - cursor.offset) return false;
    // Once pixels are allocated, every failure must release atlas->pixels, as the short-stream
    // exit below does.
    if (!OVI_GetImageLoader()->AllocateImagePixels(atlas, width, height)) return false;
    // The stream stores B, G, R, A. For byte order 0, bytes 1 and 3 are swapped to give R, G, B,
    // A; otherwise the stream order is kept.
    const bool rgba = OVI_PixelByteOrder() == 0;
    uint8_t* out = atlas->pixels;
    uint64_t left = pixels;
    while (left > 0) {
        uint8_t run[5];
        if (!cursor.Bytes(run, 5)) {
            free(atlas->pixels);
            atlas->pixels = nullptr;
            return false;
        }
        // For example, run {3, 10, 20, 30, 255} with rgba becomes pixel {30, 20, 10, 255}, written
        // three times.
        const uint8_t pixel[4] = {rgba ? run[3] : run[1], run[2], rgba ? run[1] : run[3], run[4]};
        // A length of 0 uses 5 bytes and writes nothing. With 2 pixels left, a run of 200 writes 2
        // and the loop ends.
        uint64_t count = run[0] < left ? run[0] : left;
        for (uint64_t i = 0; i < count; ++i, out += 4) std::memcpy(out, pixel, 4);
        left -= count;
    }
    OVI_SetBitmapFlags(atlas, OV_BITMAP_FLAG_ALPHA);
    return true;
}

// A short write counts as failure.
bool WriteAll(FILE* file, const void* data, size_t bytes) { return std::fwrite(data, 1, bytes, file) == bytes; }

// Writes the lowest byte first, matching Cursor::Int.
bool WriteInt(FILE* file, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    return WriteAll(file, bytes, 4);
}

bool WriteFloat(FILE* file, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return WriteInt(file, bits);
}

// Frees the pixels, both name strings and the record itself, and accepts null. Callers must clear
// their own pointer to the record.
void FreeAtlasRecord(ovBitmap* atlas) {
    if (!atlas) return;
    free(atlas->pixels);
    free(atlas->name);
    free(atlas->source_name);
    free(atlas);
}

// Writes the whole file; false at the first failed write.
bool WriteSequence(FILE* file, ovBitmap* sequence) {
    // The order matches the reader: magic, frame count, then a 4-byte format tag that the reader
    // reads but never checks.
    bool ok = WriteAll(file, OV_BITMAP_SEQUENCE_MAGIC, kMagicSize) && WriteInt(file, sequence->frame_count) &&
              WriteAll(file, "RGBA", 4);
    ov->Log("Writing bitmap sequence atlas.");
    // "ATLAS" padded with zeros to the 8 bytes the reader compares. It is followed by a reserved 0
    // that the reader skips.
    const char chunk[8] = {'A', 'T', 'L', 'A', 'S', 0, 0, 0};
    ok = ok && WriteAll(file, chunk, sizeof chunk) && WriteInt(file, 0);
    for (int32_t i = 0; i < sequence->frame_count && ok; ++i) {
        const ovBitmap* frame = &sequence->frames[i];
        const ovBitmap* packed = frame;
        // Only frames without duplicate_of were packed and carry atlas coordinates, so the chain
        // is followed to the packed root. The walk is capped at frame_count hops.
        for (int32_t hops = 0; packed->duplicate_of && hops < sequence->frame_count; ++hops) packed = packed->duplicate_of;
        // Size, number and rate come from the frame itself, but the four coordinates come from the
        // packed root, so duplicates point at their original's region.
        ok = WriteInt(file, frame->width) && WriteInt(file, frame->height) && WriteInt(file, frame->frame_number) &&
             WriteFloat(file, frame->frame_rate) && WriteFloat(file, packed->hardware.left) &&
             WriteFloat(file, packed->hardware.top) && WriteFloat(file, packed->hardware.right) &&
             WriteFloat(file, packed->hardware.bottom);
        ov->Log("Writing frame num %d - %d", i, frame->frame_number);
    }
    // "PNG" plus its zero byte makes exactly the 4-byte encoding tag the reader expects.
    ok = ok && WriteAll(file, "PNG", 4);
    // Remembers where the length placeholder goes so it can be patched once the PNG size is known.
    const long length_at = std::ftell(file);
    ok = ok && length_at >= 0 && WriteInt(file, 0);
    ok = ok && OVI_WritePngStream(sequence->atlas, file);
    const long end = std::ftell(file);
    ok = ok && end > length_at + 4;
    // The patched length leaves out the length field itself. For example, with length_at 100 and
    // end 1104, the length is 1000.
    ok = ok && std::fseek(file, length_at, SEEK_SET) == 0 && WriteInt(file, static_cast<int32_t>(end - length_at - 4));
    ok = ok && std::fseek(file, 0, SEEK_END) == 0;
    return ok && std::fflush(file) == 0;
}

}  // namespace

// Parses a whole sequence from memory. From the chunk check onward, any failure leaves the
// sequence with no frames or atlas.
bool OVI_ReadBitmapSequence(ovBitmap* sequence, const uint8_t* data, size_t size, const char* file) {
    if (!sequence || !data) return false;
    if (!file) file = "";
    Cursor cursor = {data, size, 0};
    char magic[kMagicSize];
    if (!cursor.Bytes(magic, kMagicSize) || std::memcmp(magic, OV_BITMAP_SEQUENCE_MAGIC, kMagicSize) != 0) {
        ov->ShowPopup(OV_LOG_WARNING, "Bad header in bitmap sequence '%s'", file);
        return false;
    }
    int32_t count = 0;
    char format[4];
    // Nine zeroed bytes hold the 8 read bytes plus a terminator for strcmp and the popup.
    char chunk[9] = {};
    bool ok = cursor.Int(&count) && cursor.Bytes(format, 4) && cursor.Bytes(chunk, 8);
    // A frame table longer than the file is refused before anything is allocated for it.
    if (!ok || count <= 0 || static_cast<uint64_t>(count) * kFrameEntrySize > cursor.size - cursor.offset) {
        ov->ShowPopup(OV_LOG_WARNING, "Bad frame table in bitmap sequence '%s'", file);
        return false;
    }
    // Old frames are dropped only after the header and table size pass; earlier failures leave the
    // sequence untouched.
    OVI_FreeBitmapFramesAndAtlas(sequence);
    if (std::strcmp(chunk, "ATLAS") != 0) {
        ov->ShowPopup(OV_LOG_WARNING, "unimplemented chunk: '%s'", chunk);
        return false;
    }
    int32_t reserved = 0;
    // The reserved value is ignored. The table size check above already guarantees these bytes
    // exist.
    cursor.Int(&reserved);
    // calloc zeroes each record, so fields the file does not carry (duplicate_of, pixels, name)
    // start null.
    auto* frames = static_cast<ovBitmap*>(calloc(static_cast<size_t>(count), sizeof(ovBitmap)));
    auto* atlas = static_cast<ovBitmap*>(calloc(1, sizeof(ovBitmap)));
    if (!frames || !atlas) {
        free(frames);
        free(atlas);
        return false;
    }
    // For example, "hero.bms" gives the atlas name "atlas:hero.bms".
    OVI_InitBitmapRecord(atlas, (std::string("atlas:") + file).c_str());
    atlas->pad_mode = OV_NO_PADDING;
    // Records are attached before the table is read, so OVI_FreeBitmapFramesAndAtlas reaches them
    // on a decode failure.
    sequence->frames = frames;
    sequence->frame_count = count;
    sequence->atlas = atlas;
    // The earlier check guaranteed count × 32 bytes remain, so each read here succeeds and ok ends
    // true.
    for (int32_t i = 0; i < count; ++i) {
        ovBitmap* frame = &frames[i];
        frame->resource_kind = 1;
        // Every frame points at the one shared atlas.
        frame->atlas = atlas;
        OVI_StoreBitmapFlags(frame, OV_BITMAP_FLAG_ALPHA);
        ok = cursor.Int(&frame->width) && cursor.Int(&frame->height) && cursor.Int(&frame->frame_number) &&
             cursor.Float(&frame->frame_rate) && cursor.Float(&frame->hardware.left) &&
             cursor.Float(&frame->hardware.top) && cursor.Float(&frame->hardware.right) &&
             cursor.Float(&frame->hardware.bottom);
        frame->pixel_width = frame->width;
        frame->pixel_height = frame->height;
    }
    // Five zeroed bytes keep the 4-byte tag terminated, so "PNG\0" and "RLE\0" compare equal to
    // "PNG" and "RLE".
    char encoding[5] = {};
    ok = ok && cursor.Bytes(encoding, 4);
    bool decoded = false;
    if (ok && SameNoCase(encoding, "RLE")) {
        decoded = DecodeRuns(atlas, cursor);
    } else if (ok && SameNoCase(encoding, "PNG")) {
        int32_t length = 0;
        // The length must be positive and fit in the remaining bytes; the PNG is decoded straight
        // from the caller's buffer.
        if (cursor.Int(&length) && length > 0 && cursor.Has(static_cast<size_t>(length))) {
            decoded = OVI_DecodePng(atlas, data + cursor.offset, static_cast<size_t>(length), atlas->name);
            if (decoded) atlas->pixel_width = atlas->width, atlas->pixel_height = atlas->height;
        }
    } else {
        ov->ShowPopup(OV_LOG_WARNING, "encoding: '%s'", encoding);
    }
    // Unknown encodings, bad lengths and failed decodes all end here, leaving the sequence empty.
    if (!decoded) {
        ov->ShowPopup(OV_LOG_WARNING, "unimplemented chunk: '%s'", chunk);
        OVI_FreeBitmapFramesAndAtlas(sequence);
        return false;
    }
    atlas->state = OV_BITMAP_STATE_READY;
    return true;
}

// The file buffer is freed whether or not parsing succeeds.
bool OVI_LoadBitmapSequenceFile(ovBitmap* sequence, const char* file) {
    if (!sequence || !file) return false;
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!OVI_ReadWholeFile(file, &data, &size)) return false;
    bool loaded = OVI_ReadBitmapSequence(sequence, data, size, file);
    free(data);
    return loaded;
}

bool OVI_SaveBitmapSequence(ovBitmap* sequence, const char* native_file) {
    if (!native_file) native_file = "";
    // Saving needs at least one frame.
    if (!sequence || !sequence->frames || sequence->frame_count <= 0) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_SaveBitmapSequence: trying to save invalid bitmap to '%s'.", native_file);
        return false;
    }
    const char* name = sequence->name ? sequence->name : "";
    ov->Log("Saving bitmap sequence '%s' to native file '%s'", name, native_file);
    std::vector<ovBitmap*> packed;
    // Only original frames are packed; duplicates get their region through WriteSequence's chain
    // walk.
    for (int32_t i = 0; i < sequence->frame_count; ++i) {
        if (!sequence->frames[i].duplicate_of) packed.push_back(&sequence->frames[i]);
    }
    // The old atlas is discarded before packing, so a pack failure leaves the sequence with no
    // atlas.
    FreeAtlasRecord(sequence->atlas);
    sequence->atlas = nullptr;
    auto* atlas = static_cast<ovBitmap*>(calloc(1, sizeof(ovBitmap)));
    if (!atlas || !OVI_PackBitmaps(atlas, packed.data(), static_cast<int32_t>(packed.size()))) {
        FreeAtlasRecord(atlas);
        ov->ShowPopup(OV_LOG_WARNING, "OVI_SaveBitmapSequence: bitmaps didn't fit into atlas, not creating file '%s'.",
                      native_file);
        return false;
    }
    sequence->atlas = atlas;
    // Written beside the target first and moved over it only when complete, so that a failed write
    // never leaves a damaged file and the caller keeps its frames.
    const std::string temporary = std::string(native_file) + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file && WriteSequence(file, sequence);
    // fclose can fail while flushing buffered data, so its failure also counts as a failed write.
    if (file && std::fclose(file) != 0) written = false;
    if (written) written = sys::MoveFileOver(temporary.c_str(), native_file);
    if (!written) {
        // The temporary file is removed only if it was created.
        if (file) std::remove(temporary.c_str());
        // After a failure the freshly packed atlas is freed too, so the sequence ends without an
        // atlas.
        FreeAtlasRecord(sequence->atlas);
        sequence->atlas = nullptr;
        ov->ShowPopup(OV_LOG_WARNING, "Unable to save bitmap sequence '%s' to file '%s'", name, native_file);
        return false;
    }
    return true;
}
