// The first sheet of a workbook into a Table: cell references, cells placed
// by position (gaps become empty cells), merged cells in the rows read are
// refused by name, and every value is formatted as a person would type it
// on a label (dates, fixed decimals, zero-padded codes, numbers without
// floating-point noise), following the cell's number format.
#include "sheet/sheet_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sheet/sheet_internal.h"
#include "support/text.h"

void sheet_state_init(SheetState *state, MessageSink *sink, const WorkbookState *workbook) {
    std::memset(static_cast<void *>(state), 0, sizeof *state);
    state->sink = sink;
    state->workbook = workbook;
    state->current_row = -1;
    state->wanted_header_row = -1;
}

void sheet_state_free(SheetState *state) {
    if (!state) return;
    std::free(state->cell_text);
    for (int32_t i = 0; i < sheet_max_columns; i++) std::free(state->header[i]);
    std::free(state->grid);
    table_text_free(&state->text);
    std::free(state->merges);
    std::free(state->hidden_rows);
    if (state->probe) {
        for (size_t i = 0; i < (size_t)state->probe_rows * sheet_max_columns; i++) std::free(state->probe[i]);
        std::free(state->probe);
    }
    sheet_state_init(state, state->sink, state->workbook);
}

// ---- cell references and names ----

const char *parse_cell_reference(const char *text, int32_t *row, int32_t *column) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    int32_t col = 0;
    const unsigned char *first = p;
    for (unsigned letter; (letter = (unsigned)((*p | 0x20) - 'a')) < 26; p++) {
        if (p - first == 3) return nullptr;  // a fourth letter
        col = col * 26 + (int32_t)letter + 1;
    }
    if (p == first) return nullptr;
    int32_t r = 0;
    first = p;
    for (unsigned digit; (digit = (unsigned)(*p - '0')) < 10; p++) {
        if (p - first == 8) return nullptr;  // a ninth digit
        r = r * 10 + (int32_t)digit;
    }
    if (p == first) return nullptr;
    if (col < 1 || col > 16384 || r < 1 || r > 1048576) return nullptr;
    *row = r - 1;
    *column = col - 1;
    return reinterpret_cast<const char *>(p);
}

void cell_name(char *out, size_t size, int32_t row, int32_t column) {
    char letters[8];
    int n = 0;
    int64_t c = (int64_t)column + 1;
    while (c > 0 && n < 7) {
        c -= 1;
        letters[n++] = (char)('A' + c % 26);
        c /= 26;
    }
    char name[8];
    for (int i = 0; i < n; i++) name[i] = letters[n - 1 - i];
    name[n] = '\0';
    std::snprintf(out, size, "%s%d", name, row + 1);
}

// ---- numbers, dates and times ----

// Proleptic Gregorian date of a day count from 1970-01-01.
static void civil_from_days(int64_t z, int64_t *year, unsigned *month, unsigned *day) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = (unsigned)(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = (int64_t)yoe + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = y + (*month <= 2);
}

static size_t put_text(char *out, size_t out_size, const char *text, size_t n) {
    if (n >= out_size) n = out_size - 1;
    std::memmove(out, text, n);
    out[n] = '\0';
    return n;
}

// %.15g of v, written without an exponent.
static size_t plain_g15(double v, char *out, size_t out_size) {
    char g[64];
    std::to_chars_result r = std::to_chars(g, g + sizeof g - 1, v, std::chars_format::general, 15);
    *r.ptr = '\0';
    int len = (int)(r.ptr - g);
    const char *e = std::strchr(g, 'e');
    if (!e) return put_text(out, out_size, g, (size_t)len);
    int exponent = std::atoi(e + 1);
    const char *p = g;
    bool negative = *p == '-';
    if (negative) p++;
    char digits[32];
    int n = 0, before_point = 0;
    bool seen_point = false;
    for (; p < e; p++) {
        if (*p == '.') {
            seen_point = true;
        } else if (n < 31) {
            digits[n++] = *p;
            if (!seen_point) before_point++;
        }
    }
    int point = before_point + exponent;
    size_t o = 0;
    auto put = [&](char c) {
        if (o + 1 < out_size) out[o++] = c;
    };
    if (negative) put('-');
    if (point <= 0) {
        put('0');
        put('.');
        for (int i = 0; i < -point; i++) put('0');
        for (int i = 0; i < n; i++) put(digits[i]);
    } else if (point >= n) {
        for (int i = 0; i < n; i++) put(digits[i]);
        for (int i = n; i < point; i++) put('0');
    } else {
        for (int i = 0; i < point; i++) put(digits[i]);
        put('.');
        for (int i = point; i < n; i++) put(digits[i]);
    }
    out[o] = '\0';
    return o;
}

// Writes v (0 <= v < 10^width) as exactly width decimal digits.
static char *put_fixed_digits(char *o, long v, int width) {
    for (int i = width - 1; i >= 0; i--) {
        o[i] = (char)('0' + v % 10);
        v /= 10;
    }
    return o + width;
}

