#include "support/events.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "sheet/table.h"
#include "support/os_version.h"
#include "support/platform.h"

namespace {

constexpr int kEvents = 20;
constexpr size_t kEventText = 160;

struct Event {
    time_t time;
    char text[kEventText];
};

// The last print events of the process. Used from one thread only.
struct EventLog {
    Event entries[kEvents];
    int32_t next;
    int32_t count;
};

EventLog g_log;

}  // namespace

void lbl_events_clear() {
    g_log.next = 0;
    g_log.count = 0;
}

void lbl_events_add(const char *format, ...) {
    Event &e = g_log.entries[g_log.next];
    e.text[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(e.text, sizeof e.text, format, args);
        va_end(args);
    }
    for (char *p = e.text; *p; ++p) {
        if (*p == '\n' || *p == '\r') *p = ' ';
    }
    e.time = std::time(nullptr);
    g_log.next = (g_log.next + 1) % kEvents;
    if (g_log.count < kEvents) g_log.count++;
}

size_t lbl_events_text(char *buf, size_t size) {
    if (!buf || size == 0) return 0;
    buf[0] = '\0';
    size_t len = 0;
    for (int i = 0; i < g_log.count; ++i) {
        const Event &e = g_log.entries[(i + g_log.next - g_log.count + 2 * kEvents) % kEvents];
        char stamp[32] = "";
        struct tm utc;
        if (gmtime_r(&e.time, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%SZ", &utc);
        int n = std::snprintf(buf + len, size - len, "%s %s\n", stamp, e.text);
        if (n < 0 || static_cast<size_t>(n) >= size - len) {
            buf[len] = '\0';  // whole lines only
            return len;
        }
        len += static_cast<size_t>(n);
    }
    return len;
}

void lbl_os_version(char *buf, size_t size) {
    if (!buf || size == 0) return;
    os_version_describe(buf, size);
}
