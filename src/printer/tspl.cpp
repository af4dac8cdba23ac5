// TSPL encoder.
#include "printer/tspl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "printer/row_walk.h"
#include "render/template.h"
#include "sheet/table.h"

namespace {

// Sends one label picture: TSPL prints 0 bits, so every byte goes out
// inverted, and the dots past the right edge are sent as 1 (white). The
// rows go into the job as they are in one append and are turned over there,
// while they are still in the cache.
Status put_bitmap(const Bitmap &bm, ByteBuffer *out) {
    if (!lbl_buf_printf(out, "BITMAP 0,0,%d,%d,0,", bm.stride, bm.height)) return out_of_memory;
    const size_t stride = static_cast<size_t>(bm.stride);
    const size_t size = stride * static_cast<size_t>(bm.height);
    if (size == 0) return st_ok;
    if (!lbl_buf_put(out, bm.bits, size)) return out_of_memory;
    uint8_t *dots = out->data + out->length - size;
    for (size_t i = 0; i < size; ++i) dots[i] = static_cast<uint8_t>(~dots[i]);
    const int spare = bm.stride * 8 - bm.width;
    const uint8_t edge = static_cast<uint8_t>((1u << spare) - 1u);
    if (edge) {
        for (size_t i = stride - 1; i < size; i += stride) dots[i] |= edge;
    }
    return st_ok;
}

}  // namespace

Status lbl_tspl_write(const Template *t, const Table *table, int32_t first, int32_t count,
                      const JobOptions *opts, ByteBuffer *out) {
    if (!t || !table || !out) return st_invalid;
    if (lbl_template_width_dots(t) <= 0) return st_range;

    // The set-up lines are the same for every label of the job.
    char head[160];
    if (t->gap_mm > 0.0f) {
        std::snprintf(head, sizeof head,
                      "SIZE %.2f mm,%.2f mm\nGAP %.2f mm,0 mm\nDIRECTION 1\nREFERENCE 0,0\nCLS\n",
                      t->width_mm, t->height_mm, t->gap_mm);
    } else {
        std::snprintf(head, sizeof head,
                      "SIZE %.2f mm,%.2f mm\nGAP 0,0\nDIRECTION 1\nREFERENCE 0,0\nCLS\n",
                      t->width_mm, t->height_mm);
    }
    const size_t head_len = std::strlen(head);

    return job_each_picture(t, table, first, count, opts, [&](const Bitmap &bm, int32_t n) {
        char print[32];
        std::snprintf(print, sizeof print, "PRINT %d,1\n", n);
        if (!lbl_buf_put(out, head, head_len)) return out_of_memory;
        const Status st = put_bitmap(bm, out);
        if (st != st_ok) return st;
        return lbl_buf_put(out, "\r\n", 2) && lbl_buf_put(out, print, std::strlen(print)) ? st_ok
                                                                                       : out_of_memory;
    });
}