// A date "%04d-%02d-%02d", with " %02ld:%02ld:%02ld" when s (seconds into
// the day) is not 0.
static size_t put_date(char *out, size_t out_size, int64_t year, unsigned month, unsigned day, long s) {
    if (year < 0 || year > 9999) {
        if (s == 0) return (size_t)std::snprintf(out, out_size, "%04d-%02d-%02d", (int)year, (int)month, (int)day);
        return (size_t)std::snprintf(out, out_size, "%04d-%02d-%02d %02ld:%02ld:%02ld", (int)year, (int)month,
                                     (int)day, s / 3600, (s / 60) % 60, s % 60);
    }
    char text[24];
    char *o = put_fixed_digits(text, (long)year, 4);
    *o++ = '-';
    o = put_fixed_digits(o, (long)month, 2);
    *o++ = '-';
    o = put_fixed_digits(o, (long)day, 2);
    if (s != 0) {
        *o++ = ' ';
        o = put_fixed_digits(o, s / 3600, 2);
        *o++ = ':';
        o = put_fixed_digits(o, (s / 60) % 60, 2);
        *o++ = ':';
        o = put_fixed_digits(o, s % 60, 2);
    }
    return put_text(out, out_size, text, (size_t)(o - text));
}

// Rounds the plain decimal text of a non-negative number to `places`
// decimals, half away from zero; integer and fraction digits come back
// separately.
static void round_decimal(const char *text, int places, char *whole, size_t whole_size, char *fraction) {
    const char *point = std::strchr(text, '.');
    size_t int_len = point ? (size_t)(point - text) : std::strlen(text);
    const char *frac = point ? point + 1 : "";
    char digits[448];
    size_t n = 0;
    digits[n++] = '0';  // room for a carry
    for (size_t i = 0; i < int_len && n < 400; i++) digits[n++] = text[i];
    size_t frac_len = std::strlen(frac);
    for (int i = 0; i < places; i++) digits[n++] = (size_t)i < frac_len ? frac[i] : '0';
    if ((size_t)places < frac_len && frac[places] >= '5') {
        size_t i = n;
        while (i-- > 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                digits[i]++;
                break;
            }
        }
    }
    size_t whole_end = n - (size_t)places;
    size_t first = 0;
    while (first + 1 < whole_end && digits[first] == '0') first++;
    size_t k = 0;
    for (size_t i = first; i < whole_end && k + 1 < whole_size; i++) whole[k++] = digits[i];
    whole[k] = '\0';
    for (int i = 0; i < places; i++) fraction[i] = digits[whole_end + (size_t)i];
    fraction[places] = '\0';
}

// Rounds the number text in out (an optional "-", digits, at most one
// point) to `places` decimals, half away from zero, in place.
static size_t round_fixed(char *out, size_t len, int places, size_t out_size) {
    const bool negative = len > 0 && out[0] == '-';
    char digits[448];
    size_t n = len - (negative ? 1 : 0);
    if (n >= sizeof digits) n = sizeof digits - 1;
    std::memcpy(digits, out + (negative ? 1 : 0), n);
    digits[n] = '\0';
    char whole[400], fraction[32];
    round_decimal(digits, places, whole, sizeof whole, fraction);
    const int written = std::snprintf(out, out_size, "%s%s.%s", negative ? "-" : "", whole, fraction);
    if (written < 0) return 0;
    return (size_t)written < out_size ? (size_t)written : out_size - 1;
}

