// Thin layer over the C library and the operating system.
#pragma once

#include <cstdio>

// Opens a file with fopen, unchanged. Every file the system reads or writes
// goes through here, so tests can put a substitute opener in its place.
FILE *lbl_fopen(const char *path, const char *mode);

using LblFopenFn = FILE *(*)(const char *path, const char *mode);
// Replaces the opener used by lbl_fopen; null restores fopen. For tests.
void lbl_fopen_substitute(LblFopenFn fn);
