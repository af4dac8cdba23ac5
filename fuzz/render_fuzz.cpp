// Random templates and cell values through the row renderer, the grey
// preview and the failure explanation. Nothing may crash, leak or write past
// a buffer; a render either hands back a label of the template's size or
// leaves the out record untouched; an explanation is always a terminated
// sentence within its buffer.
//
// Input: as fuzz_label.h reads it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_label.h"
#include "render/render.h"

using fuzz_label::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Template t;
    Table table{};
    uint8_t head = 0;
    if (!fuzz_label::read_label(data, size, &t, &table, &head)) return 0;

    for (int32_t row : {0, 1}) {  // row 1 is past the end: every cell reads ""
        uint8_t sentinel = 0;
        const Bitmap marked{3, 4, 5, &sentinel};
        Bitmap bm = marked;
        const Status st = lbl_render_row(&t, &table, row, &bm);
        if (st == st_ok) {
            check(bm.width == lbl_template_width_dots(&t) && bm.height == lbl_template_height_dots(&t));
            check(bm.bits != nullptr && bm.stride == (bm.width + 7) / 8);
            lbl_bitmap_free(&bm);
        } else {
            check(std::memcmp(&bm, &marked, sizeof bm) == 0);
        }
        // Exactly `buf_size` heap bytes, so a write past the end is seen.
        const size_t buf_size = (data[0] * 7u + static_cast<unsigned>(row)) % 330;
        char *buf = static_cast<char *>(std::malloc(buf_size ? buf_size : 1));
        check(lbl_render_explain(&t, &table, row, st, buf, buf_size) == st);
        if (buf_size > 0) check(std::memchr(buf, '\0', buf_size) != nullptr);
        std::free(buf);
    }

    // The grey preview on small widths only: the plane is width x height.
    PreviewImage img{};
    const int32_t pixel_width = (head & 0x10) ? 120 : 37;
    if (lbl_render_preview(&t, &table, 0, pixel_width, &img) == st_ok) {
        check(img.pixels != nullptr && img.width >= 1 && img.height >= 1);
        lbl_preview_free(&img);
    } else {
        check(img.pixels == nullptr);
    }
    lbl_table_free(&table);
    return 0;
}
