// A one-line description of the operating system for problem reports: the
// product version on macOS; on Linux the PRETTY_NAME of /etc/os-release,
// else the kernel release from uname.
#include "support/os_version.h"

#include <cstdio>
#include <cstring>

#if defined(__APPLE__)
#include <sys/sysctl.h>
#else
#include <sys/utsname.h>

#include "support/platform.h"
#endif

#if defined(__APPLE__)

void os_version_describe(char *buf, size_t size) {
    char version[64] = "";
    size_t len = sizeof version;
    if (sysctlbyname("kern.osproductversion", version, &len, nullptr, 0) == 0 && len > 0 &&
        len <= sizeof version && version[0]) {
        version[sizeof version - 1] = '\0';
        std::snprintf(buf, size, "macOS %s", version);
    } else {
        std::snprintf(buf, size, "macOS");
    }
}

#else

namespace {

// PRETTY_NAME of an os-release file: the value after "=", without the quotes
// around it and with backslash escapes undone. False when there is none.
bool pretty_name(const char *path, char *out, size_t size) {
    FILE *f = lbl_fopen(path, "rb");
    if (!f) return false;
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "PRETTY_NAME=", 12) != 0) continue;
        const char *v = line + 12;
        char quote = (*v == '"' || *v == '\'') ? *v++ : '\0';
        size_t n = 0;
        for (; *v && *v != '\n' && *v != '\r' && *v != quote && n + 1 < size; ++v) {
            if (*v == '\\' && quote != '\'' && v[1] && v[1] != '\n') ++v;
            out[n++] = *v;
        }
        out[n] = '\0';
        found = n > 0;
    }
    std::fclose(f);
    return found;
}

}  // namespace

void os_version_describe(char *buf, size_t size) {
    char name[256];
    struct utsname uts;
    if (pretty_name("/etc/os-release", name, sizeof name)) {
        std::snprintf(buf, size, "Linux %s", name);
    } else if (uname(&uts) == 0 && uts.release[0]) {
        std::snprintf(buf, size, "Linux %s", uts.release);
    } else {
        std::snprintf(buf, size, "Linux");
    }
}

#endif
