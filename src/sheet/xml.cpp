// The streaming XML tokenizer used for every workbook part, the message
// record shared by the workbook read, and the decoding of entities and
// _xHHHH_ escapes. Bytes are fed in pieces as the part is unpacked and
// handlers are called for start tags, end tags and text, so no document
// tree is ever built.
#include "sheet/xml.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void message_sink_init(MessageSink *sink, char *buffer, size_t size) {
    sink->buffer = buffer;
    sink->size = size;
    sink->set = false;
    if (buffer && size > 0) buffer[0] = '\0';
}

static void sink_vset(MessageSink *sink, const char *format, va_list args) {
    if (!sink) return;
    if (!sink->set && sink->buffer && sink->size > 0) {
        std::vsnprintf(sink->buffer, sink->size, format, args);
    }
    sink->set = true;
}

void message_sink_set(MessageSink *sink, const char *format, ...) {
    va_list args;
    va_start(args, format);
    sink_vset(sink, format, args);
    va_end(args);
}

void message_sink_say(MessageSink *sink, uint32_t id, ...) {
    va_list args;
    va_start(args, id);
    sink_vset(sink, lbl_text(id), args);
    va_end(args);
}

const char *xml_attribute(const XmlAttribute *attrs, int count, const char *name) {
    for (int i = 0; i < count; i++) {
        if (std::strcmp(attrs[i].name, name) == 0) return attrs[i].value;
    }
    return nullptr;
}

int xml_none_start(void *, const char *, const XmlAttribute *, int) { return 0; }
int xml_none_end(void *, const char *) { return 0; }
int xml_none_text(void *, char *, size_t) { return 0; }

void xml_reader_init(XmlReader *reader, const XmlHandlers *handlers, void *user, MessageSink *sink) {
    reader->handlers = *handlers;
    reader->user = user;
    reader->sink = sink;
    reader->buffer = nullptr;
    reader->length = 0;
    reader->capacity = 0;
    reader->consumed = 0;
}

void xml_reader_free(XmlReader *reader) {
    if (!reader) return;
    std::free(reader->buffer);
    *reader = XmlReader{};
}

static inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

