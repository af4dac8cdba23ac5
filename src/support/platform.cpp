#include "support/platform.h"

namespace {
LblFopenFn g_opener = nullptr;
}

FILE *lbl_fopen(const char *path, const char *mode) {
    if (g_opener) return g_opener(path, mode);
    return std::fopen(path, mode);
}

void lbl_fopen_substitute(LblFopenFn fn) { g_opener = fn; }
