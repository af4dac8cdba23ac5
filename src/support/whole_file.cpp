// Writing an output file whole or not at all: the content goes to a fresh
// file beside the real target and is renamed over it only once written.
// Devices, links to files not made yet and folders that take no new file
// are written in place, as there is no other way to write them.
#include "support/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/platform.h"

namespace {

// The writer's failure, with EIO standing in when it left errno at 0.
Status finish(Status st) {
    if (st != st_ok && errno == 0) errno = EIO;
    return st;
}

Status in_place(const char *path, FileWriter write, const void *context) {
    errno = 0;
    return finish(write(path, context));
}

}  // namespace

Status lbl_file_write_whole(const char *path, FileWriter write, const void *context) {
    if (!path || !write) {
        errno = EINVAL;
        return st_invalid;
    }
    if (!path[0]) {
        errno = ENOENT;  // as fopen says of an empty name
        return st_io;
    }
    struct stat old {};
    const bool exists = stat(path, &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return in_place(path, write, context);

    std::string target = path;
    if (exists) {
        // Opening with "wb" would refuse a file its owner may not write.
        if (access(path, W_OK) != 0) return st_io;
        // Beside the real file, so that the rename replaces it, not a link.
        char *real = realpath(path, nullptr);
        if (!real) return st_io;
        target = real;
        std::free(real);
    } else {
        struct stat link {};
        // A link to a file not made yet: writing through it creates that file.
        if (lstat(path, &link) == 0) return in_place(path, write, context);
    }

    std::string temp;
    std::FILE *f = nullptr;
    for (int attempt = 0; attempt < 8 && !f; ++attempt) {
        temp = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        errno = 0;
        f = lbl_fopen(temp.c_str(), "wbx");
        if (!f && errno != EEXIST) break;
    }
    if (!f) {
        // A file that exists in a folder that takes no new file is still
        // writable where it is.
        if (exists) return in_place(path, write, context);
        if (errno == 0) errno = EIO;
        return st_io;
    }
    std::fclose(f);

    errno = 0;
    Status st = write(temp.c_str(), context);
    if (st == st_ok && exists && chmod(temp.c_str(), old.st_mode & 07777) != 0) st = st_io;
    if (st == st_ok && std::rename(temp.c_str(), target.c_str()) != 0) st = st_io;
    if (st == st_ok) return st_ok;
    const int reason = errno != 0 ? errno : EIO;
    std::remove(temp.c_str());
    errno = reason;
    return st;
}
