// Producing a voice's sample data: PCM from memory, Vorbis streams, play lists.
#include <cstring>

#include "audio/tarn/tarn_internal.h"

namespace {

// Reads after a play list stops trying when this many items in a row give nothing.
constexpr int32_t kEmptyItemReads = 4;

int32_t CopyPcm(const tarnSample* sample, int32_t* position, uint8_t* out, int32_t bytes, bool looping) {
    int32_t produced = 0;
    while (produced < bytes) {
        int32_t left = sample->data_size - *position;
        if (left <= 0) {
            if (!looping || sample->data_size <= 0) break;
            *position = 0;
            continue;
        }
        int32_t count = left < bytes - produced ? left : bytes - produced;
        memcpy(out + produced, sample->data + *position, static_cast<size_t>(count));
        *position += count;
        produced += count;
    }
    return produced;
}

int32_t ReadVorbis(const tarnSample* sample, tarnStreamState* stream, uint8_t* out, int32_t bytes, bool looping) {
    if (!stream->vorbis) stream->vorbis = TARN_OpenVorbis(sample->data, sample->data_size);
    if (!stream->vorbis) return 0;
    return TARN_DecodeVorbis(stream->vorbis, out, bytes, looping);
}

int32_t ReadItem(const tarnSample* item, tarnStreamState* stream, uint8_t* out, int32_t bytes) {
    if (!item) return 0;
    if (item->kind == TARN_PCM) return CopyPcm(item, &stream->read_position, out, bytes, false);
    if (item->kind == TARN_VORBIS) return ReadVorbis(item, stream, out, bytes, false);
    return 0;
}

int32_t ReadPlayList(const tarnSample* list, tarnStreamState* stream, uint8_t* out, int32_t bytes) {
    if (list->item_count <= 0) return 0;
    int32_t produced = 0;
    int32_t empty_reads = 0;
    while (produced < bytes) {
        if (stream->item < 0 || stream->item >= list->item_count) stream->item = 0;
        int32_t got = ReadItem(list->items[stream->item], stream, out + produced, bytes - produced);
        produced += got;
        if (produced >= bytes) break;
        // The item ended: close it and go on with the next, wrapping after the last.
        TARN_CloseVorbis(stream->vorbis);
        stream->vorbis = nullptr;
        stream->read_position = 0;
        stream->item = (stream->item + 1) % list->item_count;
        empty_reads = got > 0 ? 0 : empty_reads + 1;
        if (empty_reads >= kEmptyItemReads) break;
    }
    return produced;
}

}  // namespace

void TARN_ProduceSampleData(tarnVoice* voice, uint8_t* out, int32_t bytes) {
    const tarnSample* sample = voice->sample;
    int32_t produced = 0;
    switch (sample ? sample->kind : TARN_SILENT) {
        case TARN_PCM:
            produced = CopyPcm(sample, &voice->stream.read_position, out, bytes, voice->looping);
            break;
        case TARN_VORBIS:
            produced = ReadVorbis(sample, &voice->stream, out, bytes, voice->looping);
            break;
        case TARN_PLAY_LIST:
            produced = ReadPlayList(sample, &voice->stream, out, bytes);
            break;
        default:
            break;
    }
    // Past the end (or when nothing could be read) the ring gets silence, never stale data.
    if (produced < bytes) memset(out + produced, 0, static_cast<size_t>(bytes - produced));
}
