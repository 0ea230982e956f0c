// The .mpl play-list parser on arbitrary text: every item name it hands out is a proper string of
// at most 511 characters taken from the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "audio/tarn/tarn.h"
#include "fuzz/audio_fuzz_support.h"

namespace {

void CheckItem(const char* name, void*) {
    size_t length = strlen(name);
    if (length == 0 || length > 511 || name[0] == ' ' || name[0] == '\t' || strchr(name, '\n') || strchr(name, '\r')) {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AudioFuzzSetUp();
    if (size > (1u << 20)) return 0;
    TARN_ParsePlayList(reinterpret_cast<const char*>(data), static_cast<int32_t>(size), CheckItem, nullptr);
    return 0;
}
