// The growable job buffer every encoder appends to (checked appends of
// bytes, 16/32-bit integers and printf text that leave the buffer unchanged
// on failure) and the copying of a printer model's raster line width into
// the job options.
#include "printer/job_options.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalog/catalog.h"
#include "support/platform.h"

bool lbl_buf_init(ByteBuffer *b) {
    if (!b) return false;
    b->data = nullptr;
    b->length = 0;
    b->capacity = 0;
    return true;
}

void lbl_buf_free(ByteBuffer *b) {
    if (!b) return;
    std::free(b->data);
    b->data = nullptr;
    b->length = 0;
    b->capacity = 0;
}


// Makes room for `extra` more bytes: the capacity starts at 64 KiB and
// doubles until the bytes fit, then the storage is reallocated to exactly
// that. On failure the buffer is left as it was.
static bool reserve(ByteBuffer *b, size_t extra) {
    if (extra > SIZE_MAX - b->length) return false;
    size_t need = b->length + extra;
    if (need <= b->capacity) return true;
    size_t cap = b->capacity ? b->capacity : lbl_buf_first_capacity;
    if (b->capacity) {
        if (cap > SIZE_MAX / 2) return false;
        cap *= 2;
    }
    while (cap < need) {
        if (cap > SIZE_MAX / 2) return false;
        cap *= 2;
    }
    void *p = std::realloc(b->data, cap);
    if (!p) return false;
    lbl_prefer_huge_pages(p, cap);
    b->data = static_cast<uint8_t *>(p);
    b->capacity = cap;
    return true;
}

bool lbl_buf_put(ByteBuffer *b, const void *bytes, size_t count) {
    if (!b) return false;
    if (count == 0) return true;
    if (!bytes) return false;
    if (!reserve(b, count)) return false;
    std::memcpy(b->data + b->length, bytes, count);
    b->length += count;
    return true;
}

bool lbl_buf_u8(ByteBuffer *b, int value) {
    uint8_t v = static_cast<uint8_t>(value & 0xFF);
    return lbl_buf_put(b, &v, 1);
}

bool lbl_buf_be16(ByteBuffer *b, int value) {
    uint8_t v[2] = {static_cast<uint8_t>((value >> 8) & 0xFF), static_cast<uint8_t>(value & 0xFF)};
    return lbl_buf_put(b, v, 2);
}

bool lbl_buf_le16(ByteBuffer *b, int value) {
    uint8_t v[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
    return lbl_buf_put(b, v, 2);
}

bool lbl_buf_le32(ByteBuffer *b, int value) {
    uint32_t u = static_cast<uint32_t>(value);
    uint8_t v[4] = {static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>((u >> 8) & 0xFF),
                    static_cast<uint8_t>((u >> 16) & 0xFF), static_cast<uint8_t>(u >> 24)};
    return lbl_buf_put(b, v, 4);
}

bool lbl_buf_printf(ByteBuffer *b, const char *format, ...) {
    if (!b || !format) return false;
    char scratch[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(scratch, sizeof scratch, format, args);
    va_end(args);
    if (n < 0) return false;
    if (static_cast<size_t>(n) < sizeof scratch) return lbl_buf_put(b, scratch, static_cast<size_t>(n));

    // A longer piece is formatted again into a block of exactly its size.
    size_t size = static_cast<size_t>(n) + 1;
    char *block = static_cast<char *>(std::malloc(size));
    if (!block) return false;
    va_start(args, format);
    int m = std::vsnprintf(block, size, format, args);
    va_end(args);
    bool ok = m == n && lbl_buf_put(b, block, static_cast<size_t>(n));
    std::free(block);
    return ok;
}

void lbl_job_opts_printer(JobOptions *opts, const PrinterModel *model) {
    if (!opts || !model) return;
    if (model->protocol == proto_dymo_lw)
        opts->dymo_line_bytes = model->line_bytes;
    else if (model->protocol == proto_brother_ql)
        opts->brother_line_bytes = model->line_bytes;
}
