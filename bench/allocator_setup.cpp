// Linked into every benchmark program. glibc returns freed heap tops to the system and serves large
// blocks with fresh mappings; which side of a comparison then pays the page faults depends on the
// order the benchmarks run in. Keeping freed memory and serving every block from the heap takes the
// allocator out of the comparison.
#include <malloc.h>

namespace {

struct AllocatorSetup {
    AllocatorSetup() {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest value glibc accepts on 64-bit
        mallopt(M_TOP_PAD, 64 << 20);
    }
};

const AllocatorSetup allocator_setup;

}  // namespace
