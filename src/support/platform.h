// Thin layer over the C library and the operating system.
#pragma once

#include <cstddef>
#include <cstdio>

// Opens a file with fopen, unchanged. Every file the system reads or writes
// goes through here, so tests can put a substitute opener in its place.
FILE *lbl_fopen(const char *path, const char *mode);

// Asks the system to back a large heap block (1 MiB or more) with huge pages
// where it offers them on request. A block written once from front to back
// otherwise pays a page fault for every small page, which can cost more than
// the work that fills it. Only a hint: nothing depends on it.
void lbl_prefer_huge_pages(void *p, size_t size);
