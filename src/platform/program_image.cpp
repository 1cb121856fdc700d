#include "platform/program_image.h"

#include <link.h>

namespace platform {
namespace {

struct Walk {
    const std::function<bool(const uint8_t*, size_t)>* visit;
    bool done = false;
};

int VisitObject(dl_phdr_info* info, size_t /*size*/, void* data) {
    Walk& walk = *static_cast<Walk*>(data);
    for (int i = 0; i < info->dlpi_phnum && !walk.done; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_R) == 0 || (header.p_flags & PF_W) != 0)
            continue;
        // Only the file-backed part: the rest of a segment's memory size is not mapped from the file.
        const auto* start = reinterpret_cast<const uint8_t*>(info->dlpi_addr + header.p_vaddr);
        walk.done = (*walk.visit)(start, header.p_filesz);
    }
    return walk.done ? 1 : 0;
}

} // namespace

void for_each_read_only_segment(const std::function<bool(const uint8_t* start, size_t length)>& visit) {
    Walk walk{&visit};
    dl_iterate_phdr(VisitObject, &walk);
}

} // namespace platform