size_t format_number(const char *value, size_t n, NumberFormatClass cls, bool date1904, char *out,
                     size_t out_size) {
    while (n > 0 && value[0] == ' ') value++, n--;
    while (n > 0 && value[n - 1] == ' ') n--;
    if (n == 0) {
        out[0] = '\0';
        return 0;
    }
    if (n >= 64) return put_text(out, out_size, value, n);
    char text[64];
    std::memcpy(text, value, n);
    text[n] = '\0';

    // Plain number text: a digit, '-' or '.' first, then digits and at most
    // one '.'. Significant digits count from the first non-zero digit.
    bool plain = (text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '.';
    bool has_point = text[0] == '.';
    bool has_digit = false;
    int significant = 0;
    bool leading = true;
    for (size_t i = 0; i < n; i++) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            has_digit = true;
            if (c != '0') leading = false;
            if (!leading) significant++;
        } else if (i > 0 && c == '.' && !has_point) {
            has_point = true;
        } else if (i > 0) {
            plain = false;
        }
    }

    // strtod takes all of a plain text with a digit and gives a finite
    // value (it is shorter than 64 bytes), so such a text is only parsed
    // when a rule below needs its value; from_chars gives the same double.
    double v = 0;
    bool have_value = false;
    if (!plain || !has_digit) {
        char *end = nullptr;
        v = std::strtod(text, &end);
        if (end != text + n || !std::isfinite(v)) return put_text(out, out_size, text, n);
        have_value = true;
    }
    auto number = [&]() {
        if (!have_value) {
            if (!has_point && n <= 16) {
                // A whole number below 10^16 is exact in a double.
                int64_t whole = 0;
                for (size_t i = text[0] == '-' ? 1 : 0; i < n; i++) whole = whole * 10 + (text[i] - '0');
                v = text[0] == '-' ? -(double)whole : (double)whole;
            } else {
                std::from_chars(text, text + n, v);
            }
            have_value = true;
        }
        return v;
    };

    uint8_t kind = nf_kind(cls);
    if ((kind == nf_date || kind == nf_time) && number() >= 0 && v <= 2958465) {
        long S = (long)std::floor(v * 86400 + 0.5);
        long D = S / 86400;
        long s = S - D * 86400;
        if (kind == nf_time) {
            return (size_t)std::snprintf(out, out_size, "%02ld:%02ld:%02ld", S / 3600, (s / 60) % 60, s % 60);
        }
        bool is_date = true;
        int64_t year = 1900;
        unsigned month = 2, day = 29;
        if (date1904) {
            civil_from_days(D - 24107, &year, &month, &day);
        } else if (D < 1) {
            is_date = false;
        } else if (D != 60) {
            civil_from_days(D - 25569 + (D < 60 ? 1 : 0), &year, &month, &day);
        }
        if (is_date) return put_date(out, out_size, year, month, day, s);
    }

    // Plain number text: as written, without trailing zeros after the point.
    size_t len;
    if (plain && !(has_point && significant > 15)) {
        len = put_text(out, out_size, text, n);
        if (has_point) {
            while (len > 0 && out[len - 1] == '0') len--;
            if (len > 0 && out[len - 1] == '.') len--;
            out[len] = '\0';
        }
    } else {
        len = plain_g15(number(), out, out_size);
    }

    uint8_t parameter = nf_parameter(cls);
    if (kind == nf_fixed && parameter >= 1) {
        bool numeric = true;
        const char *point = nullptr;
        for (size_t i = 0; i < len; i++) {
            char c = out[i];
            if (c == '.') {
                if (!point) point = out + i;
            } else if (!((c >= '0' && c <= '9') || c == '-')) {
                numeric = false;
            }
        }
        if (numeric) {
            size_t decimals = point ? len - (size_t)(point - out) - 1 : 0;
            if (decimals <= parameter) {
                if (len + parameter + 2 <= 399 && len + parameter + 2 <= out_size) {
                    if (!point) out[len++] = '.';
                    while (decimals < parameter) out[len++] = '0', decimals++;
                    out[len] = '\0';
                }
            } else {
                // Rounded at the format's decimals from the decimal text
                // (at most 15 significant digits, as a spreadsheet shows
                // and exports the value), half away from zero: 12.495
                // stored as 12.494999999999999 shows as 12.50.
                len = round_fixed(out, len, parameter, out_size);
            }
        }
    } else if (kind == nf_zero_padded && parameter >= 1 && len < parameter) {
        bool digits = len > 0;
        for (size_t i = 0; i < len; i++) digits = digits && out[i] >= '0' && out[i] <= '9';
        if (digits && parameter < out_size) {
            size_t pad = parameter - len;
            std::memmove(out + pad, out, len + 1);
            std::memset(out, '0', pad);
            len = parameter;
        }
    }
    return len;
}


// ---- numbers as their format shows them ----

namespace {

struct CodeSection {
    const char *begin, *end;
};

// Pointer past the token starting at p: a quoted text, an escaped or
// padded character, a bracketed part, or one byte.
const char *skip_token(const char *p, const char *end) {
    if (*p == '"') {
        p++;
        while (p < end && *p != '"') p++;
        return p < end ? p + 1 : end;
    }
    if (*p == '\\' || *p == '_' || *p == '*') {
        p++;
        if (p < end) {
            p++;
            while (p < end && ((unsigned char)*p & 0xC0) == 0x80) p++;  // the rest of a UTF-8 character
        }
        return p;
    }
    if (*p == '[') {
        const char *close = static_cast<const char *>(std::memchr(p, ']', (size_t)(end - p)));
        return close ? close + 1 : end;
    }
    return p + 1;
}

int split_sections(const char *code, CodeSection out[4]) {
    const char *end = code + std::strlen(code);
    int n = 0;
    const char *start = code;
    for (const char *p = code; p < end;) {
        if (*p == ';') {
            if (n < 4) out[n++] = CodeSection{start, p};
            start = ++p;
            continue;
        }
        p = skip_token(p, end);
    }
    if (n < 4) out[n++] = CodeSection{start, end};
    return n;
}

bool starts_folded(const char *p, const char *end, const char *word) {
    size_t n = std::strlen(word);
    if ((size_t)(end - p) < n) return false;
    return ascii_equal_folded_n(p, word, n);
}

struct Layout {
    bool general = false;
    int int_zeros = 0, int_places = 0;
    bool grouping = false;
    int scale = 0, percent = 0;
    char frac[32] = "";  // the placeholders after the point: 0, # or ?
    int frac_places = 0;
    bool point = false;
};

// Reads the placeholders of a section; false for what is not shown here.
bool read_layout(const char *b, const char *e, Layout *l) {
    bool in_int = false, int_done = false, after_point = false;
    int pending_commas = 0;
    for (const char *p = b; p < e;) {
        char c = *p;
        if (c == '"' || c == '\\' || c == '_' || c == '*') {
            if (in_int) int_done = true;
            p = skip_token(p, e);
            continue;
        }
        if (c == '[') {
            // A condition ("[>100]") picks sections by value: not shown here.
            if (p + 1 < e && (p[1] == '<' || p[1] == '>' || p[1] == '=')) return false;
            p = skip_token(p, e);
            continue;
        }
        if (starts_folded(p, e, "general")) {
            l->general = true;
            p += 7;
            continue;
        }
        if (c == '0' || c == '#' || c == '?') {
            if (after_point) {
                if (l->frac_places >= 30) return false;
                l->frac[l->frac_places++] = c;
            } else {
                if (int_done || pending_commas) {
                    if (int_done) return false;  // digits split by text
                    l->grouping = true;
                    pending_commas = 0;
                }
                in_int = true;
                l->int_places++;
                if (c == '0') l->int_zeros++;
            }
        } else if (c == ',') {
            if (!after_point && in_int) pending_commas++;
        } else if (c == '.') {
            if (after_point) return false;
            after_point = true;
            l->point = true;
            l->scale += pending_commas;
            pending_commas = 0;
            if (in_int) int_done = true;
        } else if (c == '%') {
            l->percent++;
        } else if (c == '/' || c == '@') {
            return false;
        } else if (c == 'E' || c == 'e') {
            if (p + 1 < e && (p[1] == '+' || p[1] == '-')) return false;
            if (c == 'e') return false;  // a year
        } else if (std::strchr("dDmMyYhHsS", c)) {
            return false;  // a date or a time
        } else if (in_int && !after_point) {
            int_done = true;
        }
        p++;
    }
    l->scale += pending_commas;
    l->frac[l->frac_places] = '\0';
    return true;
}

struct Out {
    char *buffer;
    size_t size, length = 0;
    void put(const char *s, size_t n) {
        if (length + n >= size) n = length + 1 < size ? size - 1 - length : 0;
        std::memcpy(buffer + length, s, n);
        length += n;
        buffer[length] = '\0';
    }
    void put(const char *s) { put(s, std::strlen(s)); }
};

}  // namespace

