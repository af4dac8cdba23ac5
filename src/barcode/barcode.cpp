// Code 128 (sets B and C), EAN-13 and UPC-A into module rows by hand; QR
// Code, DataMatrix, EAN-8, UPC-E and ITF-14 through libzint, whose module
// matrix is copied into the same pattern with the quiet zones around it.
#include "barcode/barcode.h"

#include <zint.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "barcode/barcode_internal.h"

namespace {

// Code 128 values this encoder emits besides data.
constexpr int32_t c128_code_c = 99;
constexpr int32_t c128_code_b = 100;
constexpr int32_t c128_start_b = 104;
constexpr int32_t c128_start_c = 105;

// Values in a sequence, start included, before the check value; one more is
// a refusal.
constexpr int32_t c128_max_values = code128_max_symbols - 1;

constexpr int32_t c128_quiet = 10;
constexpr int32_t c128_stop_modules = 13;

// Largest sequence (start included) whose pattern fits the module array:
// quiet + 11 per value (check included) + stop + quiet.
constexpr int32_t c128_fit_values =
    (barcode_max_modules - 2 * c128_quiet - c128_stop_modules) / 11 - 1;
static_assert(2 * c128_quiet + 11 * (c128_fit_values + 1) + c128_stop_modules <= barcode_max_modules);
static_assert(2 * c128_quiet + 11 * (c128_fit_values + 2) + c128_stop_modules > barcode_max_modules);

// Element widths of values 0..105: bar, space, bar, space, bar, space.
constexpr char c128_widths[106][7] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232",
};
constexpr char c128_stop[] = "2331112";

constexpr bool c128_table_sound() {
    for (const auto &w : c128_widths) {
        int sum = 0;
        for (int i = 0; i < 6; i++) sum += w[i] - '0';
        if (sum != 11) return false;
    }
    return true;
}
static_assert(c128_table_sound(), "every Code 128 value is 11 modules wide");

