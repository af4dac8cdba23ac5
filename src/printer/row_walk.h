// The row walk the encoders share: which rows of a job print and how many
// labels each, and for the raster languages each row drawn into a bitmap.
#pragma once

#include <cstdint>

#include <algorithm>

#include "printer/job_options.h"
#include "printer/quantity.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "sheet/table.h"

// The row walk every encoder shares: rows first .. first + count - 1, cut at
// the table's end, less the rows opts->left_out names; a row that lost text past the header's width
// (lbl_table_row_prints) stops the walk with st_invalid; each row's labels
// from lbl_row_copies (a refusal stops the walk with st_invalid, 0 skips the
// row, a blank row included); label(row, n) for every row that prints, whose
// first failure stops the walk.
template <class Label>
Status job_each_row(const Table *table, int32_t first, int32_t count, const JobOptions *opts,
                    Label &&label) {
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(first) + count, table->rows);
    for (int64_t r = first; r < end; ++r) {
        const int32_t row = static_cast<int32_t>(r);
        if (opts && opts->left_out && opts->left_out[row]) continue;
        if (!lbl_table_row_prints(table, row, nullptr, 0)) return st_invalid;
        const int32_t n = lbl_row_copies(table, row, opts, nullptr, 0);
        if (n < 0) return st_invalid;
        if (n == 0) continue;
        const Status st = label(row, n);
        if (st != st_ok) return st;
    }
    return st_ok;
}

// job_each_row for the raster encoders: each printing row rendered into a
// bitmap, handed to picture(bitmap, n), and released before the next row.
template <class Picture>
Status job_each_picture(const Template *t, const Table *table, int32_t first, int32_t count,
                        const JobOptions *opts, Picture &&picture) {
    return job_each_row(table, first, count, opts, [&](int32_t row, int32_t n) {
        Bitmap bm;
        Status st = lbl_render_row(t, table, row, &bm);
        if (st != st_ok) return st;
        st = picture(static_cast<const Bitmap &>(bm), n);
        lbl_bitmap_free(&bm);
        return st;
    });
}