long format_number_as_shown(const char *value, size_t n, const char *code, bool decimal_comma, char *out,
                            size_t out_size) {
    if (!code || out_size == 0) return -1;
    while (n > 0 && value[0] == ' ') value++, n--;
    while (n > 0 && value[n - 1] == ' ') n--;
    if (n == 0 || n >= 64) return -1;
    char text[64];
    std::memcpy(text, value, n);
    text[n] = '\0';
    char *stop = nullptr;
    double v = std::strtod(text, &stop);
    if (stop != text + n || !std::isfinite(v)) return -1;

    CodeSection sections[4];
    int count = split_sections(code, sections);
    CodeSection s = sections[0];
    bool minus = false;
    if (v < 0 && count >= 2) {
        s = sections[1];
        v = -v;
    } else if (v < 0) {
        minus = true;
        v = -v;
    } else if (v == 0 && count >= 3) {
        s = sections[2];
    }
    Layout l;
    if (!read_layout(s.begin, s.end, &l)) return -1;
    for (int i = 0; i < l.percent; i++) v *= 100;
    for (int i = 0; i < l.scale; i++) v /= 1000;

    char plain[400];
    plain_g15(v, plain, sizeof plain);
    char whole[400], fraction[32];
    round_decimal(plain, l.frac_places, whole, sizeof whole, fraction);
    // Optional decimals: trailing zeros under # go, under ? become spaces.
    for (int i = l.frac_places - 1; i >= 0 && fraction[i] == '0'; i--) {
        if (l.frac[i] == '0') break;
        fraction[i] = l.frac[i] == '?' ? ' ' : '\0';
    }
    if (std::strcmp(whole, "0") == 0 && l.int_zeros == 0 && l.int_places > 0) whole[0] = '\0';
    const char mark = decimal_comma ? ',' : '.';
    const char group = decimal_comma ? '.' : ',';
    // Zeros up to the format's integer zeros, then the grouping.
    char raw[480];
    size_t r = 0, len = std::strlen(whole);
    for (int i = l.int_zeros - (int)len; i > 0 && r < 64; i--) raw[r++] = '0';
    std::memcpy(raw + r, whole, len);
    r += len;
    char grouped[640];
    size_t k = 0;
    for (size_t i = 0; i < r; i++) {
        if (l.grouping && i > 0 && (r - i) % 3 == 0) grouped[k++] = group;
        grouped[k++] = raw[i];
    }
    grouped[k] = '\0';

    Out o{out, out_size};
    out[0] = '\0';
    if (minus) o.put("-");
    bool int_written = false;
    const char *e = s.end;
    for (const char *p = s.begin; p < e;) {
        char c = *p;
        const char *next = skip_token(p, e);
        if (c == '"') {
            const char *close = next > p + 1 && next[-1] == '"' ? next - 1 : next;
            o.put(p + 1, (size_t)(close - p - 1));
        } else if (c == '\\') {
            o.put(p + 1, (size_t)(next - p - 1));
        } else if (c == '_') {
            o.put(" ");
        } else if (c == '*') {
            // fill to the column width: nothing in text
        } else if (c == '[') {
            if (p + 1 < e && p[1] == '$') {
                const char *sym = p + 2;
                const char *stop_at = sym;
                while (stop_at < next - 1 && *stop_at != '-') stop_at++;
                o.put(sym, (size_t)(stop_at - sym));
            }
        } else if (starts_folded(p, e, "general")) {
            char g[400];
            size_t len = format_number(plain, std::strlen(plain), nf_class(nf_general), false, g, sizeof g);
            if (decimal_comma)
                for (size_t i = 0; i < len; i++)
                    if (g[i] == '.') g[i] = ',';
            o.put(g, len);
            next = p + 7;
        } else if (c == '0' || c == '#' || c == '?' || c == ',') {
            if (!int_written && c != ',') {
                o.put(grouped);
                int_written = true;
            }
        } else if (c == '.') {
            if (!int_written) {
                o.put(grouped);
                int_written = true;
            }
            o.put(&mark, 1);
            o.put(fraction);
            // The fraction's placeholders follow; they are written already.
            const char *q = next;
            while (q < e && (*q == '0' || *q == '#' || *q == '?')) q++;
            next = q;
        } else {
            o.put(p, (size_t)(next - p));
        }
        p = next;
    }
    return (long)o.length;
}

