// Loading samples: WAV (16-bit PCM with the plain 44-byte header), Ogg Vorbis (decoded ahead, or
// kept compressed and streamed when long), and .mpl play lists of such files.
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "audio/tarn/tarn_internal.h"
#include "base/engine.h"

namespace {

// Only the plain header is parsed, with its fields read at fixed offsets.
constexpr int32_t kWavHeaderBytes = 44;
// Play list lines longer than this are skipped whole, not cut.
constexpr int32_t kLongestPlayListLine = 511;
// Files larger than this are refused while they are read.
constexpr int32_t kLargestFile = 0x7fff0000;

char* CopyName(const char* name) {
    size_t length = strlen(name) + 1;
    char* copy = new char[length];
    memcpy(copy, name, length);
    return copy;
}

// Every field other than the copied name and the flags starts zeroed.
tarnSample* NewSample(const char* name, int32_t flags) {
    auto* sample = new tarnSample{};
    sample->name = CopyName(name ? name : "");
    sample->flags = flags;
    return sample;
}

// Back to a silent sample without channels.
void ClearSample(tarnSample* sample) {
    // Keeps the name, flags and items; only the data and the format are reset.
    delete[] sample->data;
    sample->data = nullptr;
    sample->data_size = 0;
    sample->decoded_size = 0;
    sample->kind = TARN_SILENT;
    sample->channels = 0;
    sample->bits = 0;
    sample->rate = 0;
}

uint8_t* CopyBytes(const uint8_t* bytes, int32_t size) {
    // Allocates without throwing and always at least one byte, so an empty sample still gets a
    // non-null buffer; a null result means out of memory.
    uint8_t* copy = new (std::nothrow) uint8_t[size > 0 ? size : 1];
    if (copy && size > 0) memcpy(copy, bytes, static_cast<size_t>(size));
    return copy;
}

// Reads a whole file through the engine's file system.
bool ReadWholeFile(const char* name, std::vector<uint8_t>* out) {
    // Reads in 16 KiB chunks until a read returns 0 or less. An empty file succeeds with an empty
    // vector; one larger than kLargestFile fails with out cleared.
    ovFileHandle* file = ov->OpenFile(name, "rb");
    if (!file) return false;
    uint8_t chunk[16384];
    for (;;) {
        int32_t got = ov->ReadFile(chunk, static_cast<int32_t>(sizeof chunk), file);
        if (got <= 0) break;
        if (out->size() + static_cast<size_t>(got) > static_cast<size_t>(kLargestFile)) {
            out->clear();
            ov->CloseFile(file);
            return false;
        }
        out->insert(out->end(), chunk, chunk + got);
    }
    ov->CloseFile(file);
    return true;
}

// Only text is lowered, so ending must be given in lower case.
bool EndsWithIgnoringCase(const char* text, const char* ending) {
    size_t length = strlen(text);
    size_t ending_length = strlen(ending);
    if (length < ending_length) return false;
    for (size_t i = 0; i < ending_length; ++i) {
        char a = text[length - ending_length + i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != ending[i]) return false;
    }
    return true;
}

// Reads little-endian fields, the byte order WAV stores them in.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The four letters of a tag for a message; bytes that are not printable show as '?'.
char Printable(uint8_t byte) { return (byte >= 32 && byte < 127) ? static_cast<char>(byte) : '?'; }

struct tarnPlayListContext {
    tarnSample* list;
};

// Loads each line as a streamed sample. The first item fixes the list's rate and channels, and
// later items in another format are logged and freed. Items beyond TARN_PLAY_LIST_ITEMS are
// ignored without loading.
void AddPlayListItem(const char* name, void* context) {
    tarnSample* list = static_cast<tarnPlayListContext*>(context)->list;
    if (list->item_count >= TARN_PLAY_LIST_ITEMS) return;
    tarnSample* item = TARN_LoadSample(name, TARN_LOAD_STREAM);
    if (list->item_count == 0) {
        list->rate = item->rate;
        list->channels = item->channels;
    } else if (item->rate != list->rate || item->channels != list->channels) {
        ov->Log("Sample format of '%s' differs from the first play list sample.\n", name);
        TARN_FreeSample(item);
        return;
    }
    list->items[list->item_count++] = item;
}

}  // namespace

constexpr uint32_t kLowestWavRate = 1000;
constexpr uint32_t kHighestWavRate = 384000;

