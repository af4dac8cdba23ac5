// Whole jobs in all four printer languages from random templates, cells and
// job options. Nothing may crash, leak or write past a buffer; a job is
// either bytes (NUL after the end) or, on failure, nothing; the same input
// gives the same bytes again and appended to a buffer that already holds
// some; a row the quantity rules refuse fails the job, a row of quantity 0
// makes no bytes, and a ZPL job is whole label formats.
//
// Input: byte 0 sets the protocol and the options (see below); the rest is
// a label as fuzz_label.h reads it (so the render corpus serves here too).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "fuzz_label.h"
#include "printer/job.h"
#include "printer/printer_internal.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const uint8_t opt = data[0];
    Template t;
    Table table{};
    uint8_t head = 0;
    if (!fuzz_label::read_label(data + 1, size - 1, &t, &table, &head)) return 0;

    const Protocol proto = static_cast<Protocol>(opt & 3);
    JobOptions opts{};
    // The price cell doubles as the quantity when bit 2 is set.
    if (opt & 4) opts.quantity_column = (opt & 0x80) ? "price" : "Price";
    static const int32_t copies[] = {0, 1, 2, 3, 499, 500, 501, -4};
    opts.copies = copies[(opt >> 3) & 7];
    static const int32_t media[] = {0, 62, 29, 12};
    opts.media_width_mm = media[(opt >> 6) & 3];
    if (proto == proto_brother_ql && (head & 1)) opts.media_length_mm = 100;

    const int32_t n = lbl_row_copies(&table, 0, &opts, nullptr, 0);
    CHECK(n >= -1 && n <= lbl_max_labels_per_row);

    // Rows from 1 on are past the table's end: nothing prints, and that job
    // (empty, or the raster header alone) is also the job of a row of
    // quantity 0.
    std::string empty_job;
    for (int32_t first : {1, 0}) {
        uint8_t *bytes = reinterpret_cast<uint8_t *>(&table);  // must be replaced
        size_t length = 12345;
        const Status st = lbl_write_job_bytes_ex(proto, &t, &table, first, 2, &opts, &bytes, &length);
        if (st != st_ok) {
            CHECK(bytes == nullptr && length == 0);
        } else {
            CHECK((bytes == nullptr) == (length == 0));
            if (bytes) CHECK(bytes[length] == 0);
            const std::string job(reinterpret_cast<const char *>(bytes), length);
            if (proto == proto_zpl || proto == proto_tspl) {
                if (first == 1) CHECK(length == 0);
            }
            if (first == 1) empty_job = job;
            if (first == 0 && n == 0) CHECK(job == empty_job);
            if (first == 0 && n > 0) CHECK(job.size() > empty_job.size());
            if (proto == proto_zpl && length > 0) {
                CHECK(length >= 8 && std::memcmp(bytes, "^XA\n", 4) == 0);
                CHECK(std::memcmp(bytes + length - 4, "^XZ\n", 4) == 0);
            }
            // The same job again, after a byte already in the buffer.
            ByteBuffer b{};
            CHECK(lbl_buf_put(&b, "X", 1));
            CHECK(encode_job(proto, &t, &table, first, 2, &opts, &b) == st_ok);
            CHECK(b.length == length + 1 && b.data[0] == 'X');
            if (length > 0) CHECK(std::memcmp(b.data + 1, bytes, length) == 0);
            lbl_buf_free(&b);
        }
        if (n < 0 && first == 0) CHECK(st != st_ok);  // a refused row never prints
        std::free(bytes);
    }
    lbl_table_free(&table);
    return 0;
}
