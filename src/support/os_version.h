// The one place that asks the operating system what it is.
#pragma once

#include <cstddef>

// Writes a short description of the running system into buf (size above 0):
// on macOS "macOS <product version>" or "macOS"; on Linux "Linux" followed by
// the distribution's pretty name from /etc/os-release, else the kernel
// release, or "Linux" alone when neither is known.
void os_version_describe(char *buf, size_t size);
