// What the tests need of the support layer's insides: the hook that puts
// a substitute file opener behind lbl_fopen, so a test can make any open
// fail or hand out a file of its own.
#pragma once

#include <cstdio>

using FopenFn = FILE *(*)(const char *path, const char *mode);
// Replaces the opener used by lbl_fopen; null restores fopen.
void fopen_substitute(FopenFn fn);
