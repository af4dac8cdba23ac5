// The text encoding of delimited text. UTF-8 is read as it is and
// Windows-1252 through its own table (both as they always were); UTF-16,
// GB18030 and every encoding a caller names go through iconv(3).
#include "sheet/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "sheet/sheet_internal.h"
#include "sheet/xml.h"

namespace {

// The encodings read without iconv, and the UTF-16 forms whose byte order
// the reader settles itself, by their name with case, '-', '_' and spaces
// ignored.
enum class Named { utf8, cp1252, utf16, utf16le, utf16be, other };

bool same_loose(const char *name, const char *plain) {
    for (;; ++name) {
        while (*name == '-' || *name == '_' || *name == ' ') ++name;
        char c = *name;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *plain) return false;
        if (c == '\0') return true;
        ++plain;
    }
}

Named named_kind(const char *name) {
    if (same_loose(name, "utf8")) return Named::utf8;
    for (const char *n : {"windows1252", "cp1252", "win1252", "mswin1252"})
        if (same_loose(name, n)) return Named::cp1252;
    if (same_loose(name, "utf16")) return Named::utf16;
    if (same_loose(name, "utf16le")) return Named::utf16le;
    if (same_loose(name, "utf16be")) return Named::utf16be;
    return Named::other;
}

// Names handed to iconv: printable ASCII without the "//" suffixes that
// change how iconv converts.
bool plain_name(const char *name) {
    const size_t n = std::strlen(name);
    if (n == 0 || n > 32) return false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c <= ' ' || c >= 0x7F || c == '/') return false;
    }
    return true;
}

void set_name(TextEncoding *e, int32_t how, const char *name) {
    e->how = how;
    std::snprintf(e->name, sizeof e->name, "%s", name);
}

// A name as shown: upper case.
void set_named(TextEncoding *e, const char *name) {
    e->how = text_read_named;
    size_t i = 0;
    for (; name[i] && i + 1 < sizeof e->name; ++i) {
        char c = name[i];
        e->name[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    e->name[i] = '\0';
}

// Line of the text (from 1) at the end of the UTF-8 decoded so far.
long line_at(const char *decoded, size_t n) {
    long line = 1;
    for (size_t i = 0; i < n; ++i) {
        if (decoded[i] == '\n' || (decoded[i] == '\r' && (i + 1 >= n || decoded[i + 1] != '\n'))) ++line;
    }
    return line;
}

void refuse_bytes(MessageSink *sink, const char *shown, const unsigned char *at, size_t left, long line) {
    char hex[16] = "";
    size_t k = 0;
    for (size_t i = 0; i < left && i < 4; ++i) k += std::snprintf(hex + k, sizeof hex - k, i ? " %02X" : "%02X", at[i]);
    message_sink_say(sink, msg_encoding_bad_bytes, line, shown, hex);
}

// Converts with iconv from `code` to UTF-8, strictly: a sequence that is
// not text of that encoding, or one cut off at the end, refuses the whole
// text (st_format with a sentence when `shown` is set, silently otherwise).
Status iconv_to_utf8(const char *code, const char *shown, const unsigned char *p, size_t n, char **out,
                     size_t *out_length, MessageSink *sink) {
    *out = nullptr;
    iconv_t cd = iconv_open("UTF-8", code);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (shown) message_sink_say(sink, msg_encoding_unknown, code);
        return st_format;
    }
    size_t capacity = n + n / 2 + 16;
    char *buffer = static_cast<char *>(std::malloc(capacity + 1));
    Status st = buffer ? st_ok : out_of_memory;
    char *in = const_cast<char *>(reinterpret_cast<const char *>(p));
    size_t in_left = n;
    size_t used = 0;
    bool flushed = false;
    while (st == st_ok) {
        char *o = buffer + used;
        size_t o_left = capacity - used;
        const size_t r = iconv(cd, in_left ? &in : nullptr, in_left ? &in_left : nullptr, &o, &o_left);
        used = static_cast<size_t>(o - buffer);
        if (r != static_cast<size_t>(-1)) {
            // Once the input is used up, one more call with none writes
            // what a stateful encoding still holds back.
            if (in_left > 0) continue;
            if (flushed) break;
            flushed = true;
            continue;
        }
        if (errno == E2BIG) {
            const size_t grown = capacity * 2;
            char *q = static_cast<char *>(std::realloc(buffer, grown + 1));
            if (!q) {
                st = out_of_memory;
                break;
            }
            buffer = q;
            capacity = grown;
            continue;
        }
        // EILSEQ: not text of this encoding; EINVAL: cut off at the end.
        if (shown) {
            const unsigned char *at = reinterpret_cast<const unsigned char *>(in);
            refuse_bytes(sink, shown, at, in_left, line_at(buffer, used));
        }
        st = st_format;
    }
    iconv_close(cd);
    if (st != st_ok) {
        std::free(buffer);
        return st;
    }
    buffer[used] = '\0';
    *out = buffer;
    *out_length = used;
    return st_ok;
}

// UTF-16 without a byte-order mark: the order in which the zero bytes of
// ASCII characters fall, little-endian (as Windows writes) unless most
// fall first.
bool looks_big_endian(const unsigned char *p, size_t n) {
    size_t even = 0, odd = 0;
    for (size_t i = 0; i + 1 < n && i < 4096; i += 2) {
        even += p[i] == 0;
        odd += p[i + 1] == 0;
    }
    return even > odd;
}

}  // namespace

