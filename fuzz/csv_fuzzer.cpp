// Hostile CSV files through the data manager.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/data_manager.h"
#include "data_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    data_fuzz::SetUp();
    if (size > (1u << 20)) return 0;
    // The input bytes become the content served for the file that is loaded next.
    data_fuzz::FileContent().assign(reinterpret_cast<const char*>(data), size);
    // This is null when loading fails, which the loop condition guards.
    ovDatabase* database = OVI_GetDatabase("res://fuzz.csv");
    for (int32_t a = 0; database && a < database->array_count; ++a) {
        const ovDataArray* array = database->arrays[a];
        // Parameter "a" is looked up in every node of every array.
        for (int32_t n = 0; n < array->node_count; ++n) OVI_GetParameter(array->nodes[n], "a");
    }
    // The database is released by the same name, so each input starts without it.
    OVI_ReleaseDatabase("res://fuzz.csv");
    return 0;
}
