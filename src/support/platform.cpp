// The thin platform layer: fopen through a replaceable opener (so tests can
// make file opens fail) and the hint to back large blocks with huge pages.
#include "support/platform.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>

#include "support/support_internal.h"
#endif

namespace {
FopenFn g_opener = nullptr;
}

FILE *lbl_fopen(const char *path, const char *mode) {
    if (g_opener) return g_opener(path, mode);
    return std::fopen(path, mode);
}

void fopen_substitute(FopenFn fn) { g_opener = fn; }

void lbl_prefer_huge_pages(void *p, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The advice covers every page the block touches, so a block the C
    // library mapped by itself stays one mapping that it can still grow in
    // place (advice on part of a mapping splits it, and the next growth then
    // has to copy the whole block).
    const size_t page = 4096;
    if (!p || size < (size_t{1} << 20)) return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + size + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
    (void)p;
    (void)size;
#endif
}
