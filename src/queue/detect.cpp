// Guessing a queue's printer language from the words in its name that the
// driver table lists for each language: picking the queue to use (the
// preferred one if listed, else the first that looks like a label printer of
// that language), naming the guessed language, and warning when a job's
// language does not match the queue it goes to.
#include "queue/detect.h"

#include <cstdio>
#include <cstring>

#include "printer/driver.h"

namespace {

// A queue name byte as the keywords are written: "_" reads as a space and
// ASCII letters in lower case.
char fold(char c) {
    if (c == '_') return ' ';
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

bool contains(const char *name, const char *keyword) {
    for (const char *start = name; *start; ++start) {
        size_t i = 0;
        while (keyword[i] && start[i] && fold(start[i]) == keyword[i]) ++i;
        if (!keyword[i]) return true;
    }
    return false;
}

bool keyword_match(const char *name, Protocol protocol) {
    const Driver *driver = lbl_driver(protocol);
    if (!driver || !name[0]) return false;
    for (const char *word : driver->queue_words) {
        if (word && contains(name, word)) return true;
    }
    return false;
}

}  // namespace

bool lbl_queue_is_label_printer(const char *name, Protocol protocol) {
    return name && keyword_match(name, protocol);
}

int lbl_queue_pick(const char (*names)[lbl_queue_name_size], int count, const char *preferred,
                   Protocol protocol) {
    if (!names || count <= 0) return -1;
    if (preferred && preferred[0]) {
        for (int i = 0; i < count; ++i) {
            if (std::strcmp(names[i], preferred) == 0) return i;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (keyword_match(names[i], protocol)) return i;
    }
    return -1;
}

namespace {

constexpr uint32_t every_protocol = (1u << lbl_driver_count) - 1;

// How a protocol is written in a joined list: its name, or how a printer of
// it is called in a sentence.
const char *proto_word(const Driver *driver) { return driver->spellings[0]; }
const char *printer_word(const Driver *driver) { return driver->printer_kind; }

// The protocols in mask, each written by word(driver), joined by " or ".
void join(uint32_t mask, const char *(*word)(const Driver *), char *out, size_t out_size) {
    size_t used = 0;
    out[0] = '\0';
    for (uint32_t p = 0; p < lbl_driver_count; ++p) {
        if (!(mask & (1u << p)) || used >= out_size) continue;
        const int n = std::snprintf(out + used, out_size - used, "%s%s", used ? " or " : "", word(lbl_driver(p)));
        if (n > 0) used += static_cast<size_t>(n);
    }
}

}  // namespace

uint32_t lbl_queue_guess(const char *name) {
    uint32_t mask = 0;
    for (uint32_t p = 0; p < lbl_driver_count; ++p) {
        if (lbl_queue_is_label_printer(name, static_cast<Protocol>(p))) mask |= 1u << p;
    }
    return mask;
}

void lbl_queue_guess_text(const char *name, char *out, size_t out_size) {
    if (!out || out_size == 0) return;
    const uint32_t mask = lbl_queue_guess(name);
    if (mask == 0) {
        std::snprintf(out, out_size, "unknown");
    } else if (mask == every_protocol) {
        std::snprintf(out, out_size, "any");
    } else {
        join(mask, proto_word, out, out_size);
    }
}

bool lbl_queue_mismatch(const char *name, Protocol job, char *out, size_t out_size) {
    if (out && out_size > 0) out[0] = '\0';
    const uint32_t mask = lbl_queue_guess(name);
    const Driver *driver = lbl_driver(job);
    if (mask == 0 || !driver || (mask & (1u << job))) return false;
    if (out && out_size > 0) {
        char kinds[96];
        join(mask, printer_word, kinds, sizeof kinds);
        std::snprintf(out, out_size, "queue %s looks like a %s printer; this job is %s", name, kinds,
                      driver->job_kind);
    }
    return true;
}
