// Job dispatch through the driver table, the per-row and per-job verdicts,
// and the finished job handed out as bytes, a stream write or a file.
#include "printer/job.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "printer/driver.h"
#include "printer/printer_internal.h"
#include "render/template.h"
#include "sheet/table.h"
#include "support/platform.h"
#include "support/whole_file.h"

Status encode_job(Protocol proto, const Template *t, const Table *table, int32_t first,
                  int32_t count, const JobOptions *opts, ByteBuffer *out) {
    const Driver *driver = lbl_driver(proto);
    if (!driver || !t || !table || first < 0 || count < 0) return st_invalid;
    // A layout that does not fit its label prints no row.
    if (lbl_template_layout_fit(t, nullptr, 0) != st_ok) return st_range;
    if (!opts || !opts->skip_refused || opts->left_out || table->rows <= 0)
        return driver->encode(t, table, first, count, opts, out);
    // Leaving out the refused rows: find them first.
    std::vector<uint8_t> left_out(static_cast<size_t>(table->rows), 0);
    JobReview review{};
    const Status st = lbl_job_review(proto, t, table, first, count, opts, nullptr, nullptr, left_out.data(),
                                     &review, nullptr, 0);
    if (st != st_ok) return st;
    JobOptions kept = *opts;
    kept.left_out = left_out.data();
    return driver->encode(t, table, first, count, &kept, out);
}

namespace {

// A sentence for a refusal that comes from the printer's side of the job
// rather than from drawing the label; false when there is none.
bool explain_printer(Protocol proto, const Template *t, const JobOptions *opts, Status status, char *why,
                     size_t why_size) {
    const Driver *driver = lbl_driver(proto);
    if (status != st_range || !driver || !driver->explain_range) return false;
    return driver->explain_range(t, opts, why, why_size);
}

}  // namespace

Status lbl_job_setup_verdict(Protocol proto, const Template *t, const JobOptions *opts, char *why,
                             size_t why_size) {
    if (why && why_size) why[0] = '\0';
    if (t && lbl_template_layout_fit(t, why, why_size) != st_ok) return st_range;
    const Table empty{};
    ByteBuffer buf{};
    const Status st = encode_job(proto, t, &empty, 0, 0, opts, &buf);
    lbl_buf_free(&buf);
    if (st != st_ok && why && why_size) {
        if (!explain_printer(proto, t, opts, st, why, why_size))
            std::snprintf(why, why_size, "%s", lbl_status_str(st));
    }
    return st;
}

Status lbl_job_row_verdict(Protocol proto, const Template *t, const Table *table, int32_t row,
                           const JobOptions *opts, char *why, size_t why_size) {
    char scratch[8];
    if (!why || why_size == 0) {
        why = scratch;
        why_size = sizeof scratch;
    }
    why[0] = '\0';
    if (!t || !table || row < 0) {
        std::snprintf(why, why_size, "%s", lbl_status_str(st_invalid));
        return st_invalid;
    }
    // Refusals that come from the row's data itself, before any drawing.
    if (!lbl_table_row_prints(table, row, why, why_size)) return st_invalid;

    // The label as the preview and the raster printers show it.
    Bitmap bm{};
    Status st = lbl_render_row(t, table, row, &bm);
    if (st != st_ok) {
        lbl_render_explain(t, table, row, st, why, why_size);
        return st;
    }
    lbl_bitmap_free(&bm);

    // The job's own bytes for this one label.
    JobOptions one{};
    if (opts) one = *opts;
    one.quantity_column = nullptr;
    one.copies = 1;
    one.skip_refused = 0;  // this one row is the question
    one.left_out = nullptr;
    ByteBuffer buf{};
    st = encode_job(proto, t, table, row, 1, &one, &buf);
    lbl_buf_free(&buf);
    if (st != st_ok) {
        if (!explain_printer(proto, t, &one, st, why, why_size)) lbl_render_explain(t, table, row, st, why, why_size);
    }
    return st;
}

Status lbl_job_review(Protocol proto, const Template *t, const Table *table, int32_t first, int32_t count,
                      const JobOptions *opts, JobRefusedFn refused, void *context, uint8_t *left_out,
                      JobReview *review, char *why, size_t why_size) {
    char scratch[8];
    if (!why || why_size == 0) {
        why = scratch;
        why_size = sizeof scratch;
    }
    why[0] = '\0';
    JobReview own{};
    if (!review) review = &own;
    *review = JobReview{};
    if (!t || !table || first < 0 || count < 0) {
        std::snprintf(why, why_size, "%s", lbl_status_str(st_invalid));
        return st_invalid;
    }
    if (left_out && table->rows > 0) std::memset(left_out, 0, static_cast<size_t>(table->rows));
    Status st = lbl_job_setup_verdict(proto, t, opts, why, why_size);
    if (st != st_ok) return st;

    // The count's own refusals of the whole job, on no row at all.
    JobOptions none{};
    if (opts) none = *opts;
    none.left_out = nullptr;
    // They do not stop the review: every row is still judged.
    Status whole = st_ok;
    if (lbl_job_label_count(table, 0, 0, &none, why, why_size, nullptr, nullptr) < 0) whole = st_invalid;
    const int32_t qty = none.quantity_column ? lbl_table_column(table, none.quantity_column) : -1;

    const bool skip = opts && opts->skip_refused;
    int64_t labels = 0, asked = 0;  // asked also counts rows refused for their label
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(first) + count, table->rows);
    for (int64_t r = first; r < end; ++r) {
        const int32_t row = static_cast<int32_t>(r);
        if (lbl_table_row_blank(table, row)) {
            review->blank_rows++;
            continue;
        }
        char reason[480];
        int32_t n = lbl_row_copies(table, row, &none, reason, sizeof reason);
        if (n == 0) {
            review->zero_rows++;
            continue;
        }
        // The label is judged too when the quantity is refused, so that
        // every reason of the row is known at once.
        char label[480];
        const bool label_ok = lbl_job_row_verdict(proto, t, table, row, &none, label, sizeof label) == st_ok;
        if (n > 0 && !label_ok) asked += n;
        if (n < 0 || !label_ok) {
            review->refused++;
            if (left_out) left_out[row] = 1;
            char line[600];
            if (refused && n < 0) refused(context, row, lbl_table_row_say(table, row, reason, line, sizeof line));
            if (refused && !label_ok) refused(context, row, lbl_table_row_say(table, row, label, line, sizeof line));
            continue;
        }
        if (qty >= 0) {
            const char *cell = lbl_table_cell(table, row, qty);
            while (*cell == ' ' || (*cell >= '\t' && *cell <= '\r')) ++cell;
            if (*cell == '\0') review->once_rows++;
        }
        labels += n;
        asked += n;
    }
    const int64_t total = skip ? labels : asked;
    review->labels = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    if (whole != st_ok) return whole;
    if (total > lbl_max_labels_per_job) {
        std::snprintf(why, why_size, lbl_text(msg_job_too_large), static_cast<int>(std::min<int64_t>(total, INT32_MAX)),
                      lbl_max_labels_per_job);
        return st_range;
    }
    return st_ok;
}