static inline int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes code point v as UTF-8 (1 to 4 bytes, surrogates included) and
// returns the number of bytes.
static inline size_t put_utf8(char *out, uint32_t v) {
    if (v < 0x80) {
        out[0] = (char)v;
        return 1;
    }
    if (v < 0x800) {
        out[0] = (char)(0xC0 | (v >> 6));
        out[1] = (char)(0x80 | (v & 0x3F));
        return 2;
    }
    if (v < 0x10000) {
        out[0] = (char)(0xE0 | (v >> 12));
        out[1] = (char)(0x80 | ((v >> 6) & 0x3F));
        out[2] = (char)(0x80 | (v & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | (v >> 18));
    out[1] = (char)(0x80 | ((v >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((v >> 6) & 0x3F));
    out[3] = (char)(0x80 | (v & 0x3F));
    return 4;
}

// Value of the reference between '&' and ';' (name, n bytes), written to
// out; returns the number of bytes written, 0 when it is no reference.
static size_t decode_reference(const char *name, size_t n, char *out) {
    if (n == 2 && name[0] == 'l' && name[1] == 't') return out[0] = '<', 1;
    if (n == 2 && name[0] == 'g' && name[1] == 't') return out[0] = '>', 1;
    if (n == 3 && std::memcmp(name, "amp", 3) == 0) return out[0] = '&', 1;
    if (n == 4 && std::memcmp(name, "quot", 4) == 0) return out[0] = '"', 1;
    if (n == 4 && std::memcmp(name, "apos", 4) == 0) return out[0] = '\'', 1;
    if (n < 2 || name[0] != '#') return 0;
    uint32_t v = 0;
    size_t i = 1;
    if (name[1] == 'x' || name[1] == 'X') {
        if (n < 3) return 0;
        for (i = 2; i < n; i++) {
            int h = hex_value(name[i]);
            if (h < 0) return 0;
            v = v * 16 + (uint32_t)h;
            if (v > 0x10FFFF) return 0;
        }
    } else {
        for (; i < n; i++) {
            if (name[i] < '0' || name[i] > '9') return 0;
            v = v * 10 + (uint32_t)(name[i] - '0');
            if (v > 0x10FFFF) return 0;
        }
    }
    if (v == 0) return 0;
    return put_utf8(out, v);
}

size_t xml_decode_entities(char *bytes, size_t length) {
    char *amp = (char *)std::memchr(bytes, '&', length);
    if (!amp) return length;
    size_t in = (size_t)(amp - bytes), out = in;
    while (in < length) {
        // bytes[in] is '&' here.
        size_t limit = in + 13 < length ? in + 13 : length;
        const char *semi = (const char *)std::memchr(bytes + in + 1, ';', limit - (in + 1));
        char value[4];
        size_t written = semi ? decode_reference(bytes + in + 1, (size_t)(semi - bytes) - in - 1, value) : 0;
        if (written) {
            std::memcpy(bytes + out, value, written);
            out += written;
            in = (size_t)(semi - bytes) + 1;
        } else {
            bytes[out++] = '&';
            in++;
        }
        // Copy the plain run up to the next '&'.
        const char *next = in < length ? (const char *)std::memchr(bytes + in, '&', length - in) : nullptr;
        size_t run = (next ? (size_t)(next - bytes) : length) - in;
        if (run && out != in) std::memmove(bytes + out, bytes + in, run);
        out += run;
        in += run;
    }
    return out;
}

static inline int hex4(const char *p) {
    int v = 0;
    for (int i = 0; i < 4; i++) {
        int h = hex_value(p[i]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// The value of an escape starting at p (7 bytes available), or -1.
static inline int x_escape(const char *p) {
    if (p[0] != '_' || p[1] != 'x' || p[6] != '_') return -1;
    return hex4(p + 2);
}

size_t decode_x_escapes(char *bytes, size_t length) {
    if (!std::memchr(bytes, '_', length)) return length;
    size_t in = 0, out = 0;
    while (in < length) {
        int u = length - in >= 7 ? x_escape(bytes + in) : -1;
        if (u < 0) {
            bytes[out++] = bytes[in++];
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            out += put_utf8(bytes + out, 0xFFFD);
            in += 7;
        } else if (u >= 0xD800 && u <= 0xDBFF) {
            int low = length - in >= 14 ? x_escape(bytes + in + 7) : -1;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                uint32_t v = 0x10000 + (((uint32_t)u - 0xD800) << 10) + ((uint32_t)low - 0xDC00);
                out += put_utf8(bytes + out, v);
                in += 14;
            } else {
                out += put_utf8(bytes + out, 0xFFFD);
                in += 7;
            }
        } else {
            out += put_utf8(bytes + out, (uint32_t)u);
            in += 7;
        }
    }
    return out;
}

static inline const char *local_name(const char *name) {
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

static const char *find_bytes(const char *from, const char *end, const char *what, size_t n) {
    while (from < end && (size_t)(end - from) >= n) {
        const char *p = (const char *)std::memchr(from, what[0], (size_t)(end - from) - (n - 1));
        if (!p) return nullptr;
        if (std::memcmp(p, what, n) == 0) return p;
        from = p + 1;
    }
    return nullptr;
}

// The first '>' outside quotes after from, or null.
static char *tag_end(char *from, char *end) {
    char quote = 0;
    for (char *q = from; q < end; q++) {
        char c = *q;
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '>') {
            return q;
        } else if (c == '"' || c == '\'') {
            quote = c;
        }
    }
    return nullptr;
}

static int bad_attribute(XmlReader *r) {
    message_sink_say(r->sink, msg_xlsx_bad_attribute);
    return -1;
}

// A start tag from '<' to end (the cut '>'). 0 or -1.
static int start_tag(XmlReader *r, char *p, char *end) {
    char *q = p + 1;
    const char *name = q;
    while (q < end && !is_blank(*q) && *q != '/') q++;
    bool empty = false;
    XmlAttribute attrs[xml_max_attributes];
    int count = 0;
    if (q < end && *q == '/') {
        empty = true;
        *q = '\0';
    } else if (q < end) {
        *q++ = '\0';
        for (;;) {
            while (q < end && is_blank(*q)) q++;
            if (q == end) break;
            if (*q == '/') {
                empty = true;
                break;
            }
            char *aname = q;
            while (q < end && !is_blank(*q) && *q != '=') q++;
            char *name_end = q;
            while (q < end && is_blank(*q)) q++;
            if (q == end || *q != '=') return bad_attribute(r);
            q++;
            while (q < end && is_blank(*q)) q++;
            if (q == end || (*q != '"' && *q != '\'')) return bad_attribute(r);
            char quote = *q++;
            char *close = (char *)std::memchr(q, quote, (size_t)(end - q));
            if (!close) return bad_attribute(r);
            *name_end = '\0';
            size_t n = xml_decode_entities(q, (size_t)(close - q));
            q[n] = '\0';
            if (count < xml_max_attributes) attrs[count++] = XmlAttribute{local_name(aname), q};
            q = close + 1;
        }
    }
    const char *local = local_name(name);
    if (r->handlers.start(r->user, local, attrs, count)) return -1;
    if (empty && r->handlers.end(r->user, local)) return -1;
    return 0;
}

// The quick paths below scan with byte tables instead of bounds checks:
// xml_tokenize puts a NUL just past the data (the buffer always has room
// for it), and every table stops at NUL, so a scan that reaches the end
// stops there; a NUL inside the data is told apart by its position.
struct ByteSet {
    bool has[256];
};

static constexpr ByteSet byte_set(const char *members, size_t n) {
    ByteSet set{};
    for (size_t i = 0; i < n; i++) set.has[(unsigned char)members[i]] = true;
    return set;
}

// Bytes that end (or, for ':', interrupt) a name inside a tag. Anything
// unusual there sends the tag to the general path, which handles every form.
static constexpr ByteSet name_stop = byte_set(" \t\n\r/>='\":\0", 11);
static constexpr ByteSet blanks = byte_set(" \t\n\r", 4);
static constexpr ByteSet text_stop = byte_set("<&\0", 3);
static constexpr ByteSet double_quoted_stop = byte_set("\"&\0", 3);
static constexpr ByteSet single_quoted_stop = byte_set("'&\0", 3);

enum QuickResult { quick_done, quick_wait, quick_general, quick_failed };

// Scans a name from q to the first byte of name_stop other than ':'; sets
// *colon to its last ':' (or leaves it).
static inline char *scan_name(char *q, char **colon) {
    for (;;) {
        while (!name_stop.has[(unsigned char)*q]) q++;
        if (*q != ':') return q;
        *colon = q++;
    }
}

// A start tag in its common form: a name, then attributes written
// name="value" or name='value' separated by blanks, then '>' or "/>". It
// gives the same events as the general path, which takes every other form.
// Waits exactly when the general path would (no '>' outside quotes yet);
// nothing is cut until the whole tag is known to be there.
static QuickResult quick_start_tag(XmlReader *r, char *p, char *end, char **after) {
    char *colon = nullptr;
    char *q = scan_name(p + 1, &colon);
    if (q == end) return quick_wait;
    char *name_end = q;
    XmlAttribute attrs[xml_max_attributes];
    char *name_ends[xml_max_attributes];
    char *value_ends[xml_max_attributes];
    uint32_t references = 0;  // bit i: value i holds a '&'
    int count = 0;
    if (blanks.has[(unsigned char)*q]) {
        for (;;) {
            while (blanks.has[(unsigned char)*q]) q++;
            if (*q == '>' || *q == '/') break;
            if (q == end) return quick_wait;
            char *aname = q;
            char *acolon = nullptr;
            q = scan_name(q, &acolon);
            if (*q != '=') return q == end ? quick_wait : quick_general;
            char quote = q[1];
            if (quote != '"' && quote != '\'') return q + 1 == end ? quick_wait : quick_general;
            if (count == xml_max_attributes) return quick_general;
            name_ends[count] = q;
            const ByteSet &stop = quote == '"' ? double_quoted_stop : single_quoted_stop;
            char *value = q + 2;
            q = value;
            for (;;) {
                while (!stop.has[(unsigned char)*q]) q++;
                if (*q == quote) break;
                if (q == end) return quick_wait;
                if (*q == '&') references |= 1u << count;
                q++;
            }
            value_ends[count] = q;
            attrs[count++] = XmlAttribute{acolon ? acolon + 1 : aname, value};
            q++;
        }
    }
    bool empty = false;
    char *gt;
    if (*q == '>') {
        gt = q;
    } else if (*q == '/') {
        if (q[1] != '>') return q + 1 == end ? quick_wait : quick_general;
        empty = true;
        gt = q + 1;
    } else {
        return quick_general;
    }
    // The tag is complete: cut it in place.
    *gt = '\0';
    *name_end = '\0';
    for (int i = 0; i < count; i++) {
        *name_ends[i] = '\0';
        char *value = const_cast<char *>(attrs[i].value);
        size_t n = (size_t)(value_ends[i] - value);
        if (references & (1u << i)) n = xml_decode_entities(value, n);
        value[n] = '\0';
    }
    *after = gt + 1;
    const char *local = colon ? colon + 1 : p + 1;
    if (r->handlers.start(r->user, local, attrs, count)) return quick_failed;
    if (empty && r->handlers.end(r->user, local)) return quick_failed;
    return quick_done;
}

// An end tag whose name runs straight to '>'; other forms take the general path.
static QuickResult quick_end_tag(XmlReader *r, char *p, char *end, char **after) {
    char *colon = nullptr;
    char *q = scan_name(p + 2, &colon);
    if (*q != '>') return q == end ? quick_wait : quick_general;
    *q = '\0';
    *after = q + 1;
    return r->handlers.end(r->user, colon ? colon + 1 : p + 2) ? quick_failed : quick_done;
}

Status xml_tokenize(XmlReader *r, bool final) {
    char *buf = r->buffer;
    size_t length = r->length;
    size_t pos = r->consumed;
    Status result = st_ok;
    char *end = buf + length;
    if (pos < length) *end = '\0';  // the stop byte of the quick scans
    while (pos < length) {
        char *p = buf + pos;
        size_t avail = length - pos;
        if (*p != '<') {
            // Text runs to the next '<'; note whether it holds a reference.
            char *q = p;
            bool reference = false;
            for (;;) {
                while (!text_stop.has[(unsigned char)*q]) q++;
                if (*q == '<' || q == end) break;
                if (*q == '&') reference = true;
                q++;
            }
            if (q == end && !final) break;
            size_t raw = (size_t)(q - p);
            size_t n = reference ? xml_decode_entities(p, raw) : raw;
            pos += raw;
            if (n && r->handlers.text(r->user, p, n)) {
                result = st_format;
                break;
            }
            continue;
        }
        if (avail < 2) break;
        if (p[1] != '!' && p[1] != '?') {
            char *after = nullptr;
            QuickResult quick = p[1] == '/' ? quick_end_tag(r, p, end, &after) : quick_start_tag(r, p, end, &after);
            if (quick == quick_wait) break;
            if (quick != quick_general) {
                pos = (size_t)(after - buf);
                if (quick == quick_done) continue;
                result = st_format;
                break;
            }
        }
        if (p[1] == '!') {
            if (avail < 9) break;
            if (std::memcmp(p, "<!--", 4) == 0) {
                const char *close = find_bytes(p + 4, end, "-->", 3);
                if (!close) break;
                pos = (size_t)(close - buf) + 3;
                continue;
            }
            if (std::memcmp(p, "<![CDATA[", 9) == 0) {
                const char *close = find_bytes(p + 9, end, "]]>", 3);
                if (!close) break;
                pos = (size_t)(close - buf) + 3;
                if (r->handlers.text(r->user, p + 9, (size_t)(close - (p + 9)))) {
                    result = st_format;
                    break;
                }
                continue;
            }
            message_sink_say(r->sink, msg_xlsx_xml_declaration);
            result = st_format;
            break;
        }
        if (p[1] == '?') {
            if (avail < 4) break;
            const char *close = find_bytes(p + 2, end, "?>", 2);
            if (!close) break;
            pos = (size_t)(close - buf) + 2;
            continue;
        }
        // The general path: any tag the quick paths left alone.
        char *gt = tag_end(p + 1, end);
        if (!gt) break;
        *gt = '\0';
        pos = (size_t)(gt - buf) + 1;
        if (p[1] == '/') {
            char *name = p + 2;
            char *q = name;
            while (q < gt && !is_blank(*q)) q++;
            *q = '\0';
            if (r->handlers.end(r->user, local_name(name))) {
                result = st_format;
                break;
            }
        } else if (start_tag(r, p, gt) != 0) {
            result = st_format;
            break;
        }
    }
    r->consumed = pos;
    return result;
}

Status xml_feed(XmlReader *r, const char *bytes, size_t length) {
    if (r->consumed > 0) {
        size_t tail = r->length - r->consumed;
        if (tail) std::memmove(r->buffer, r->buffer + r->consumed, tail);
        r->length = tail;
        r->consumed = 0;
    }
    if (length > SIZE_MAX / 2 - r->length) {
        message_sink_say(r->sink, msg_out_of_memory);
        return out_of_memory;
    }
    size_t need = r->length + length + 1;
    if (need > r->capacity) {
        size_t capacity = r->capacity ? r->capacity : 65536;
        while (capacity < need) capacity *= 2;
        char *grown = (char *)std::realloc(r->buffer, capacity);
        if (!grown) {
            message_sink_say(r->sink, msg_out_of_memory);
            return out_of_memory;
        }
        r->buffer = grown;
        r->capacity = capacity;
    }
    if (length) std::memcpy(r->buffer + r->length, bytes, length);
    r->length += length;
    if (xml_tokenize(r, false) != st_ok) return st_format;
    if (r->length - r->consumed > xml_max_construct) {
        message_sink_say(r->sink, msg_xlsx_element_too_large);
        return st_format;
    }
    return st_ok;
}

bool xml_rest_is_blank(const XmlReader *r) {
    for (size_t i = r->consumed; i < r->length; i++) {
        if (!is_blank(r->buffer[i])) return false;
    }
    return true;
}
