// The settings file of key=value lines: where it lives, reading one key, and
// setting one key by writing a fresh file beside the target and renaming it
// over, so that a failed write never loses the old settings.
#include "support/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/platform.h"

namespace {

// Where the settings live under the home folder, by the platform's custom.
#ifdef __APPLE__
const char home_settings[] = "Library/Application Support/Tagmint/settings.txt";
#else
const char home_settings[] = ".config/tagmint/settings.txt";
#endif

// Only this much of a settings file is ever read; the rest is ignored.
constexpr size_t kMaxContent = 16383;

// Reads at most kMaxContent bytes of the file into buf; 0 when it cannot be
// opened or read.
size_t read_settings(const char *path, char *buf) {
    FILE *f = lbl_fopen(path, "rb");
    if (!f) return 0;
    size_t n = std::fread(buf, 1, kMaxContent, f);
    std::fclose(f);
    buf[n] = '\0';
    return n;
}

// True when the line (without its line feed) sets key: it begins with the key
// and has "=" right after it.
bool is_key_line(const char *line, size_t line_len, const char *key, size_t key_len) {
    return line_len > key_len && std::memcmp(line, key, key_len) == 0 && line[key_len] == '=';
}

// Calls fn(line, length) for every line of the text, without line feeds; the
// last line needs no line feed. Stops when fn returns true.
template <typename Fn>
void each_line(const char *text, size_t n, Fn fn) {
    size_t start = 0;
    while (start < n) {
        const void *lf = std::memchr(text + start, '\n', n - start);
        size_t end = lf ? static_cast<size_t>(static_cast<const char *>(lf) - text) : n;
        if (fn(text + start, end - start)) return;
        start = end + 1;
    }
}

Status write_all(FILE *f, const char *data, size_t n) {
    return n == 0 || std::fwrite(data, 1, n, f) == n ? st_ok : st_io;
}

// Rewrites the file in place: a failure may leave it truncated.
Status write_in_place(const char *path, const char *data, size_t n) {
    FILE *f = lbl_fopen(path, "wb");
    if (!f) return st_io;
    bool ok = write_all(f, data, n) == st_ok;
    if (std::fclose(f) != 0) ok = false;
    return ok ? st_ok : st_io;
}

// The file that path finally names, following symbolic links (whose target
// need not exist yet). st_io for a loop of links or an unreadable link.
Status real_target(const char *path, std::string *out) {
    std::string cur = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = cur;
            return st_ok;
        }
        char link[4096];
        ssize_t n = readlink(cur.c_str(), link, sizeof link);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof link) return st_io;
        std::string target(link, static_cast<size_t>(n));
        if (target[0] != '/') {
            size_t slash = cur.rfind('/');
            target = (slash == std::string::npos ? std::string() : cur.substr(0, slash + 1)) +
                     target;
        }
        cur = target;
    }
    return st_io;
}

// Writes the content to a fresh file beside the real target and renames it
// over the target, so that a failed write never loses the old settings.
// st_busy when no such file can be created there.
Status write_replacing(const char *path, const char *data, size_t n) {
    std::string target;
    if (real_target(path, &target) != st_ok) return st_busy;
    // A settings file its owner made read-only stays as it is, as when it is
    // rewritten in place.
    if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) return st_io;
    std::string tmp;
    FILE *f = nullptr;
    for (int attempt = 0; attempt < 8 && !f; ++attempt) {
        tmp = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        f = lbl_fopen(tmp.c_str(), "wbx");
    }
    if (!f) return st_busy;

    struct stat old;
    bool ok = true;
    if (stat(target.c_str(), &old) == 0 && fchmod(fileno(f), old.st_mode & 07777) != 0)
        ok = false;
    ok = write_all(f, data, n) == st_ok && ok;
    if (std::fflush(f) != 0 || fsync(fileno(f)) != 0) ok = false;
    if (std::fclose(f) != 0) ok = false;
    if (!ok || std::rename(tmp.c_str(), target.c_str()) != 0) {
        std::remove(tmp.c_str());
        return st_io;
    }
    return st_ok;
}

}  // namespace