bool TARN_ReadWav(tarnSample* sample, const uint8_t* bytes, int32_t size) {
    const char* name = sample->name;
    uint8_t header[kWavHeaderBytes] = {};
    // Copying at most 44 bytes into a zeroed header lets the RIFF check run on short or null input
    // before the size check.
    if (bytes && size > 0) memcpy(header, bytes, static_cast<size_t>(size < kWavHeaderBytes ? size : kWavHeaderBytes));
    const uint8_t* h = header;
    if (memcmp(h, "RIFF", 4) != 0) {
        ov->ShowPopup(OV_LOG_WARNING, "Bad format TARN LoadSampleWAV '%s': Header '%c%c%c%c' is not RIFF as expected.",
                      name, Printable(h[0]), Printable(h[1]), Printable(h[2]), Printable(h[3]));
        return false;
    }
    if (size < kWavHeaderBytes) {
        ov->ShowPopup(OV_LOG_WARNING, "Bad format TARN LoadSampleWAV '%s': File of %d bytes is shorter than its header.",
                      name, size);
        return false;
    }
    if (memcmp(h + 36, "data", 4) != 0 && memcmp(h + 36, "DATA", 4) != 0) {
        ov->ShowPopup(OV_LOG_WARNING,
                      "Bad format TARN LoadSampleWAV '%s': DATA value '%c%c%c%c' is not 'DATA' or 'data' as expected.",
                      name, Printable(h[36]), Printable(h[37]), Printable(h[38]), Printable(h[39]));
        return false;
    }
    if (memcmp(h + 12, "fmt ", 4) != 0) {
        ov->ShowPopup(OV_LOG_WARNING, "Bad format TARN LoadSampleWAV '%s': Format '%c%c%c%c' is not 'fmt ' as expected.",
                      name, Printable(h[12]), Printable(h[13]), Printable(h[14]), Printable(h[15]));
        return false;
    }
    int32_t bits = ReadU16(h + 34);
    if (bits != 16) {
        ov->ShowPopup(OV_LOG_WARNING, "Bad format TARN LoadSampleWAV '%s': Bits per sample %d is not 16 as expected.",
                      name, bits);
        return false;
    }
    int32_t channels = ReadU16(h + 22);
    if (channels == 0) {
        ov->ShowPopup(OV_LOG_WARNING, "Bad format TARN LoadSampleWAV '%s': Channel count 0 is not valid.", name);
        return false;
    }
    // The mixer's voices hold one or two channels, and a rate far outside what sound cards play (a
    // damaged header) would mix as silence or as noise: both are refused with the reason.
    if (channels > 2) {
        ov->ShowPopup(OV_LOG_WARNING, "Bad format TARN LoadSampleWAV '%s': Channel count %d is not 1 or 2.", name, channels);
        return false;
    }
    // The rate comes from the byte-rate field, divided by two bytes per sample and by the
    // channels: 176400 / 2 / 2 = 44100.
    const uint32_t rate = ReadU32(h + 28) / 2u / static_cast<uint32_t>(channels);
    if (rate < kLowestWavRate || rate > kHighestWavRate) {
        ov->ShowPopup(OV_LOG_WARNING, "Bad format TARN LoadSampleWAV '%s': Sample rate %u Hz is outside %u to %u Hz.", name,
                      static_cast<unsigned>(rate), static_cast<unsigned>(kLowestWavRate),
                      static_cast<unsigned>(kHighestWavRate));
        return false;
    }
    // The data size is the file's claim: never more than the bytes present, in whole frames.
    uint32_t claimed = ReadU32(h + 40);
    uint32_t present = static_cast<uint32_t>(size - kWavHeaderBytes);
    uint32_t data_size = claimed < present ? claimed : present;
    uint32_t frame_bytes = static_cast<uint32_t>(channels) * 2u;
    // For example, with 1000 claimed, 997 present and stereo, 997 is cut to 996, a whole number of
    // 4-byte frames.
    data_size -= data_size % frame_bytes;
    uint8_t* data = CopyBytes(bytes + kWavHeaderBytes, static_cast<int32_t>(data_size));
    // If allocation fails, the sample is left as it was; the old content is cleared only once the
    // new data is in hand.
    if (!data) return false;
    ClearSample(sample);
    sample->kind = TARN_PCM;
    sample->channels = channels;
    sample->bits = 16;
    sample->rate = static_cast<int32_t>(rate);
    sample->data = data;
    sample->data_size = static_cast<int32_t>(data_size);
    return true;
}

