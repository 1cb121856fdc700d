#include "platform/memory_reuse.h"

#include <malloc.h>

namespace platform {

void keep_freed_memory_for_reuse() {
    // Blocks below 64 MB come from the heap rather than from mappings of their own, which are
    // unmapped when freed; the heap's top is handed back only past 256 MB unused.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

} // namespace platform