int lbl_getenv(const char *name, char *buf, size_t size) {
    if (!name || !buf || size == 0) return -1;
    buf[0] = '\0';
    const char *value = std::getenv(name);
    if (!value || !value[0]) return -1;
    size_t len = std::strlen(value);
    if (len + 1 > size) return -1;
    std::memcpy(buf, value, len + 1);
    return 0;
}

int lbl_mkdir(const char *path) { return mkdir(path, 0700); }

void make_parent_folders(const char *path) {
    if (!path) return;
    char copy[512];
    std::snprintf(copy, sizeof copy, "%s", path);
    for (size_t i = 1; copy[i]; ++i) {
        if (copy[i] != '/' && copy[i] != '\\') continue;
        char sep = copy[i];
        copy[i] = '\0';
        lbl_mkdir(copy);  // an existing folder, or one that cannot be made, is passed over
        copy[i] = sep;
    }
}

int lbl_settings_path(char *buf, size_t size) {
    if (!buf || size == 0) return -1;
    char value[4096];
    int n;
    if (lbl_getenv("TAGMINT_SETTINGS", value, 1024) == 0) {
        n = std::snprintf(buf, size, "%s", value);
#ifndef __APPLE__
    } else if (lbl_getenv("XDG_CONFIG_HOME", value, sizeof value) == 0 && value[0] == '/') {
        // The XDG base directories: a relative XDG_CONFIG_HOME is invalid
        // and ignored.
        n = std::snprintf(buf, size, "%s/tagmint/settings.txt", value);
#endif
    } else if (lbl_getenv("HOME", value, sizeof value) == 0) {
        n = std::snprintf(buf, size, "%s/%s", value, home_settings);
    } else {
        buf[0] = '\0';
        return -1;
    }
    if (n < 0 || static_cast<size_t>(n) >= size) return -1;
    return 0;
}

int lbl_settings_get(const char *path, const char *key, char *buf, size_t size) {
    if (!buf || size == 0) return -1;
    buf[0] = '\0';  // every -1 leaves an empty value behind
    if (!path || !key) return -1;
    char content[kMaxContent + 1];
    size_t n = read_settings(path, content);
    if (n == 0) return -1;
    size_t key_len = std::strlen(key);
    int found = -1;
    each_line(content, n, [&](const char *line, size_t len) {
        if (!is_key_line(line, len, key, key_len)) return false;
        const char *value = line + key_len + 1;
        size_t value_len = len - key_len - 1;
        if (value_len > 0 && value[value_len - 1] == '\r') value_len--;
        if (value_len > size - 1) value_len = size - 1;
        std::memcpy(buf, value, value_len);
        buf[value_len] = '\0';
        found = 0;
        return true;
    });
    return found;
}

Status lbl_settings_set(const char *path, const char *key, const char *value) {
    if (!path || !key || !value) return st_invalid;
    if (std::strpbrk(key, "=\r\n") || std::strpbrk(value, "\r\n")) return st_invalid;

    char old[kMaxContent + 1];
    size_t old_len = read_settings(path, old);
    char content[kMaxContent + 1];
    size_t len = 0;
    size_t key_len = std::strlen(key);
    each_line(old, old_len, [&](const char *line, size_t line_len) {
        if (line_len == 0 || is_key_line(line, line_len, key, key_len)) return false;
        if (len + line_len + 1 <= kMaxContent) {  // a line that does not fit is dropped
            std::memcpy(content + len, line, line_len);
            len += line_len;
            content[len++] = '\n';
        }
        return false;
    });
    int added = std::snprintf(content + len, sizeof content - len, "%s=%s\n", key, value);
    if (added < 0 || static_cast<size_t>(added) >= sizeof content - len) return st_invalid;
    len += static_cast<size_t>(added);

    make_parent_folders(path);
    Status st = write_replacing(path, content, len);
    if (st == st_busy) st = write_in_place(path, content, len);
    return st;
}