// EAN/UPC digit patterns, first module at the left, bar = 1.
constexpr char ean_set_a[10][8] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr char ean_set_b[10][8] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                   "0111001", "0000101", "0010001", "0001001", "0010111"};
constexpr char ean_set_c[10][8] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                   "1001110", "1010000", "1000100", "1001000", "1110100"};
// Number sets of the six left digits by the first digit: bit 5 belongs to
// the first left digit; a set bit means set B.
constexpr uint8_t ean_first_digit_sets[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

constexpr int32_t ean_module_count = 113;

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Length of a NUL-terminated value, kept in int range for the messages.
int value_length(const char *value) {
    size_t n = strlen(value);
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// Writes a run of `width` equal modules.
int32_t put_run(uint8_t *modules, int32_t at, int width, uint8_t bit) {
    for (int i = 0; i < width; i++) modules[at + i] = bit;
    return at + width;
}

int32_t put_c128_value(uint8_t *modules, int32_t at, const char *widths) {
    for (int i = 0; widths[i]; i++) at = put_run(modules, at, widths[i] - '0', (i % 2 == 0) ? 1 : 0);
    return at;
}

int32_t put_bits(uint8_t *modules, int32_t at, const char *bits) {
    for (int i = 0; bits[i]; i++) modules[at++] = bits[i] == '1' ? 1 : 0;
    return at;
}

void set_text(BarcodePattern *out, const char *value, size_t n) {
    size_t keep = n < sizeof out->text - 1 ? n : sizeof out->text - 1;
    memcpy(out->text, value, keep);
    out->text[keep] = '\0';
    out->text_length = static_cast<int32_t>(keep);
}

Status encode_code128(const char *value, BarcodePattern *out) {
    int32_t values[code128_max_symbols];
    int32_t count = 0;
    Status st = code128_symbols(value, values, &count);
    if (st != st_ok) return st;
    // Refused before anything is written: the pattern would pass the array.
    if (count > c128_fit_values) return st_range;

    int32_t check = values[0];
    for (int32_t i = 1; i < count; i++) check = (check + i * values[i]) % 103;

    int32_t at = c128_quiet;
    for (int32_t i = 0; i < count; i++) at = put_c128_value(out->modules, at, c128_widths[values[i]]);
    at = put_c128_value(out->modules, at, c128_widths[check]);
    at = put_c128_value(out->modules, at, c128_stop);
    at += c128_quiet;

    out->module_count = at;
    out->quiet_left = c128_quiet;
    out->guard_count = 0;
    set_text(out, value, strlen(value));
    return st_ok;
}

// Full length of the symbology's digit string (check digit included).
int32_t ean_full_length(Symbology symbology) { return symbology == sym_ean13 ? 13 : 12; }

Status encode_ean(Symbology symbology, const char *value, BarcodePattern *out) {
    const int32_t full = ean_full_length(symbology);
    const size_t n = strlen(value);
    if (n != static_cast<size_t>(full) && n != static_cast<size_t>(full - 1)) return st_invalid;
    for (size_t i = 0; i < n; i++)
        if (!is_digit(static_cast<unsigned char>(value[i]))) return st_invalid;

    // EAN-13 digits; UPC-A is laid out as the EAN-13 value with a leading 0.
    char digits[14];
    size_t d = 0;
    if (symbology == sym_upca) digits[d++] = '0';
    memcpy(digits + d, value, full - 1);
    digits[d + full - 1] = '\0';
    int check = gs1_check_digit(digits + d);
    if (n == static_cast<size_t>(full) && value[full - 1] - '0' != check) return st_invalid;
    digits[d + full - 1] = static_cast<char>('0' + check);
    digits[13] = '\0';

    const int32_t q = symbology == sym_ean13 ? 11 : 9;
    uint8_t *m = out->modules;
    int32_t at = put_bits(m, q, "101");
    const uint8_t sets = ean_first_digit_sets[digits[0] - '0'];
    for (int j = 1; j <= 6; j++) {
        int digit = digits[j] - '0';
        at = put_bits(m, at, (sets >> (6 - j)) & 1 ? ean_set_b[digit] : ean_set_a[digit]);
    }
    at = put_bits(m, at, "01010");
    for (int j = 7; j <= 12; j++) at = put_bits(m, at, ean_set_c[digits[j] - '0']);
    put_bits(m, at, "101");

    out->module_count = ean_module_count;
    out->quiet_left = q;
    out->guard_count = 3;
    out->guards[0] = {q, q + 3};
    out->guards[1] = {q + 45, q + 50};
    out->guards[2] = {q + 92, q + 95};
    set_text(out, digits + d, full);
    return st_ok;
}

// Messages spell Code 128 with a space and QR code in words; the others by
// their catalogue name.
const char *symbology_name(Symbology symbology) {
    if (symbology == sym_code128) return "Code 128";
    if (symbology == sym_qr) return "QR code";
    return lbl_sym_name(symbology);
}

// ---------------------------------------------------------------------------
// The symbologies libzint draws

constexpr int32_t qr_quiet = 4;         // modules each side
constexpr int32_t datamatrix_quiet = 2; // twice the one module the symbology asks
constexpr int32_t ean8_quiet = 7;
constexpr int32_t upce_quiet_left = 9;
constexpr int32_t upce_quiet_right = 7;
constexpr int32_t itf14_quiet = 10;
constexpr int32_t itf14_bearer = 3;

// The digit symbologies: digits with the check digit, and where the guard
// bars are in the symbol (without its quiet zone).
struct DigitCode {
    Symbology symbology;
    int32_t full; // digits with the check digit
    int zint_type;
    int32_t quiet_left, quiet_right;
    int32_t guard_count;
    BarcodeGuard guards[3];
};
constexpr DigitCode digit_codes[] = {
    {sym_ean8, 8, BARCODE_EANX, ean8_quiet, ean8_quiet, 3, {{0, 3}, {31, 36}, {64, 67}}},
    {sym_upce, 8, BARCODE_UPCE, upce_quiet_left, upce_quiet_right, 2, {{0, 3}, {45, 51}, {0, 0}}},
    {sym_itf14, 14, BARCODE_ITF14, itf14_quiet, itf14_quiet, 0, {{0, 0}, {0, 0}, {0, 0}}},
};

const DigitCode *digit_code(Symbology symbology) {
    for (const DigitCode &d : digit_codes)
        if (d.symbology == symbology) return &d;
    return nullptr;
}

// One libzint symbol, released with the scope.
struct ZintSymbol {
    zint_symbol *s = ZBarcode_Create();
    ZintSymbol() = default;
    ZintSymbol(const ZintSymbol &) = delete;
    ZintSymbol &operator=(const ZintSymbol &) = delete;
    ~ZintSymbol() {
        if (s) ZBarcode_Delete(s);
    }
};

bool zint_dark(const zint_symbol *s, int row, int column) {
    return (s->encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

// Encodes n bytes with libzint: st_range for a value too long for the
// symbology's largest symbol, st_invalid for one it refuses otherwise.
constexpr int utf8_eci = 26;

Status zint_encode(zint_symbol *s, int type, const char *data, size_t n) {
    if (!s) return out_of_memory;
    if (n > 4096) return st_range;
    s->symbology = type;
    s->input_mode = DATA_MODE;
    // A reader takes the bytes of a symbol without an ECI as ISO 8859-1 (or
    // guesses); UTF-8 beyond ASCII says so.
    if (type == BARCODE_QRCODE || type == BARCODE_DATAMATRIX) {
        for (size_t i = 0; i < n; i++) {
            if (static_cast<unsigned char>(data[i]) >= 0x80) {
                s->eci = utf8_eci;
                break;
            }
        }
    }
    if (type == BARCODE_QRCODE) {
        s->option_1 = 2; // error correction M
    } else if (type == BARCODE_DATAMATRIX) {
        s->option_3 = DM_SQUARE;
    }
    const int err = ZBarcode_Encode(s, reinterpret_cast<const unsigned char *>(data), static_cast<int>(n));
    if (err == ZINT_ERROR_TOO_LONG) return st_range;
    if (err == ZINT_ERROR_MEMORY) return out_of_memory;
    if (err >= ZINT_ERROR) return st_invalid;
    return st_ok;
}

// A QR Code or DataMatrix symbol of the first n bytes of value.
Status encode_2d(Symbology symbology, const char *value, size_t n, BarcodePattern *out) {
    if (n == 0) return st_invalid;
    ZintSymbol z;
    const Status st = zint_encode(z.s, symbology == sym_qr ? BARCODE_QRCODE : BARCODE_DATAMATRIX, value, n);
    if (st != st_ok) return st;
    const int32_t q = symbology == sym_qr ? qr_quiet : datamatrix_quiet;
    const int32_t w = z.s->width + 2 * q, h = z.s->rows + 2 * q;
    if (w > barcode_max_matrix || h > barcode_max_matrix) return st_range;
    for (int r = 0; r < z.s->rows; r++)
        for (int c = 0; c < z.s->width; c++)
            out->matrix[(r + q) * w + c + q] = zint_dark(z.s, r, c) ? 1 : 0;
    out->module_count = w;
    out->rows = h;
    out->quiet_left = q;
    out->eci = z.s->eci;
    return st_ok;
}

// UPC-E, EAN-8 and ITF-14: the check digit the first full - 1 digits give.
int digit_code_check(const DigitCode &d, const char *value) {
    char first[16];
    if (d.symbology == sym_upce) {
        char expanded[12];
        if (upce_expand(value, expanded) != st_ok) return -1;
        return gs1_check_digit(expanded);
    }
    std::memcpy(first, value, static_cast<size_t>(d.full - 1));
    first[d.full - 1] = '\0';
    return gs1_check_digit(first);
}

Status encode_digits(const DigitCode &d, const char *value, BarcodePattern *out) {
    const size_t n = strlen(value);
    if (n != static_cast<size_t>(d.full) && n != static_cast<size_t>(d.full - 1)) return st_invalid;
    for (size_t i = 0; i < n; i++)
        if (!is_digit(static_cast<unsigned char>(value[i]))) return st_invalid;
    if (d.symbology == sym_upce && value[0] != '0' && value[0] != '1') return st_invalid;
    const int check = digit_code_check(d, value);
    if (check < 0) return st_invalid;
    if (n == static_cast<size_t>(d.full) && value[d.full - 1] - '0' != check) return st_invalid;

    // libzint appends the check digit to the digits before it.
    ZintSymbol z;
    const Status st = zint_encode(z.s, d.zint_type, value, static_cast<size_t>(d.full - 1));
    if (st != st_ok) return st;
    const int32_t count = d.quiet_left + z.s->width + d.quiet_right;
    if (z.s->rows < 1 || count > barcode_max_modules) return st_range;
    for (int c = 0; c < z.s->width; c++) out->modules[d.quiet_left + c] = zint_dark(z.s, 0, c) ? 1 : 0;
    out->module_count = count;
    out->quiet_left = d.quiet_left;
    out->guard_count = d.guard_count;
    for (int32_t g = 0; g < d.guard_count; g++)
        out->guards[g] = {d.guards[g].first + d.quiet_left, d.guards[g].end + d.quiet_left};
    out->bearer = d.symbology == sym_itf14 ? itf14_bearer : 0;
    char digits[16];
    std::memcpy(digits, value, static_cast<size_t>(d.full - 1));
    digits[d.full - 1] = static_cast<char>('0' + check);
    set_text(out, digits, static_cast<size_t>(d.full));
    return st_ok;
}

bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Digits, an optional decimal mark ("." or ",") and more digits, then E or e,
// a sign and digits: a number as a spreadsheet shows it when it is too long
// for its column ("4.00638E+12", "4,00638E+12", "1E+15"). The sign keeps
// codes like "12E45" out.
bool scientific(const char *s, size_t n) {
    size_t i = 0;
    if (i < n && (s[i] == '+' || s[i] == '-')) i++;
    const size_t int_start = i;
    while (i < n && is_digit(static_cast<unsigned char>(s[i]))) i++;
    if (i == int_start) return false;
    if (i < n && (s[i] == '.' || s[i] == ',')) {
        const size_t frac_start = ++i;
        while (i < n && is_digit(static_cast<unsigned char>(s[i]))) i++;
        if (i == frac_start) return false;
    }
    if (i >= n || (s[i] != 'E' && s[i] != 'e')) return false;
    i++;
    if (i >= n || (s[i] != '+' && s[i] != '-')) return false;
    i++;
    const size_t exp_start = i;
    while (i < n && is_digit(static_cast<unsigned char>(s[i]))) i++;
    return i > exp_start && i == n;
}

// Appends piece when it and the terminating NUL fit; st_range otherwise.
Status zpl_append(char *buf, size_t size, size_t *len, const char *piece) {
    size_t p = strlen(piece);
    if (*len + p + 1 > size) return st_range;
    memcpy(buf + *len, piece, p + 1);
    *len += p;
    return st_ok;
}

}  // namespace

Status code128_symbols(const char *value, int32_t *out, int32_t *count) {
    if (count) *count = 0;
    if (!value || !out || !count) return st_invalid;
    const size_t n = strlen(value);
    if (n == 0) return st_invalid;
    bool all_digits = true;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 || c > 0x7E) return st_invalid;
        if (!is_digit(c)) all_digits = false;
    }

    bool set_c = all_digits && n % 2 == 0 && n >= 4;
    int32_t written = 0;
    out[written++] = set_c ? c128_start_c : c128_start_b;
    size_t pos = 0;
    while (pos < n) {
        if (written >= code128_max_symbols) return st_range;
        const unsigned char c = static_cast<unsigned char>(value[pos]);
        if (set_c) {
            if (pos + 1 < n && is_digit(c) && is_digit(static_cast<unsigned char>(value[pos + 1]))) {
                out[written++] = (c - '0') * 10 + (value[pos + 1] - '0');
                pos += 2;
            } else {
                out[written++] = c128_code_b;
                set_c = false;
            }
        } else {
            // Only whether the digit run reaches 4 matters.
            size_t run = 0;
            while (run < 4 && pos + run < n && is_digit(static_cast<unsigned char>(value[pos + run]))) run++;
            if (run >= 4) {
                out[written++] = c128_code_c;
                set_c = true;
            } else {
                out[written++] = c - 32;
                pos++;
            }
        }
    }
    if (written > c128_max_values) return st_range;
    *count = written;
    return st_ok;
}

Status barcode_encode(Symbology symbology, const char *value, BarcodePattern *out) {
    if (!value || !out) return st_invalid;
    memset(out, 0, sizeof *out);
    Status st = st_invalid;
    switch (symbology) {
    case sym_code128: st = encode_code128(value, out); break;
    case sym_ean13:
    case sym_upca: st = encode_ean(symbology, value, out); break;
    case sym_qr:
    case sym_datamatrix: st = encode_2d(symbology, value, strlen(value), out); break;
    case sym_ean8:
    case sym_upce:
    case sym_itf14: st = encode_digits(*digit_code(symbology), value, out); break;
    default: return st_invalid;
    }
    if (st != st_ok) memset(out, 0, sizeof *out);
    return st;
}

Status barcode_message(Symbology symbology, const char *value, char *buf, size_t size) {
    BarcodePattern scratch;
    Status st = barcode_encode(symbology, value, &scratch);
    if (!buf || size == 0) return st;
    buf[0] = '\0';
    if (st == st_ok) return st;

    const char *name = symbology_name(symbology);
    if (!value || !value[0]) {
        snprintf(buf, size, lbl_text(msg_bc_empty), name);
        return st;
    }
    if (symbology == sym_ean13 || symbology == sym_upca) {
        const int full = ean_full_length(symbology);
        const int n = value_length(value);
        for (int i = 0; i < n; i++) {
            if (!is_digit(static_cast<unsigned char>(value[i]))) {
                snprintf(buf, size, lbl_text(msg_bc_digits), name);
                return st;
            }
        }
        if (n == full) {
            char first[13];
            memcpy(first, value, full - 1);
            first[full - 1] = '\0';
            snprintf(buf, size, lbl_text(msg_bc_check), name, gs1_check_digit(first), value[full - 1] - '0');
        } else {
            snprintf(buf, size, lbl_text(msg_bc_length), name, full - 1, full, n);
        }
        return st;
    }
    if (const DigitCode *d = digit_code(symbology)) {
        const int n = value_length(value);
        for (int i = 0; i < n; i++) {
            if (!is_digit(static_cast<unsigned char>(value[i]))) {
                snprintf(buf, size, lbl_text(msg_bc_digits), name);
                return st;
            }
        }
        if (n != d->full && n != d->full - 1) {
            snprintf(buf, size, lbl_text(msg_bc_length), name, d->full - 1, d->full, n);
        } else if (symbology == sym_upce && value[0] != '0' && value[0] != '1') {
            snprintf(buf, size, lbl_text(msg_bc_upce_system), value[0]);
        } else if (n == d->full) {
            snprintf(buf, size, lbl_text(msg_bc_check), name, digit_code_check(*d, value), value[n - 1] - '0');
        } else {
            snprintf(buf, size, "%s", lbl_status_str(st));
        }
        return st;
    }
    if (barcode_is_2d(symbology)) {
        if (st == st_range) {
            snprintf(buf, size, lbl_text(msg_bc_2d_too_long), name,
                     static_cast<int>(barcode_2d_fit(symbology, value, barcode_max_matrix, nullptr)),
                     static_cast<int>(barcode_char_count(value)));
        } else {
            snprintf(buf, size, "%s", lbl_status_str(st));
        }
        return st;
    }
    snprintf(buf, size, lbl_text(st == st_range ? msg_bc_too_long : msg_bc_ascii), name);
    return st;
}

Status barcode_encode_cell(Symbology symbology, const char *cell, BarcodePattern *out, char *why,
                           size_t why_size) {
    const bool say = why && why_size > 0;
    if (say) why[0] = '\0';
    if (!out) return st_invalid;
    if (!cell) return barcode_message(symbology, cell, why, why_size);

    // The cell without the white space around it.
    const char *from = cell;
    size_t n = std::strlen(cell);
    while (n > 0 && is_space(static_cast<unsigned char>(*from))) {
        from++;
        n--;
    }
    while (n > 0 && is_space(static_cast<unsigned char>(from[n - 1]))) n--;

    const bool digits_only = symbology == sym_ean13 || symbology == sym_upca || digit_code(symbology);
    if (scientific(from, n)) {
        std::memset(out, 0, sizeof *out);
        if (say) {
            const int shown = n > 40 ? 40 : static_cast<int>(n);
            snprintf(why, why_size, lbl_text(msg_bc_scientific), symbology_name(symbology), shown, from);
        }
        return st_invalid;
    }
    // Trimmed EAN/UPC and ITF-14 digits; a longer text is refused by the
    // encoder whatever its spaces, so it goes there as written.
    char trimmed[64];
    const char *value = cell;
    if (digits_only && n < sizeof trimmed) {
        std::memcpy(trimmed, from, n);
        trimmed[n] = '\0';
        value = trimmed;
    }
    // A number cell loses its leading 0: "036000291452" is kept as
    // 36000291452, which as UPC-A would get a check digit of its own; and a
    // UPC-A of 12 digits in an EAN-13 column is an EAN-13 that lost its 0.
    // Either way the digits with a 0 in front are a whole code: say so.
    const struct {
        Symbology symbology;
        size_t digits;
        MessageId say;
    } lost_zero[] = {{sym_ean13, 12, msg_bc_upc_as_ean}, {sym_upca, 11, msg_bc_upc_leading_zero}};
    for (const auto &z : lost_zero) {
        if (symbology != z.symbology || value != trimmed || n != z.digits || gs1_check_digit(trimmed) < 0) continue;
        char whole[14] = "0";
        std::memcpy(whole + 1, trimmed, n + 1);
        char body[14];
        std::memcpy(body, whole, n);
        body[n] = '\0';
        if (gs1_check_digit(body) != trimmed[n - 1] - '0') continue;
        std::memset(out, 0, sizeof *out);
        if (say) snprintf(why, why_size, lbl_text(z.say), trimmed, whole);
        return st_invalid;
    }
    const Status st = barcode_encode(symbology, value, out);
    if (st != st_ok && say) barcode_message(symbology, value, why, why_size);
    return st;
}

Symbology barcode_symbology_of(const char *cell) {
    if (!cell) return sym_code128;
    const char *from = cell;
    size_t n = std::strlen(cell);
    while (n > 0 && is_space(static_cast<unsigned char>(*from))) {
        from++;
        n--;
    }
    while (n > 0 && is_space(static_cast<unsigned char>(from[n - 1]))) n--;
    for (size_t i = 0; i < n; i++)
        if (!is_digit(static_cast<unsigned char>(from[i]))) return sym_code128;
    switch (n) {
    case 13: return sym_ean13;
    case 12: return sym_upca;
    case 8: return sym_ean8;
    case 14: return sym_itf14;
    default: return sym_code128;
    }
}

Status barcode_encode_guessed(const char *cell, BarcodePattern *out, char *why, size_t why_size) {
    if (why && why_size > 0) why[0] = '\0';
    const Symbology sym = barcode_symbology_of(cell);
    if (out && sym != sym_code128) {
        // The digits without the white space around them, and their own
        // check digit.
        const char *from = cell;
        while (is_space(static_cast<unsigned char>(*from))) from++;
        char digits[16];
        size_t n = 0;
        while (n < sizeof digits - 1 && is_digit(static_cast<unsigned char>(from[n]))) {
            digits[n] = from[n];
            n++;
        }
        digits[n] = '\0';
        const char last = digits[n - 1];
        digits[n - 1] = '\0';
        const int check = gs1_check_digit(digits);
        if (check >= 0 && last - '0' != check) {
            std::memset(out, 0, sizeof *out);
            if (why && why_size > 0) {
                digits[n - 1] = last;
                snprintf(why, why_size, lbl_text(sym == sym_upca ? msg_bc_check_guess_a : msg_bc_check_guess_an),
                         digits, symbology_name(sym), check);
            }
            return st_invalid;
        }
    }
    return barcode_encode_cell(sym, cell, out, why, why_size);
}

Status lbl_code128_zpl_data(const char *value, char *buf, size_t size) {
    if (buf && size > 0) buf[0] = '\0';
    int32_t values[code128_max_symbols];
    int32_t count = 0;
    Status st = code128_symbols(value, values, &count);
    if (st != st_ok) return st;
    if (!buf) return st_invalid;

    size_t len = 0;
    bool set_c = values[0] == c128_start_c;
    st = zpl_append(buf, size, &len, set_c ? ">;" : ">:");
    for (int32_t i = 1; st == st_ok && i < count; i++) {
        const int32_t v = values[i];
        char piece[4];
        if (set_c) {
            if (v == c128_code_b) {
                set_c = false;
                snprintf(piece, sizeof piece, ">6");
            } else {
                snprintf(piece, sizeof piece, "%02d", static_cast<int>(v));
            }
        } else if (v == c128_code_c) {
            set_c = true;
            snprintf(piece, sizeof piece, ">5");
        } else {
            const char c = static_cast<char>(v + 32);
            if (c == '>')
                snprintf(piece, sizeof piece, ">0");
            else if (c == '^' || c == '_' || c == '~')
                snprintf(piece, sizeof piece, "_%02X", static_cast<unsigned>(c));
            else
                snprintf(piece, sizeof piece, "%c", c);
        }
        st = zpl_append(buf, size, &len, piece);
    }
    if (st != st_ok && size > 0) buf[0] = '\0';
    return st;
}

int gs1_check_digit(const char *digits) {
    if (!digits || !digits[0]) return -1;
    const size_t n = strlen(digits);
    int sum = 0;
    for (size_t i = 0; i < n; i++) {
        const unsigned char c = static_cast<unsigned char>(digits[n - 1 - i]);
        if (!is_digit(c)) return -1;
        sum = (sum + (i % 2 == 0 ? 3 : 1) * (c - '0')) % 10;
    }
    return (10 - sum) % 10;
}

bool barcode_is_2d(Symbology symbology) { return symbology == sym_qr || symbology == sym_datamatrix; }

Status upce_expand(const char *upce, char out[12]) {
    if (!upce || !out) return st_invalid;
    const size_t n = strlen(upce);
    if (n != 7 && n != 8) return st_invalid;
    for (size_t i = 0; i < n; i++)
        if (!is_digit(static_cast<unsigned char>(upce[i]))) return st_invalid;
    if (upce[0] != '0' && upce[0] != '1') return st_invalid;
    // Number system, then the six digits d1..d6; the last says where the
    // manufacturer's number ends and how many zeros were left out.
    const char *d = upce + 1;
    char e[12];
    e[0] = upce[0];
    switch (d[5]) {
    case '0':
    case '1':
    case '2': snprintf(e + 1, sizeof e - 1, "%c%c%c0000%c%c%c", d[0], d[1], d[5], d[2], d[3], d[4]); break;
    case '3': snprintf(e + 1, sizeof e - 1, "%c%c%c00000%c%c", d[0], d[1], d[2], d[3], d[4]); break;
    case '4': snprintf(e + 1, sizeof e - 1, "%c%c%c%c00000%c", d[0], d[1], d[2], d[3], d[4]); break;
    default: snprintf(e + 1, sizeof e - 1, "%c%c%c%c%c0000%c", d[0], d[1], d[2], d[3], d[4], d[5]); break;
    }
    std::memcpy(out, e, 12);
    return st_ok;
}

int32_t barcode_char_count(const char *value) {
    if (!value) return 0;
    int32_t count = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(value); *p; p++)
        if ((*p & 0xC0) != 0x80) count++;
    return count;
}

int32_t barcode_2d_fit(Symbology symbology, const char *value, int32_t max_side, int32_t *bytes) {
    if (bytes) *bytes = 0;
    if (!value || !barcode_is_2d(symbology)) return 0;
    // Byte offset after each character.
    const size_t n = strlen(value);
    auto end_of = [&](int32_t chars) {
        size_t at = 0;
        for (int32_t k = 0; k < chars && at < n; k++) {
            at++;
            while (at < n && (static_cast<unsigned char>(value[at]) & 0xC0) == 0x80) at++;
        }
        return at;
    };
    auto fits = [&](int32_t chars) {
        BarcodePattern scratch;
        std::memset(&scratch, 0, sizeof scratch);
        return encode_2d(symbology, value, end_of(chars), &scratch) == st_ok && scratch.module_count <= max_side &&
               scratch.rows <= max_side;
    };
    // The longest prefix that fits, by halving: a longer prefix never needs
    // a smaller symbol.
    int32_t lo = 0, hi = barcode_char_count(value);
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    if (bytes) *bytes = static_cast<int32_t>(end_of(lo));
    return lo;
}
