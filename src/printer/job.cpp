// Job dispatch and output.
#include "printer/job.h"

#include <cerrno>
#include <cstdlib>

#include "printer/brother_ql.h"
#include "printer/dymo.h"
#include "printer/tspl.h"
#include "printer/zpl.h"
#include "support/platform.h"
#include "support/whole_file.h"

Status encode_job(Protocol proto, const Template *t, const Table *table, int32_t first,
                  int32_t count, const JobOptions *opts, ByteBuffer *out) {
    if (!t || !table || first < 0 || count < 0) return st_invalid;
    switch (proto) {
        case proto_zpl: return lbl_zpl_write(t, table, first, count, opts, out);
        case proto_tspl: return lbl_tspl_write(t, table, first, count, opts, out);
        case proto_brother_ql: return lbl_brother_ql_write(t, table, first, count, opts, out);
        case proto_dymo_lw: return lbl_dymo_lw_write(t, table, first, count, opts, out);
    }
    return st_invalid;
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
    switch (proto) {
        case proto_zpl: return "zpl";
        case proto_tspl: return "tspl";
        case proto_dymo_lw: return "dymo";
        default: return "bin";
    }
}