int32_t lbl_job_row_notes(const Template *t, const Table *table, int32_t row, char *buf, size_t size) {
    if (buf && size) buf[0] = '\0';
    if (!t || !table) return 0;
    int32_t notes = 0;
    size_t used = 0;
    const int32_t count = std::clamp(t->object_count, 0, lbl_template_max_objects);
    for (int32_t i = 0; i < count; i++) {
        const TemplateObject *o = &t->objects[i];
        if (o->kind != kind_text) continue;
        char fixed[lbl_object_text_size];
        const char *value = lbl_object_text(o, table, row);
        if (o->column < 0) {
            std::memcpy(fixed, o->text, sizeof fixed);
            fixed[sizeof fixed - 1] = '\0';
            value = fixed;
        }
        TextLayout lay;
        if (lbl_text_layout(t, o, value, &lay) != st_ok || !lay.shortened) continue;
        char shown[1024];
        lbl_text_shown(&lay, value, " ", shown, sizeof shown);
        const char *what = o->column >= 0 && o->column < table->columns ? table->header[o->column] : "text";
        notes++;
        if (!buf || used + 1 >= size) continue;
        const int n = std::snprintf(buf + used, size - used, "%s shortened to fit the label: \"%s\"\n", what, shown);
        if (n > 0) used = std::min(size - 1, used + static_cast<size_t>(n));
    }
    return notes;
}

Status lbl_write_job_bytes_ex(Protocol proto, const Template *t, const Table *table,
                              int32_t first, int32_t count, const JobOptions *opts,
                              uint8_t **data, size_t *length) {
    if (!data || !length) return st_invalid;
    *data = nullptr;
    *length = 0;
    ByteBuffer buf{};
    const Status st = encode_job(proto, t, table, first, count, opts, &buf);
    if (st != st_ok) {
        lbl_buf_free(&buf);
        return st;
    }
    const size_t job_length = buf.length;
    // The NUL after the job lets a text job serve as a C string.
    if (!lbl_buf_u8(&buf, 0)) {
        lbl_buf_free(&buf);
        return out_of_memory;
    }
    if (job_length == 0) {
        lbl_buf_free(&buf);
        return st_ok;
    }
    *data = buf.data;
    *length = job_length;
    return st_ok;
}

Status lbl_write_job_bytes(Protocol proto, const Template *t, const Table *table, int32_t first,
                           int32_t count, uint8_t **data, size_t *length) {
    return lbl_write_job_bytes_ex(proto, t, table, first, count, nullptr, data, length);
}

Status lbl_write_job_ex(Protocol proto, const Template *t, const Table *table, int32_t first,
                        int32_t count, const JobOptions *opts, std::FILE *stream) {
    if (!stream) return st_invalid;
    ByteBuffer buf{};
    Status st = encode_job(proto, t, table, first, count, opts, &buf);
    if (st == st_ok && buf.length > 0 &&
        std::fwrite(buf.data, 1, buf.length, stream) != buf.length) {
        st = st_io;
    }
    lbl_buf_free(&buf);
    return st;
}

Status lbl_write_job(Protocol proto, const Template *t, const Table *table, int32_t first,
                     int32_t count, std::FILE *stream) {
    return lbl_write_job_ex(proto, t, table, first, count, nullptr, stream);
}

namespace {

struct Bytes {
    const void *data;
    size_t length;
};

Status write_bytes(const char *path, const void *context) {
    const Bytes *bytes = static_cast<const Bytes *>(context);
    std::FILE *f = lbl_fopen(path, "wb");
    if (!f) return st_io;
    bool ok = bytes->length == 0 || std::fwrite(bytes->data, 1, bytes->length, f) == bytes->length;
    const int reason = errno;
    if (std::fclose(f) != 0) ok = false;
    else if (!ok) errno = reason;  // the write's reason, not the close's
    return ok ? st_ok : st_io;
}

}  // namespace

Status lbl_print_write_file(const char *path, const void *data, size_t length) {
    if (!path || (!data && length > 0)) return st_invalid;
    const Bytes bytes{data, length};
    return lbl_file_write_whole(path, write_bytes, &bytes);
}

const char *lbl_job_extension(Protocol proto) {
    const Driver *driver = lbl_driver(proto);
    return driver ? driver->extension : "bin";
}
