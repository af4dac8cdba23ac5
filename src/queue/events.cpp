// The print event log (the last 20 events, one thread only) and the problem
// report, which writes a sample job of the rows in question and a plain
// text report beside it, so a user can send both along.
#include "queue/events.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "printer/job.h"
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

namespace {

const char *or_empty(const char *s) { return s ? s : ""; }
const char *or_default(const char *s, const char *fallback) { return s && s[0] ? s : fallback; }

}  // namespace

Status lbl_report_write(char *area, const char *folder, const ReportInfo *info,
                        Protocol protocol, const Template *tpl, const Table *table,
                        int32_t row_limit) {
    if (!area || !folder || !info || !tpl || !table || !folder[0]) return st_invalid;
    std::memset(area, 0, lbl_report_area_size);
    char *subject = area + lbl_report_subject_at;
    char *text = area + lbl_report_text_at;
    const size_t path_size = lbl_report_report_path_at - lbl_report_job_path_at;
    const size_t subject_size = lbl_report_text_at - lbl_report_subject_at;
    const size_t text_size = lbl_report_area_size - lbl_report_text_at;

    int32_t rows = table->rows;
    if (row_limit > 0 && row_limit < rows) rows = row_limit;

    // A cut path would name another file than the one meant: refuse it.
    char job_path[path_size], report_path[path_size];
    int n1 = std::snprintf(job_path, path_size, "%s/tagmint-job.%s", folder,
                           lbl_job_extension(protocol));
    int n2 = std::snprintf(report_path, path_size, "%s/tagmint-report.txt", folder);
    if (n1 < 0 || n2 < 0 || static_cast<size_t>(n1) >= path_size ||
        static_cast<size_t>(n2) >= path_size) {
        return st_invalid;
    }
    std::memcpy(area + lbl_report_job_path_at, job_path, static_cast<size_t>(n1) + 1);
    std::memcpy(area + lbl_report_report_path_at, report_path, static_cast<size_t>(n2) + 1);

    uint8_t *job = nullptr;
    size_t job_length = 0;
    Status st = lbl_write_job_bytes(protocol, tpl, table, 0, rows, &job, &job_length);
    if (st != st_ok) return st;
    st = lbl_print_write_file(job_path, job, job_length);
    std::free(job);
    if (st != st_ok) return st;

    const char *version = or_empty(info->version);
    const char *printer = or_empty(info->printer);
    std::snprintf(subject, subject_size, "Tagmint %s: a label came out wrong (%s)", version,
                  printer);

    char labels[96];
    if (info->total_rows > rows) {
        std::snprintf(labels, sizeof labels, "%d of %d (the first rows only)", rows,
                      info->total_rows);
    } else {
        std::snprintf(labels, sizeof labels, "%d", rows);
    }

    std::snprintf(text, text_size,
                  "Tagmint %s - a label came out wrong\n\n"
                  "Printer:  %s\nStock:    %s\nTemplate: %s\nLabels:   %s\n"
                  "File:     %s\nSystem:   %s\n\n"
                  "Attach this printer job to the message. It holds the text and barcodes of "
                  "those labels:\n%s\n",
                  version, printer, or_empty(info->stock), or_empty(info->template_name), labels,
                  or_default(info->file, "(none)"), or_default(info->system, "(unknown)"),
                  job_path);
    size_t len = std::strlen(text);

    if (info->events && info->events[0] && len >= 1 && len < text_size) {
        static const char head[] = "\nLast print events:\n";
        // All the events or none of them.
        size_t events_len = std::strlen(info->events);
        if (len + (sizeof head - 1) + events_len < text_size) {
            std::memcpy(text + len, head, sizeof head - 1);
            len += sizeof head - 1;
            std::memcpy(text + len, info->events, events_len);
            len += events_len;
            text[len] = '\0';
        }
    }
    if (len >= 1 && len < text_size) {
        static const char privacy[] =
            "\nNothing has been sent. This text leaves your machine only when you press Send "
            "in\nyour mail client.\n";
        size_t add = std::min(sizeof privacy - 1, text_size - 1 - len);  // cut to the room left
        std::memcpy(text + len, privacy, add);
        len += add;
        text[len] = '\0';
    }

    FILE *f = lbl_fopen(report_path, "wb");
    if (!f) return st_io;
    bool ok = std::fwrite(text, 1, len, f) == len;
    if (std::fclose(f) != 0) ok = false;
    return ok ? st_ok : st_io;
}
