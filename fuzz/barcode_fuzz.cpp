// Any byte string as a barcode value, for every symbology and many message
// and field-data buffer sizes. The encoders must never crash or write past
// a buffer, and a result must be self-consistent.
//
// Input: byte 0 picks the symbology: its low two bits 0..2 Code 128, EAN-13,
// UPC-A; 3 with bits 2..4 of 1..5 QR Code, DataMatrix, EAN-8, UPC-E,
// ITF-14, and any other value of them an unknown one. Byte 1 is the size of
// the message and ZPL buffers; the rest is the value, cut at its first NUL
// as a C string would be. Every value is also encoded as a cell of a column
// that leaves the symbology to each value.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "barcode/barcode.h"
#include "barcode/barcode_internal.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

void check_pattern(Status st, const BarcodePattern &p) {
    if (st != st_ok) {
        const unsigned char *b = reinterpret_cast<const unsigned char *>(&p);
        for (size_t i = 0; i < sizeof p; i++) check(b[i] == 0);
        return;
    }
    if (p.rows > 0) {
        // A matrix with light quiet zones on every side, no bars, no text.
        const int n = p.module_count, q = p.quiet_left;
        check(n > 2 * q && n <= barcode_max_matrix && p.rows > 2 * q && p.rows <= barcode_max_matrix && q > 0);
        for (int i = 0; i < barcode_max_modules; i++) check(p.modules[i] == 0);
        for (int r = 0; r < p.rows; r++)
            for (int c = 0; c < n; c++) {
                const uint8_t m = p.matrix[r * n + c];
                check(m <= 1);
                if (r < q || c < q || r >= p.rows - q || c >= n - q) check(m == 0);
            }
        check(p.text_length == 0 && p.guard_count == 0 && p.bearer == 0);
        return;
    }
    for (size_t i = 0; i < sizeof p.matrix; i++) check(p.matrix[i] == 0);
    check(p.module_count > 0 && p.module_count <= barcode_max_modules);
    for (int i = p.module_count; i < barcode_max_modules; i++) check(p.modules[i] == 0);
    for (int i = 0; i < p.module_count; i++) check(p.modules[i] <= 1);
    check(p.quiet_left > 0 && p.modules[p.quiet_left] == 1);
    for (int i = 0; i < p.quiet_left; i++) check(p.modules[i] == 0);
    check(p.guard_count >= 0 && p.guard_count <= 3);
    check(p.text_length >= 0 && p.text_length < 32);
    check(p.text[p.text_length] == '\0' && strlen(p.text) == static_cast<size_t>(p.text_length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const uint32_t newer = (data[0] >> 2) & 7;
    const Symbology sym = static_cast<Symbology>(
        (data[0] & 3) != 3 ? data[0] & 3 : newer >= 1 && newer <= 5 ? sym_qr + newer - 1 : lbl_sym_count);
    const size_t buf_size = data[1];
    std::vector<char> value(data + 2, data + size);
    value.push_back('\0');

    static BarcodePattern p;
    const Status st = barcode_encode(sym, value.data(), &p);
    check_pattern(st, p);

    // Exactly buf_size bytes on the heap, so a write past the end is seen.
    std::vector<char> msg(buf_size == 0 ? 1 : buf_size);
    check(barcode_message(sym, value.data(), buf_size == 0 ? nullptr : msg.data(), buf_size) == st);
    if (buf_size > 0) {
        check(memchr(msg.data(), '\0', buf_size) != nullptr);
        // One byte holds only the NUL of a cut sentence.
        if (buf_size > 1) check((st == st_ok) == (msg[0] == '\0'));
    }

    // The same bytes as a table cell: a refusal leaves the pattern zeroed
    // and says why; a Code 128 value is taken exactly as barcode_encode
    // takes it.
    std::vector<char> why(buf_size == 0 ? 1 : buf_size);
    static BarcodePattern c;
    const Status cst = barcode_encode_cell(sym, value.data(), &c, buf_size == 0 ? nullptr : why.data(), buf_size);
    check_pattern(cst, c);
    if (buf_size > 0) check(memchr(why.data(), '\0', buf_size) != nullptr);
    if (buf_size > 1) check((cst == st_ok) == (why[0] == '\0'));
    if (sym == sym_code128 && cst == st_ok) check(st == st_ok && memcmp(&c, &p, sizeof c) == 0);

    // The same cell in a column whose header names no symbology: encoded in
    // the symbology the value is, or refused with a sentence.
    const Status gst = barcode_encode_guessed(value.data(), &c, buf_size == 0 ? nullptr : why.data(), buf_size);
    check_pattern(gst, c);
    if (buf_size > 0) check(memchr(why.data(), '\0', buf_size) != nullptr);
    if (buf_size > 1) check((gst == st_ok) == (why[0] == '\0'));
    const Symbology guessed = barcode_symbology_of(value.data());
    if (gst == st_ok && guessed != sym_code128) check(c.guard_count > 0 || c.bearer > 0);

    int32_t symbols[code128_max_symbols];
    int32_t count = -1;
    const Status sst = code128_symbols(value.data(), symbols, &count);
    check(sst == st_ok ? count >= 1 && count < code128_max_symbols : count == 0);
    if (sym == sym_code128) check(st == st_ok ? sst == st_ok : (sst != st_ok || st == st_range));

    std::vector<char> zpl(buf_size == 0 ? 1 : buf_size);
    const Status zst = lbl_code128_zpl_data(value.data(), zpl.data(), buf_size);
    if (sst != st_ok) check(zst == sst);
    if (zst == st_ok) check(strlen(zpl.data()) < buf_size);
    char big[1024];
    const Status bst = lbl_code128_zpl_data(value.data(), big, sizeof big);
    check(bst == sst);
    return 0;
}
