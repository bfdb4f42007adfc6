// The pages of the library's code are mapped when it is loaded: the first frame decoded would
// otherwise stop at a page fault for each part of the decoder it reaches for the first time.

#include <link.h>
#include <sys/mman.h>

#include <cstdint>

namespace protodec {
namespace {

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

int populateOwnCode(dl_phdr_info* info, size_t, void* self) {
    const auto address = reinterpret_cast<uintptr_t>(self);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
            continue;
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (address < start || address >= start + segment.p_memsz)
            continue;
        const uintptr_t page = 4096;
        const uintptr_t first = start & ~(page - 1);
        const uintptr_t end = (start + segment.p_memsz + page - 1) & ~(page - 1);
        // Older kernels do not know the advice; the code is then mapped on first use.
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_READ);
        return 1;
    }
    return 0;
}

const struct CodeAtLoad {
    CodeAtLoad() { dl_iterate_phdr(populateOwnCode, reinterpret_cast<void*>(&populateOwnCode)); }
} codeAtLoad;

}  // namespace
}  // namespace protodec