// ---- placing values ----

static int fail(SheetState *st, uint32_t id) {
    message_sink_say(st->sink, id);
    return -1;
}

static char *dup_text(const char *text, size_t n) {
    char *copy = static_cast<char *>(std::malloc(n + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

static void fix_width(SheetState *st) {
    int32_t width = 0;
    for (int32_t c = 0; c < sheet_max_columns; c++) {
        if (st->header[c]) width = c + 1;
    }
    st->width = width;
    st->width_fixed = true;
}

// The grid's first allocation: room for the data rows the sheet's
// <dimension> promises (a hint only: a sheet may say less or more than it
// holds, and the grid still grows by doubling), at least 1024 entries and
// never more than the cell limit. One allocation instead of a chain of
// copies; pages the sheet never fills are never touched.
static size_t first_grid_capacity(const SheetState *st) {
    const int64_t rows = (int64_t)st->dimension_rows - 1 - st->header_row;
    const int64_t cells = rows > 0 ? std::min<int64_t>(rows * st->width, sheet_max_cells) : 0;
    return std::max<size_t>(1024, (size_t)cells);
}

static int place_value(SheetState *st, const char *value, size_t n) {
    st->text_total += n;
    if (st->text_total > sheet_max_text) {
        message_sink_say(st->sink, msg_xlsx_sheet_text, 256);
        return -1;
    }
    int32_t row = st->cell_row, column = st->cell_column;
    if (st->probe_rows > 0) {
        if (row >= st->probe_rows || column >= sheet_max_columns) return 0;
        if (!st->probe) {
            st->probe = static_cast<char **>(
                std::calloc((size_t)st->probe_rows * sheet_max_columns, sizeof(char *)));
            if (!st->probe) return fail(st, msg_out_of_memory);
        }
        char **slot = &st->probe[(size_t)row * sheet_max_columns + (size_t)column];
        std::free(*slot);
        *slot = dup_text(value, n);
        if (!*slot) return fail(st, msg_out_of_memory);
        if (column >= st->probe_width) st->probe_width = column + 1;
        return 0;
    }
    if (!st->header_found) {
        // Title rows above a chosen header row are passed over.
        if (st->wanted_header_row >= 0 && row < st->wanted_header_row) return 0;
        if (st->wanted_header_row >= 0 && row > st->wanted_header_row) {
            message_sink_set(st->sink, "row %d is empty, so it holds no column names (--header-row)",
                             st->wanted_header_row + 1);
            return -1;
        }
        st->header_found = true;
        st->header_row = row;
    }
    if (!st->width_fixed) {
        if (row == st->header_row) {
            if (column >= sheet_max_columns) {
                message_sink_say(st->sink, msg_xlsx_columns, (int)sheet_max_columns);
                return -1;
            }
            char *copy = dup_text(value, n);
            if (!copy) return fail(st, msg_out_of_memory);
            std::free(st->header[column]);
            st->header[column] = copy;
            return 0;
        }
        if (row < st->header_row) return fail(st, msg_xlsx_row_order);
        fix_width(st);
    }
    if (column >= st->width) return 0;
    int64_t k = (int64_t)row - st->header_row;
    if (k <= 0) return fail(st, msg_xlsx_row_order);
    if (k > sheet_max_rows) {
        message_sink_say(st->sink, msg_xlsx_rows, (int)sheet_max_rows);
        return -1;
    }
    if (k > st->data_rows) {
        int64_t cells = k * st->width;
        if (cells > sheet_max_cells) {
            message_sink_say(st->sink, msg_xlsx_cells, (int)sheet_max_cells);
            return -1;
        }
        if ((size_t)cells > st->grid_capacity) {
            size_t capacity = st->grid_capacity ? st->grid_capacity : first_grid_capacity(st);
            while (capacity < (size_t)cells) capacity *= 2;
            char **grown = static_cast<char **>(std::realloc(st->grid, capacity * sizeof(char *)));
            if (!grown) return fail(st, msg_out_of_memory);
            st->grid = grown;
            st->grid_capacity = capacity;
        }
        size_t used = (size_t)st->data_rows * (size_t)st->width;
        std::memset(static_cast<void *>(st->grid + used), 0, ((size_t)cells - used) * sizeof(char *));
        st->data_rows = (int32_t)k;
    }
    char *copy = table_text_copy(&st->text, value, n);
    if (!copy) return fail(st, msg_out_of_memory);
    char **slot = &st->grid[(size_t)(k - 1) * (size_t)st->width + (size_t)column];
    // A cell given twice keeps its last value; the first stays unused in the blocks.
    if (!*slot) st->grid_filled++;
    *slot = copy;
    return 0;
}

static int close_cell(SheetState *st) {
    st->inside_c = false;
    if (st->width_fixed && st->cell_column >= st->width) return 0;
    uint8_t kind = st->cell_kind;
    char name[24];
    if (!st->has_formula) {
        bool inline_text = kind == cell_inline && st->cell_length > 0;
        if (!st->has_value && !inline_text) return 0;
    } else {
        // A numeric formula whose value element is empty (<v/>, <v></v>) was
        // never computed: loading it as an empty cell would print a label
        // without its price. An empty text result (t="str") is real.
        bool numeric = kind == cell_numeric;
        if (!st->has_value || (numeric && st->cell_length == 0)) {
            cell_name(name, sizeof name, st->cell_row, st->cell_column);
            message_sink_say(st->sink, msg_xlsx_formula, name);
            return -1;
        }
    }
    const char *text = st->cell_text ? st->cell_text : "";
    size_t length = st->cell_length;
    const char *value = text;
    size_t n = length;
    char number[512];
    switch (kind) {
    case cell_boolean: {
        bool no = (length == 1 && text[0] == '0') || (length == 5 && std::memcmp(text, "false", 5) == 0);
        value = no ? "FALSE" : "TRUE";
        n = no ? 5 : 4;
        break;
    }
    case cell_date_text:
        if (n > 479) n = 479;
        if (n >= 19 && std::memcmp(text + 10, "T00:00:00", 9) == 0) n = 10;
        break;
    case cell_error:
        cell_name(name, sizeof name, st->cell_row, st->cell_column);
        message_sink_say(st->sink, msg_xlsx_cell_error, name, text);
        return -1;
    case cell_shared: {
        bool digits = false;
        uint32_t index = parse_unsigned(text, &digits);
        if (!digits || index >= st->workbook->string_count) {
            cell_name(name, sizeof name, st->cell_row, st->cell_column);
            message_sink_say(st->sink, msg_xlsx_missing_string, name);
            return -1;
        }
        value = workbook_string(st->workbook, index);
        n = std::strlen(value);
        break;
    }
    case cell_string:
    case cell_inline:
        break;  // the text unchanged
    default:
        while (n > 0 && value[0] == ' ') value++, n--;
        while (n > 0 && value[n - 1] == ' ') n--;
        if (n < 64) {
            NumberFormatClass cls = workbook_style_class(st->workbook, st->cell_style);
            uint8_t kind = nf_kind(cls);
            bool number_kind = kind != nf_date && kind != nf_time;
            long shown = -1;
            if (st->as_shown && number_kind) {
                const char *code = workbook_style_code(st->workbook, st->cell_style);
                if (code) shown = format_number_as_shown(value, n, code, st->decimal_comma, number, sizeof number);
            }
            if (shown >= 0) {
                n = (size_t)shown;
            } else {
                n = format_number(value, n, cls, st->workbook->date1904, number, sizeof number);
                // A number written with a decimal comma; a value that is no
                // number stays as it is.
                if (st->decimal_comma && number_kind && n > 0 &&
                    std::strspn(number, "0123456789-.") == n) {
                    char *point = std::strchr(number, '.');
                    if (point) *point = ',';
                }
            }
            value = number;
        }
        break;
    }
    if (n == 0) return 0;
    return place_value(st, value, n);
}

// ---- handlers ----

static int64_t parse_signed(const char *text) {
    const char *p = text;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v < 100000000000LL) v = v * 10 + (*p - '0');
        p++;
    }
    return negative ? -v : v;
}

static int append_text(SheetState *st, const char *bytes, size_t length) {
    if (length >= sheet_max_cell_text - st->cell_length) return fail(st, msg_xlsx_cell_text);
    size_t need = st->cell_length + length + 1;
    if (need > st->cell_capacity) {
        size_t capacity = st->cell_capacity ? st->cell_capacity : 256;
        while (capacity < need) capacity *= 2;
        char *grown = static_cast<char *>(std::realloc(st->cell_text, capacity));
        if (!grown) return fail(st, msg_out_of_memory);
        st->cell_text = grown;
        st->cell_capacity = capacity;
    }
    std::memcpy(st->cell_text + st->cell_length, bytes, length);
    st->cell_length += length;
    st->cell_text[st->cell_length] = '\0';
    return 0;
}

static uint8_t cell_kind_of(const char *type, size_t length) {
    switch (length) {
    case 1:
        switch (type[0]) {
        case 'n': return cell_numeric;
        case 'b': return cell_boolean;
        case 'd': return cell_date_text;
        case 'e': return cell_error;
        case 's': return cell_shared;
        }
        break;
    case 3:
        if (std::memcmp(type, "str", 3) == 0) return cell_string;
        break;
    case 9:
        if (std::memcmp(type, "inlineStr", 9) == 0) return cell_inline;
        break;
    }
    return cell_other;
}

static int open_cell(SheetState *st, const XmlAttribute *attrs, int count) {
    st->inside_c = true;
    // The first r, t and s attributes, in one pass.
    const char *ref = nullptr, *type = nullptr, *style = nullptr;
    for (int i = 0; i < count; i++) {
        const char *a = attrs[i].name;
        if (a[0] == '\0' || a[1] != '\0') continue;
        if (a[0] == 'r') {
            if (!ref) ref = attrs[i].value;
        } else if (a[0] == 't') {
            if (!type) type = attrs[i].value;
        } else if (a[0] == 's') {
            if (!style) style = attrs[i].value;
        }
    }
    if (ref) {
        if (!parse_cell_reference(ref, &st->cell_row, &st->cell_column)) return fail(st, msg_xlsx_cell_address);
    } else {
        if (st->current_row < 0) return fail(st, msg_xlsx_cell_no_row);
        st->cell_row = st->current_row;
        st->cell_column = st->next_column;
    }
    st->next_column = st->cell_column + 1;
    if (!type) type = "n";
    size_t type_length = 0;
    while (type_length < sizeof st->cell_type - 1 && type[type_length] != '\0') {
        st->cell_type[type_length] = type[type_length];
        type_length++;
    }
    st->cell_type[type_length] = '\0';
    st->cell_kind = cell_kind_of(st->cell_type, type_length);
    st->cell_style = style ? parse_signed(style) : 0;
    st->has_value = st->has_formula = false;
    st->inside_v = st->inside_f = st->inside_is = st->inside_t = st->inside_rph = false;
    st->cell_length = 0;
    if (st->cell_text) st->cell_text[0] = '\0';
    return 0;
}

static int add_merge(SheetState *st, const XmlAttribute *attrs, int count) {
    const char *ref = xml_attribute(attrs, count, "ref");
    MergedRange range;
    const char *rest = ref ? parse_cell_reference(ref, &range.first_row, &range.first_column) : nullptr;
    if (!rest) return fail(st, msg_xlsx_bad_merge);
    range.last_row = range.first_row;
    range.last_column = range.first_column;
    if (*rest == ':' && !parse_cell_reference(rest + 1, &range.last_row, &range.last_column))
        return fail(st, msg_xlsx_bad_merge);
    if (st->merge_count >= sheet_max_merges) return fail(st, msg_xlsx_merges);
    if (st->merge_count == st->merge_capacity) {
        size_t capacity = st->merge_capacity ? st->merge_capacity * 2 : 16;
        void *grown = std::realloc(st->merges, capacity * sizeof(MergedRange));
        if (!grown) return fail(st, msg_out_of_memory);
        st->merges = static_cast<MergedRange *>(grown);
        st->merge_capacity = capacity;
    }
    st->merges[st->merge_count++] = range;
    return 0;
}

static int note_hidden_row(SheetState *st, int32_t row) {
    if (st->hidden_count > 0 && st->hidden_rows[st->hidden_count - 1] >= row) return 0;  // rows out of order
    if (st->hidden_count == (size_t)sheet_max_rows + 1) return 0;
    if (st->hidden_count == st->hidden_capacity) {
        size_t capacity = st->hidden_capacity ? st->hidden_capacity * 2 : 64;
        void *grown = std::realloc(st->hidden_rows, capacity * sizeof(int32_t));
        if (!grown) return fail(st, msg_out_of_memory);
        st->hidden_rows = static_cast<int32_t *>(grown);
        st->hidden_capacity = capacity;
    }
    st->hidden_rows[st->hidden_count++] = row;
    return 0;
}

static int sheet_start(void *user, const char *name, const XmlAttribute *attrs, int count) {
    SheetState *st = static_cast<SheetState *>(user);
    if (st->inside_c) {
        switch (name[0]) {
        case 'v':
            if (name[1] == '\0') {
                st->inside_v = st->has_value = true;
                return 0;
            }
            break;
        case 'f':
            if (name[1] == '\0') {
                st->inside_f = st->has_formula = true;
                return 0;
            }
            break;
        case 'i':
            if (name[1] == 's' && name[2] == '\0') {
                st->inside_is = true;
                return 0;
            }
            break;
        case 't':
            if (st->inside_is && name[1] == '\0') {
                st->inside_t = true;
                return 0;
            }
            break;
        case 'r':
            if (st->inside_is && std::strcmp(name, "rPh") == 0) {
                st->inside_rph = true;
                return 0;
            }
            break;
        }
    }
    if (st->inside_sheet_data) {
        if (name[0] == 'c' && name[1] == '\0') return open_cell(st, attrs, count);
        if (name[0] == 'r' && name[1] == 'o' && name[2] == 'w' && name[3] == '\0') {
            const char *r = nullptr;
            for (int i = 0; i < count && !r; i++) {
                if (attrs[i].name[0] == 'r' && attrs[i].name[1] == '\0') r = attrs[i].value;
            }
            int64_t row = r ? parse_signed(r) - 1 : (int64_t)st->current_row + 1;
            if (row < 0 || row > 1048575) return fail(st, msg_xlsx_row_number);
            st->current_row = (int32_t)row;
            st->next_column = 0;
            if (st->probe_rows > 0 && row >= st->probe_rows) {
                st->probe_stopped = true;
                return -1;
            }
            const char *hidden = xml_attribute(attrs, count, "hidden");
            if (hidden && (std::strcmp(hidden, "1") == 0 || std::strcmp(hidden, "true") == 0))
                return note_hidden_row(st, (int32_t)row);
        }
        return 0;
    }
    if (std::strcmp(name, "sheetData") == 0) {
        st->inside_sheet_data = true;
    } else if (std::strcmp(name, "dimension") == 0) {
        // "A1:E100001" or a single "A1": the last row sizes the grid.
        const char *ref = xml_attribute(attrs, count, "ref");
        int32_t row = 0, column = 0;
        const char *rest = ref ? parse_cell_reference(ref, &row, &column) : nullptr;
        if (rest && *rest == ':') rest = parse_cell_reference(rest + 1, &row, &column);
        if (rest) st->dimension_rows = row + 1;
    } else if (std::strcmp(name, "mergeCell") == 0) {
        return add_merge(st, attrs, count);
    }
    return 0;
}

static int sheet_end(void *user, const char *name) {
    SheetState *st = static_cast<SheetState *>(user);
    if (st->inside_c) {
        bool one = name[0] != '\0' && name[1] == '\0';
        if (one && name[0] == 'v') st->inside_v = false;
        else if (one && name[0] == 'c') return close_cell(st);
        else if (one && name[0] == 'f') st->inside_f = false;
        else if (std::strcmp(name, "is") == 0) st->inside_is = false;
        else if (one && name[0] == 't') st->inside_t = false;
        else if (std::strcmp(name, "rPh") == 0) st->inside_rph = false;
    }
    if (name[0] == 's' && std::strcmp(name, "sheetData") == 0) st->inside_sheet_data = false;
    return 0;
}

static int sheet_text(void *user, char *bytes, size_t length) {
    SheetState *st = static_cast<SheetState *>(user);
    if (!st->inside_c || st->inside_f) return 0;
    if (st->inside_v) return append_text(st, bytes, length);
    if (st->inside_t && !st->inside_rph) return append_text(st, bytes, decode_x_escapes(bytes, length));
    return 0;
}

const XmlHandlers sheet_handlers = {sheet_start, sheet_end, sheet_text};

// ---- the table ----

// The hidden rows among the table's data rows: counted when they hold a
// value, and left out when asked.
static void apply_hidden_rows(SheetState *st, Table *table) {
    const size_t columns = (size_t)table->columns;
    int32_t kept = 0;
    size_t h = 0;
    for (int32_t r = 0; r < table->rows; r++) {
        const int32_t sheet_row = st->header_row + 1 + r;
        while (h < st->hidden_count && st->hidden_rows[h] < sheet_row) h++;
        bool hidden = h < st->hidden_count && st->hidden_rows[h] == sheet_row && !lbl_table_row_blank(table, r);
        if (hidden) {
            st->hidden_data_rows++;
            if (st->skip_hidden) {
                st->hidden_skipped++;
                for (size_t c = 0; c < columns; c++) table_free_text(table, table->cells[(size_t)r * columns + c]);
                continue;
            }
        }
        if (kept != r) {
            std::memmove(table->cells + (size_t)kept * columns, table->cells + (size_t)r * columns,
                         columns * sizeof(char *));
            // A kept row is still named by its own sheet row.
            if (table->source_rows) table->source_rows[kept] = table->source_rows[r];
        }
        kept++;
    }
    table->rows = kept;
    if (kept == 0 && table->cells) {
        std::free(table->cells);
        table->cells = nullptr;
    }
}

Status finish_sheet(SheetState *st, Table *table) {
    if (st->probe_rows > 0) return st_ok;
    if (!st->header_found && st->wanted_header_row >= 0) {
        message_sink_set(st->sink, "row %d is empty, so it holds no column names (--header-row)",
                         st->wanted_header_row + 1);
        return st_format;
    }
    if (!st->header_found) {
        message_sink_say(st->sink, msg_no_rows);
        return st_format;
    }
    if (!st->width_fixed) fix_width(st);
    int64_t last_data_row = (int64_t)st->header_row + st->data_rows;
    for (size_t i = 0; i < st->merge_count; i++) {
        const MergedRange &m = st->merges[i];
        if (m.last_row < st->header_row || m.first_row > last_data_row || m.first_column >= st->width) continue;
        char first[24], last[24];
        cell_name(first, sizeof first, m.first_row, m.first_column);
        if (m.first_row == m.last_row && m.first_column == m.last_column) {
            message_sink_say(st->sink, msg_xlsx_merged_cell, first);
        } else {
            cell_name(last, sizeof last, m.last_row, m.last_column);
            message_sink_say(st->sink, msg_xlsx_merged_cells, first, last);
        }
        return st_format;
    }
    // The grid already is a row-major array of rows x width owned strings:
    // it becomes the table's cell array as it stands.
    Status status = table_init(table, st->width, 0);
    if (status != st_ok) return out_of_memory;
    for (int32_t c = 0; c < st->width; c++) {
        table->header[c] = st->header[c];
        st->header[c] = nullptr;
    }
    table_take_text(table, &st->text);
    bool full = st->grid_filled == (size_t)st->data_rows * (size_t)st->width;
    if (st->data_rows > 0) {
        // Data row k (from 0) is the sheet row k + 1 below the header.
        table->source_rows = static_cast<int32_t *>(std::malloc((size_t)st->data_rows * sizeof(int32_t)));
        if (!table->source_rows) {
            lbl_table_free(table);
            return out_of_memory;
        }
        for (int32_t k = 0; k < st->data_rows; k++) table->source_rows[k] = st->header_row + 2 + k;
        table->source_kind = table_source_sheet;
        table->cells = st->grid;
        table->rows = st->data_rows;
        st->grid = nullptr;
        st->grid_capacity = 0;
        st->grid_filled = 0;
        st->data_rows = 0;
    }
    // Only a grid with empty entries needs the pass that fills them.
    bool header_full = true;
    for (int32_t c = 0; c < table->columns; c++) header_full = header_full && table->header[c];
    if ((!full || !header_full) && table_fill_empty(table) != st_ok) return out_of_memory;
    if (st->hidden_count > 0) apply_hidden_rows(st, table);
    return st_ok;
}
