// Vorbis decoding from a file image held in memory, through vorbisfile's callbacks.
#include <climits>
#include <cstring>
#include <new>

#include <vorbis/vorbisfile.h>

#include "audio/tarn/tarn_internal.h"

// The decoder plus the in-memory cursor that the callbacks move. bytes is not owned and must
// outlive the stream.
struct tarnVorbisStream {
    OggVorbis_File file;
    const uint8_t* bytes;
    int64_t size;
    int64_t position;
};

namespace {

// How many failed ov_read calls in a row are retried; each successful read resets the count.
constexpr int32_t kToleratedErrors = 33;

// Returns whole items, as fread does. With size 4, count 10 and 6 bytes left, it copies 6 bytes,
// moves 6 and returns 1.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto* stream = static_cast<tarnVorbisStream*>(source);
    if (size == 0 || count == 0) return 0;
    int64_t left = stream->size - stream->position;
    if (left <= 0) return 0;
    uint64_t wanted = static_cast<uint64_t>(size) * count;
    size_t bytes = static_cast<size_t>(wanted < static_cast<uint64_t>(left) ? wanted : static_cast<uint64_t>(left));
    memcpy(out, stream->bytes + stream->position, bytes);
    stream->position += static_cast<int64_t>(bytes);
    return bytes / size;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* stream = static_cast<tarnVorbisStream*>(source);
    int64_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? stream->position : stream->size);
    // Rejects an offset whose sum with the base would overflow before adding. Failure returns -1
    // and leaves the cursor where it was.
    if ((offset > 0 && base > INT64_MAX - offset) || (offset < 0 && base < INT64_MIN - offset)) return -1;
    int64_t target = base + offset;
    if (target < 0 || target > stream->size) return -1;
    stream->position = target;
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<tarnVorbisStream*>(source)->position); }

}  // namespace

// The close callback is null because the memory belongs to the caller. If the open fails, the
// struct is freed and null is returned.
tarnVorbisStream* TARN_OpenVorbis(const uint8_t* bytes, int32_t size) {
    if (!bytes || size <= 0) return nullptr;
    auto* stream = new (std::nothrow) tarnVorbisStream{};
    if (!stream) return nullptr;
    stream->bytes = bytes;
    stream->size = size;
    ov_callbacks callbacks = {ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(stream, &stream->file, nullptr, 0, callbacks) != 0) {
        delete stream;
        return nullptr;
    }
    return stream;
}

// Accepts null, so callers can close without checking.
void TARN_CloseVorbis(tarnVorbisStream* stream) {
    if (!stream) return;
    ov_clear(&stream->file);
    delete stream;
}

// Sizes are for 16-bit output. A 3 s stereo file at 44100 Hz has 132300 frames, or 529200 bytes.
bool TARN_VorbisFormat(tarnVorbisStream* stream, int32_t* channels, int32_t* rate, int32_t* decoded_size) {
    vorbis_info* info = ov_info(&stream->file, -1);
    if (!info || info->channels <= 0 || info->rate <= 0 || info->rate > INT32_MAX) return false;
    ogg_int64_t frames = ov_pcm_total(&stream->file, -1);
    // The total comes from the file: it may be an error code or far larger than any buffer.
    if (frames < 0 || frames > INT32_MAX / 2 / info->channels) return false;
    *channels = info->channels;
    *rate = static_cast<int32_t>(info->rate);
    *decoded_size = static_cast<int32_t>(frames * 2 * info->channels);
    return true;
}

// Reads 16-bit signed little-endian words until bytes is filled. At end of stream a looping read
// seeks to frame 0 and continues. A negative result is retried up to the tolerance.
int32_t TARN_DecodeVorbis(tarnVorbisStream* stream, uint8_t* out, int32_t bytes, bool looping) {
    int32_t produced = 0;
    int32_t errors = 0;
    bool at_start = false;  // rewound and nothing read since: an empty stream must not spin
    while (produced < bytes) {
        int section = 0;
        long result = ov_read(&stream->file, reinterpret_cast<char*>(out + produced), bytes - produced, 0, 2, 1,
                              &section);
        if (result > 0) {
            produced += static_cast<int32_t>(result);
            errors = 0;
            at_start = false;
        } else if (result == 0) {
            // A second end of stream straight after rewinding means the stream yields no data at
            // all.
            if (!looping || at_start || ov_pcm_seek(&stream->file, 0) != 0) break;
            at_start = true;
        } else if (++errors > kToleratedErrors) {
            break;
        }
    }
    return produced;
}
