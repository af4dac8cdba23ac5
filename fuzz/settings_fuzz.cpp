// The settings file on arbitrary file content, keys and values. Reading
// never crashes and always leaves a terminated value within its buffer;
// after a successful set the key reads back as exactly the value written,
// and a refused set leaves the file as it was.
//
// Input: byte 0 is the read buffer size; the key and the value follow,
// each ended by 0x1F; the rest is the file's content.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "support/settings.h"

namespace {

std::string slurp(const std::string &path) {
    std::string s;
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) s.append(chunk, got);
        std::fclose(f);
    }
    return s;
}

// The part of s up to the next 0x1F (or the end), NULs dropped; moves past it.
std::string take(const uint8_t *&p, const uint8_t *end) {
    std::string out;
    while (p < end && *p != 0x1f) {
        if (*p) out += static_cast<char>(*p);
        p++;
    }
    if (p < end) p++;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const std::string path = "/tmp/tagmint-settings-fuzz-" + std::to_string(getpid()) + ".txt";
    const uint8_t *p = data + 1, *end = data + size;
    const size_t buf_size = data[0] % 80;
    const std::string key = take(p, end), value = take(p, end);
    const std::string content(reinterpret_cast<const char *>(p), static_cast<size_t>(end - p));
    if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    } else {
        return 0;
    }

    char *buf = static_cast<char *>(std::malloc(buf_size ? buf_size : 1));
    const int got = lbl_settings_get(path.c_str(), key.c_str(), buf, buf_size);
    CHECK(got == 0 || got == -1);
    if (buf_size > 0) CHECK(std::memchr(buf, '\0', buf_size) != nullptr);
    if (got == 0) CHECK(buf_size > 0);
    std::free(buf);

    const Status st = lbl_settings_set(path.c_str(), key.c_str(), value.c_str());
    const std::string after = slurp(path);
    if (st == st_ok) {
        char back[16384];
        CHECK(lbl_settings_get(path.c_str(), key.c_str(), back, sizeof back) == 0);
        CHECK(value == back);
        CHECK(after.size() <= 16383 && after.size() >= key.size() + value.size() + 2);
        CHECK(after.compare(after.size() - key.size() - value.size() - 2, std::string::npos,
                            key + "=" + value + "\n") == 0);
        // No empty line is left.
        CHECK(after.find("\n\n") == std::string::npos && after[0] != '\n');
    } else {
        CHECK(st == st_invalid || st == st_io);
        CHECK(after == content);
    }
    std::remove(path.c_str());
    return 0;
}
