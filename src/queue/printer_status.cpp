// The status query of ZPL (~HS) and TSPL printers over the network: the
// query bytes, when a reply is complete, parsing the reply into a
// PrinterStatus, and turning it into plain words and advice. Used before a
// job is sent so a printer out of paper is reported instead of fed.
#include "queue/printer_status.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr uint8_t kStx = 0x02, kEtx = 0x03;

constexpr char kZplQuery[] = "~HS";
constexpr char kTsplQuery[] = "\x1b!?";

// The comma-separated fields of one STX ... ETX string, as numbers; -1 for a
// field that is not all digits. Returns the number of fields seen.
int split_fields(const uint8_t *p, size_t n, int64_t *fields, int capacity) {
    int count = 0;
    size_t i = 0;
    for (;;) {
        int64_t value = 0;
        bool digits = false, other = false;
        while (i < n && p[i] != ',') {
            const uint8_t c = p[i++];
            if (c >= '0' && c <= '9') {
                if (value < 1000000000) value = value * 10 + (c - '0');
                digits = true;
            } else if (c != ' ') {
                other = true;
            }
        }
        if (count < capacity) fields[count] = digits && !other ? value : -1;
        ++count;
        if (i >= n) return count;
        ++i;  // the comma
    }
}

void append(char *out, size_t out_size, size_t *used, const char *separator, const char *text) {
    if (*used >= out_size) return;
    const int n = std::snprintf(out + *used, out_size - *used, "%s%s", *used > 0 ? separator : "",
                                text);
    if (n > 0) *used += static_cast<size_t>(n);
    if (*used >= out_size) *used = out_size - 1;
}

}  // namespace

const char *lbl_status_query(Protocol protocol, size_t *length) {
    const char *q = protocol == proto_zpl ? kZplQuery : protocol == proto_tspl ? kTsplQuery : nullptr;
    if (length) *length = q ? std::strlen(q) : 0;
    return q;
}

bool lbl_status_reply_complete(Protocol protocol, const uint8_t *reply, size_t length) {
    if (protocol == proto_tspl) return length >= 1;
    int ends = 0;
    for (size_t i = 0; i < length; ++i) ends += reply[i] == kEtx;
    return ends >= 3;
}

Status lbl_status_parse_zpl(const uint8_t *reply, size_t length, PrinterStatus *out) {
    if (!out) return st_invalid;
    *out = PrinterStatus{};
    out->labels_remaining = -1;
    if (!reply) return st_format;
    int64_t s1[16], s2[16], s3[4];
    int counts[3] = {0, 0, 0};
    int64_t *targets[3] = {s1, s2, s3};
    const int capacities[3] = {16, 16, 4};
    size_t i = 0;
    for (int s = 0; s < 3; ++s) {
        // Line ends and other bytes between the strings are skipped.
        while (i < length && reply[i] != kStx) ++i;
        if (i >= length) return st_format;
        const size_t start = ++i;
        while (i < length && reply[i] != kEtx && reply[i] != kStx) ++i;
        if (i >= length || reply[i] != kEtx) return st_format;
        counts[s] = split_fields(reply + start, i - start, targets[s], capacities[s]);
        ++i;
    }
    if (counts[0] < 12 || counts[1] < 11 || counts[2] < 2) return st_format;
    // The flags read below must be numbers.
    for (int f : {1, 2, 5, 10, 11}) {
        if (s1[f] < 0) return st_format;
    }
    for (int f : {2, 3, 8}) {
        if (s2[f] < 0) return st_format;
    }
    out->paper_out = s1[1] == 1;
    out->paused = s1[2] == 1;
    out->buffer_full = s1[5] == 1;
    out->too_cold = s1[10] == 1;
    out->too_hot = s1[11] == 1;
    out->head_open = s2[2] == 1;
    out->ribbon_out = s2[3] == 1;
    out->labels_remaining = static_cast<int32_t>(s2[8]);
    return st_ok;
}

Status lbl_status_parse_tspl(const uint8_t *reply, size_t length, PrinterStatus *out) {
    if (!out) return st_invalid;
    *out = PrinterStatus{};
    out->labels_remaining = -1;
    // The printer sends the one byte and nothing more: anything longer (an
    // HTTP answer to the question, another language's text) is no status,
    // though its first byte would read as one.
    if (!reply || length != 1) return st_format;
    const uint8_t b = reply[0];
    out->head_open = b & 0x01;
    out->paper_jam = b & 0x02;
    out->paper_out = b & 0x04;
    out->ribbon_out = b & 0x08;
    out->paused = b & 0x10;
    out->printing = b & 0x20;
    out->cover_open = b & 0x40;
    out->too_hot = b & 0x80;
    return st_ok;
}

bool lbl_status_problem(const PrinterStatus *s) {
    return s && (s->paper_out || s->head_open || s->paused || s->ribbon_out || s->buffer_full ||
                 s->paper_jam || s->cover_open || s->too_hot || s->too_cold);
}