bool text_records_after_decoding(const char *bytes, size_t length, const char *name) {
    if (name) {
        const Named kind = named_kind(name);
        return kind != Named::utf8 && kind != Named::cp1252;
    }
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes);
    return length >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF));
}

bool text_reads_as_chinese(const char *bytes, size_t length) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes);
    size_t two = 0, common = 0;
    bool first_line = true, chinese_cell = false, cell_other = false;
    size_t cell_hanzi = 0;
    auto end_cell = [&] {
        if (cell_hanzi >= 2 && !cell_other) chinese_cell = true;
        cell_hanzi = 0;
        cell_other = false;
    };
    size_t i = 0;
    while (i < length) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (first_line) {
                if (c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r') end_cell();
                else if (c != ' ' && c != '"') cell_other = true;
                if (c == '\n' || c == '\r') first_line = false;
            }
            ++i;
            continue;
        }
        if (c == 0x80 || c == 0xFF || i + 1 >= length) return false;
        const unsigned char d = p[i + 1];
        if (d >= 0x30 && d <= 0x39) {
            // Four bytes: 81-FE 30-39 81-FE 30-39.
            if (i + 3 >= length || p[i + 2] < 0x81 || p[i + 2] > 0xFE || p[i + 3] < 0x30 || p[i + 3] > 0x39)
                return false;
            ++two;
            cell_other = true;
            i += 4;
            continue;
        }
        if (d < 0x40 || d == 0x7F || d == 0xFF) return false;
        ++two;
        const bool gb2312_trail = d >= 0xA1 && d <= 0xFE;
        const bool hanzi = gb2312_trail && c >= 0xB0 && c <= 0xF7;
        if (hanzi || (gb2312_trail && c >= 0xA1 && c <= 0xA9)) ++common;
        if (first_line) {
            if (hanzi) ++cell_hanzi;
            else cell_other = true;
        }
        i += 2;
    }
    if (first_line) end_cell();
    return chinese_cell || (two >= 2 && common * 5 >= two * 4);
}

void lbl_text_encoding_describe(const TextEncoding *e, char *out, size_t out_size) {
    if (!out || out_size == 0) return;
    out[0] = '\0';
    if (!e) return;
    const char *how = "";
    switch (e->how) {
    case text_read_none:
        return;
    case text_read_utf8_bom:
    case text_read_utf16le_bom:
    case text_read_utf16be_bom:
        how = " (BOM)";
        break;
    case text_read_cp1252_guess:
    case text_read_gb18030_guess:
        how = " (guessed)";
        break;
    case text_read_named:
        how = " (named)";
        break;
    default:
        break;
    }
    std::snprintf(out, out_size, "%s%s", e->name, how);
}