bool TARN_ReadVorbis(tarnSample* sample, const uint8_t* bytes, int32_t size) {
    tarnVorbisStream* stream = TARN_OpenVorbis(bytes, size);
    if (!stream) {
        ov->LogLevel(OV_LOG_WARNING, "TARN LoadSampleOGG '%s': not an Ogg Vorbis stream.", sample->name);
        return false;
    }
    int32_t channels = 0, rate = 0, decoded_size = 0;
    if (!TARN_VorbisFormat(stream, &channels, &rate, &decoded_size)) {
        ov->LogLevel(OV_LOG_WARNING, "TARN LoadSampleOGG '%s': decoded size unknown or too large.", sample->name);
        TARN_CloseVorbis(stream);
        return false;
    }
    // Streams when the flag asks for it, or when the decoded size reaches TARN_STREAM_THRESHOLD
    // and no flags were given; otherwise the whole sample is decoded now.
    bool streamed = (sample->flags & TARN_LOAD_STREAM) || (decoded_size >= TARN_STREAM_THRESHOLD && sample->flags == 0);
    uint8_t* data = nullptr;
    int32_t data_size = 0;
    if (streamed) {
        // A streamed sample keeps the compressed file image, and each voice opens its own decoder
        // on it.
        data = CopyBytes(bytes, size);
        data_size = size;
    } else {
        data = new (std::nothrow) uint8_t[decoded_size > 0 ? decoded_size : 1];
        // data_size is what was actually decoded, which can be less than the stated size.
        if (data) data_size = TARN_DecodeVorbis(stream, data, decoded_size, false);
    }
    TARN_CloseVorbis(stream);
    if (!data) return false;
    ClearSample(sample);
    sample->kind = streamed ? TARN_VORBIS : TARN_PCM;
    sample->channels = channels;
    sample->bits = 16;
    sample->rate = rate;
    sample->data = data;
    sample->data_size = data_size;
    // Only streamed samples keep decoded_size, since a decoded sample's length is its data_size.
    sample->decoded_size = streamed ? decoded_size : 0;
    return true;
}

// Always returns a sample, silent on any failure; the caller frees it with TARN_FreeSample.
tarnSample* TARN_LoadSample(const char* name, int32_t flags) {
    tarnSample* sample = NewSample(name, flags);
    if (flags & TARN_LOAD_WITHOUT_FILE) {
        TARN_Trace("TARN sample '%s' NULL created ok.", sample->name);
        return sample;
    }
    // While the library is not running the file is not read, and the sample stays silent.
    if (!TARN_IsRunning()) return sample;
    std::vector<uint8_t> file;
    bool read = ReadWholeFile(sample->name, &file);
    const uint8_t* bytes = file.empty() ? nullptr : file.data();
    int32_t size = static_cast<int32_t>(file.size());
    if (read) {
        // An .ogg ending in any case selects Vorbis; every other name is read as WAV.
        read = EndsWithIgnoringCase(sample->name, ".ogg") ? TARN_ReadVorbis(sample, bytes, size)
                                                           : TARN_ReadWav(sample, bytes, size);
    }
    if (!read) {
        ClearSample(sample);
        TARN_Trace("TARN Loading sample '%s' failed.", sample->name);
    }
    return sample;
}

// Splits the text on CR and LF. Blank lines are skipped, and so are lines longer than
// kLongestPlayListLine (logged) and lines starting with a space or tab. Every other line is passed
// to item as a file name.
void TARN_ParsePlayList(const char* text, int32_t size, void (*item)(const char* name, void* context),
                        void* context) {
    char line[kLongestPlayListLine + 1];
    int32_t i = 0;
    while (i < size) {
        while (i < size && (text[i] == '\r' || text[i] == '\n')) ++i;
        int32_t start = i;
        while (i < size && text[i] != '\r' && text[i] != '\n') ++i;
        int32_t length = i - start;
        // An empty line is only reached at the end of the text, where the outer loop then ends.
        if (length == 0) continue;
        if (length > kLongestPlayListLine) {
            ov->LogLevel(OV_LOG_WARNING, "Play list line of %d characters skipped (at most %d).", length,
                         kLongestPlayListLine);
            continue;
        }
        memcpy(line, text + start, static_cast<size_t>(length));
        line[length] = '\0';
        if (line[0] == '\0' || line[0] == '\t' || line[0] == ' ') continue;
        item(line, context);
    }
}

tarnSample* TARN_LoadPlayList(const char* name) {
    tarnSample* list = TARN_LoadSample(name, TARN_LOAD_WITHOUT_FILE);
    // Defaults to stereo at 44100 Hz until the first item sets the format; a missing file leaves
    // an empty list.
    list->kind = TARN_PLAY_LIST;
    list->rate = 44100;
    list->channels = 2;
    std::vector<uint8_t> file;
    if (!ReadWholeFile(name, &file)) return list;
    tarnPlayListContext context = {list};
    TARN_ParsePlayList(reinterpret_cast<const char*>(file.data()), static_cast<int32_t>(file.size()),
                       AddPlayListItem, &context);
    return list;
}
