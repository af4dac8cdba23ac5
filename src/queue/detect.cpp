// Guessing a queue's printer language from keywords in its name: picking the
// queue to use (the preferred one if listed, else the first that looks like
// a label printer of that language), naming the guessed language, and
// warning when a job's language does not match the queue it goes to.
#include "queue/detect.h"

#include <cstdio>
#include <cstring>

namespace {

struct QueueKeyword {
    const char *keyword;  // lower-case ASCII
    uint32_t protocols;   // bit 0 zpl, 1 tspl, 2 brother-ql, 3 dymo-lw
};

constexpr uint32_t kZpl = 1u << 0, kTspl = 1u << 1, kBrotherQl = 1u << 2, kDymo = 1u << 3;

constexpr QueueKeyword kKeywords[] = {
    {"zebra", kZpl},
    {"zdesigner", kZpl},
    {"zpl", kZpl},
    {"tsc", kTspl},
    {"tspl", kTspl},
    {"godex", kTspl},
    {"argox", kTspl},
    {"brother ql", kBrotherQl},
    {"dymo", kDymo},
    {"labelwriter", kDymo},
    {"rollo", kZpl | kTspl},
    {"munbyn", kZpl | kTspl},
    {"text only", kZpl | kTspl},
    {"tagmint", kZpl | kTspl | kBrotherQl | kDymo},
};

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
    if (protocol > 3 || !name[0]) return false;
    for (const QueueKeyword &row : kKeywords) {
        if ((row.protocols & (1u << protocol)) && contains(name, row.keyword)) return true;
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

// How a printer of each protocol is called in a sentence, and its job.
constexpr const char *kPrinterKind[] = {"ZPL", "TSPL", "Brother QL", "DYMO LabelWriter"};
constexpr const char *kJobKind[] = {"ZPL", "TSPL", "Brother QL raster", "DYMO LabelWriter raster"};

// The protocols in mask, each written by names[p], joined by " or ".
void join(uint32_t mask, const char *const *names, char *out, size_t out_size) {
    size_t used = 0;
    out[0] = '\0';
    for (uint32_t p = 0; p < 4; ++p) {
        if (!(mask & (1u << p)) || used >= out_size) continue;
        const int n = std::snprintf(out + used, out_size - used, "%s%s", used ? " or " : "", names[p]);
        if (n > 0) used += static_cast<size_t>(n);
    }
}

}  // namespace

uint32_t lbl_queue_guess(const char *name) {
    uint32_t mask = 0;
    for (uint32_t p = 0; p < 4; ++p) {
        if (lbl_queue_is_label_printer(name, static_cast<Protocol>(p))) mask |= 1u << p;
    }
    return mask;
}

void lbl_queue_guess_text(const char *name, char *out, size_t out_size) {
    if (!out || out_size == 0) return;
    const uint32_t mask = lbl_queue_guess(name);
    if (mask == 0) {
        std::snprintf(out, out_size, "unknown");
    } else if (mask == (kZpl | kTspl | kBrotherQl | kDymo)) {
        std::snprintf(out, out_size, "any");
    } else {
        const char *const names[] = {lbl_proto_name(0), lbl_proto_name(1), lbl_proto_name(2),
                                     lbl_proto_name(3)};
        join(mask, names, out, out_size);
    }
}

bool lbl_queue_mismatch(const char *name, Protocol job, char *out, size_t out_size) {
    if (out && out_size > 0) out[0] = '\0';
    const uint32_t mask = lbl_queue_guess(name);
    if (mask == 0 || job > 3 || (mask & (1u << job))) return false;
    if (out && out_size > 0) {
        char kinds[96];
        join(mask, kPrinterKind, kinds, sizeof kinds);
        std::snprintf(out, out_size, "queue %s looks like a %s printer; this job is %s", name, kinds,
                      kJobKind[job]);
    }
    return true;
}