const char *lbl_text_encoding_note(const TextEncoding *e) {
    if (!e) return nullptr;
    if (e->how == text_read_gb18030_guess) return lbl_text(msg_read_as_gb18030);
    if (e->how == text_read_cp1252_guess) return lbl_text(msg_read_as_cp1252);
    return nullptr;
}

bool lbl_text_encoding_known(const char *name, char *message, size_t message_size) {
    MessageSink sink;
    message_sink_init(&sink, message, message_size);
    if (!name) return false;
    if (named_kind(name) != Named::other) return true;
    if (plain_name(name)) {
        iconv_t cd = iconv_open("UTF-8", name);
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd);
            return true;
        }
    }
    message_sink_say(&sink, msg_encoding_unknown, name);
    return false;
}

Status text_decode(const char *bytes, size_t length, const char *name, TextEncoding *encoding, char **out,
                   size_t *out_length, char *message, size_t message_size) {
    MessageSink sink;
    message_sink_init(&sink, message, message_size);
    *out = nullptr;
    *out_length = 0;
    TextEncoding scratch;
    TextEncoding *e = encoding ? encoding : &scratch;
    std::memset(e, 0, sizeof *e);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes);
    const bool bom8 = length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
    const bool bom_le = length >= 2 && p[0] == 0xFF && p[1] == 0xFE;
    const bool bom_be = length >= 2 && p[0] == 0xFE && p[1] == 0xFF;

    if (name) {
        if (!lbl_text_encoding_known(name, message, message_size)) return st_format;
        Status st = st_ok;
        switch (named_kind(name)) {
        case Named::utf8: {
            set_name(e, text_read_named, "UTF-8");
            const size_t valid = utf8_valid_length(bytes, length);
            if (valid == length) return st_ok;
            refuse_bytes(&sink, e->name, p + valid, length - valid, line_at(bytes, valid));
            st = st_format;
            break;
        }
        case Named::cp1252:
            set_name(e, text_read_named, "Windows-1252");
            *out = cp1252_to_utf8(bytes, length, out_length);
            return *out ? st_ok : out_of_memory;
        case Named::utf16:
        case Named::utf16le:
        case Named::utf16be: {
            const Named kind = named_kind(name);
            const bool be = kind == Named::utf16be ||
                            (kind == Named::utf16 && (bom_be || (!bom_le && looks_big_endian(p, length))));
            set_name(e, text_read_named, be ? "UTF-16 BE" : "UTF-16 LE");
            const size_t skip = (be ? bom_be : bom_le) ? 2 : 0;
            st = iconv_to_utf8(be ? "UTF-16BE" : "UTF-16LE", e->name, p + skip, length - skip, out, out_length,
                               &sink);
            break;
        }
        case Named::other:
            set_named(e, name);
            st = iconv_to_utf8(name, e->name, p, length, out, out_length, &sink);
            break;
        }
        if (st != st_ok) e->how = text_read_none;
        return st;
    }

    if (bom_le || bom_be) {
        set_name(e, bom_le ? text_read_utf16le_bom : text_read_utf16be_bom, bom_le ? "UTF-16 LE" : "UTF-16 BE");
        const Status st = iconv_to_utf8(bom_le ? "UTF-16LE" : "UTF-16BE", e->name, p + 2, length - 2, out,
                                        out_length, &sink);
        if (st != st_ok) e->how = text_read_none;
        return st;
    }
    if (utf8_valid(bytes, length)) {
        set_name(e, bom8 ? text_read_utf8_bom : text_read_utf8, "UTF-8");
        return st_ok;
    }
    if (text_reads_as_chinese(bytes, length)) {
        MessageSink quiet;
        message_sink_init(&quiet, nullptr, 0);
        const Status st = iconv_to_utf8("GB18030", nullptr, p, length, out, out_length, &quiet);
        if (st == out_of_memory) return st;
        if (st == st_ok) {
            set_name(e, text_read_gb18030_guess, "GB18030");
            return st_ok;
        }
    }
    set_name(e, text_read_cp1252_guess, "Windows-1252");
    *out = cp1252_to_utf8(bytes, length, out_length);
    return *out ? st_ok : out_of_memory;
}
