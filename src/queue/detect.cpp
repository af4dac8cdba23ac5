#include "queue/detect.h"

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