bool lbl_status_blocks_printing(const PrinterStatus *s) {
    return s && (s->paper_out || s->head_open || s->paused);
}

void lbl_status_words(const PrinterStatus *s, const char *separator, char *out, size_t out_size) {
    if (!out || out_size == 0) return;
    out[0] = '\0';
    if (!s) return;
    if (!separator) separator = "; ";
    size_t used = 0;
    const struct {
        bool on;
        const char *words;
    } conditions[] = {
        {s->paper_out, "paper out"},     {s->head_open, "head open"},
        {s->paused, "paused"},           {s->ribbon_out, "ribbon out"},
        {s->buffer_full, "buffer full"}, {s->paper_jam, "paper jam"},
        {s->cover_open, "cover open"},   {s->too_hot, "head too hot"},
        {s->too_cold, "head too cold"},
    };
    for (const auto &c : conditions) {
        if (c.on) append(out, out_size, &used, separator, c.words);
    }
    if (used == 0) append(out, out_size, &used, separator, "ready");
    if (s->printing) append(out, out_size, &used, separator, "printing");
    if (s->labels_remaining > 0) {
        char batch[64];
        std::snprintf(batch, sizeof batch, "%d label%s remaining in the batch", s->labels_remaining,
                      s->labels_remaining == 1 ? "" : "s");
        append(out, out_size, &used, separator, batch);
    }
}

void lbl_status_advice(const PrinterStatus *s, char *out, size_t out_size) {
    if (!out || out_size == 0) return;
    out[0] = '\0';
    if (!s) return;
    const char *steps[3];
    int n = 0;
    if (s->paper_out) steps[n++] = "load labels";
    if (s->head_open) steps[n++] = "close the print head";
    if (s->paused) steps[n++] = "press pause to resume";
    if (n == 0) {
        std::snprintf(out, out_size, "try again");
    } else if (n == 1) {
        std::snprintf(out, out_size, "%s and try again", steps[0]);
    } else if (n == 2) {
        std::snprintf(out, out_size, "%s, %s, then try again", steps[0], steps[1]);
    } else {
        std::snprintf(out, out_size, "%s, %s, %s, then try again", steps[0], steps[1], steps[2]);
    }
}

Status lbl_status_ask(const SocketAddress *addr, Protocol protocol, int32_t timeout_ms,
                      PrinterStatus *out, bool *answered, char *msg, size_t msg_size) {
    if (msg && msg_size > 0) msg[0] = '\0';
    if (answered) *answered = false;
    if (out) {
        *out = PrinterStatus{};
        out->labels_remaining = -1;
    }
    size_t query_length = 0;
    const char *query = lbl_status_query(protocol, &query_length);
    if (!addr || !out || !answered || !query) return st_invalid;
    uint8_t reply[512];
    size_t got = 0;
    bool whole = false;
    auto complete = protocol == proto_zpl
                        ? +[](const uint8_t *r, size_t n) { return lbl_status_reply_complete(proto_zpl, r, n); }
                        : +[](const uint8_t *r, size_t n) { return lbl_status_reply_complete(proto_tspl, r, n); };
    bool closed = false;
    const Status st = lbl_socket_ask(addr, query, query_length, complete, timeout_ms, reply,
                                     sizeof reply, &got, &whole, msg, msg_size, &closed);
    if (st != st_ok) return st;
    if (!whole && got == 0) {
        // Silence until the time-out is no answer; a closed connection says
        // more than that.
        if (!closed) return st_ok;
        if (msg && msg_size > 0) std::snprintf(msg, msg_size, lbl_text(msg_status_closed), addr->shown);
        return st_format;
    }
    const Status read = !whole               ? st_format
                        : protocol == proto_zpl ? lbl_status_parse_zpl(reply, got, out)
                                                : lbl_status_parse_tspl(reply, got, out);
    if (read != st_ok) {
        if (msg && msg_size > 0) {
            std::snprintf(msg, msg_size, "the printer at %s gave an answer that is not a %s status",
                          addr->shown, protocol == proto_zpl ? "ZPL host" : "TSPL");
        }
        return st_format;
    }
    *answered = true;
    return st_ok;
}

bool lbl_status_note(const SocketAddress *addr, const PrinterStatus *status, char *msg, size_t msg_size) {
    if (msg && msg_size > 0) msg[0] = '\0';
    if (!status || !lbl_status_problem(status)) return false;
    // The conditions alone: "printing" and the batch say nothing wrong.
    PrinterStatus problems = *status;
    problems.printing = false;
    problems.labels_remaining = -1;
    char words[160];
    lbl_status_words(&problems, ", ", words, sizeof words);
    if (msg && msg_size > 0)
        std::snprintf(msg, msg_size, lbl_text(msg_status_reports), addr ? addr->shown : "", words);
    return true;
}
