// Reading an .xlsx workbook held in memory: refuses password-protected
// files, reads the workbook parts, picks the first sheet or the one asked
// for by name, and hands its XML to the sheet reader.
#include "sheet/xlsx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sheet/sheet_internal.h"
#include "sheet/sheet_reader.h"
#include "sheet/table.h"
#include "sheet/workbook.h"
#include "sheet/xml.h"
#include "sheet/zip.h"
#include "support/text.h"

namespace {

// An encrypted workbook is a compound document holding a stream called
// EncryptedPackage; its directory stores the name in UTF-16LE.
bool holds_encrypted_package(const uint8_t *bytes, size_t length) {
    static const char name[] = "EncryptedPackage";
    uint8_t wide[32];
    for (int i = 0; i < 16; i++) {
        wide[2 * i] = (uint8_t)name[i];
        wide[2 * i + 1] = 0;
    }
    if (length < sizeof wide) return false;
    const uint8_t *p = bytes;
    const uint8_t *last = bytes + length - sizeof wide;
    while (p <= last) {
        p = static_cast<const uint8_t *>(std::memchr(p, 'E', (size_t)(last - p) + 1));
        if (!p) return false;
        if (std::memcmp(p, wide, sizeof wide) == 0) return true;
        p++;
    }
    return false;
}

// Part name of a relationship target: an absolute target without its slash,
// a relative one under xl/. Cut to 319 bytes.
void part_name(char (&out)[320], const char *target) {
    if (target[0] == '/') std::snprintf(out, sizeof out, "%s", target + 1);
    else std::snprintf(out, sizeof out, "xl/%s", target);
}

// Appends '"name", "name", ...' of every sheet to the sink's message.
void list_sheets(MessageSink *sink, const WorkbookState *wb) {
    if (!sink->buffer || sink->size == 0) return;
    for (uint32_t i = 0; i < wb->sheet_count; i++) {
        size_t used = std::strlen(sink->buffer);
        if (used + 1 >= sink->size) return;
        std::snprintf(sink->buffer + used, sink->size - used, "%s\"%s\"", i ? ", " : "", wb->sheets[i].name);
    }
}

// The sheet the options name: an exact name, a name differing only in ASCII
// case (sheet names are unique that way), else a number from 1, into
// *chosen. st_format after a refusal naming the sheets.
Status choose_sheet(const WorkbookState *wb, const char *wanted, MessageSink *sink, int32_t *chosen,
                    bool *by_number) {
    *by_number = false;
    for (uint32_t i = 0; i < wb->sheet_count; i++)
        if (std::strcmp(wb->sheets[i].name, wanted) == 0) return *chosen = (int32_t)i, st_ok;
    for (uint32_t i = 0; i < wb->sheet_count; i++)
        if (ascii_same_folded(wb->sheets[i].name, wanted)) return *chosen = (int32_t)i, st_ok;
    bool digits = false;
    uint32_t n = parse_unsigned(wanted, &digits);
    bool number = digits && wanted[std::strspn(wanted, "0123456789")] == '\0';
    if (number && n >= 1 && n <= wb->sheet_count) {
        *by_number = true;
        return *chosen = (int32_t)(n - 1), st_ok;
    }
    if (number)
        message_sink_set(sink, "the workbook has %u sheet%s, so there is no sheet %s: ", wb->sheet_count,
                         wb->sheet_count == 1 ? "" : "s", wanted);
    else
        message_sink_set(sink, "no sheet \"%s\" in this workbook; its sheets are: ", wanted);
    list_sheets(sink, wb);
    return st_format;
}

// Reads one sheet: the one at sheet_index when that is not negative, else
// the one the options name, else the first.
Status read_workbook(Table *table, const uint8_t *bytes, size_t length, MessageSink *sink, WorkbookState *wb,
                     SheetState *sheet, const ReadOptions *options, int32_t sheet_index, SheetInfo *info) {
    ZipArchive zip;
    if (zip_open(&zip, bytes, length, sink) != st_ok) return st_format;
    ZipEntry entry;
    bool macros = false;
    if (zip_find_entry(&zip, "xl/vbaProject.bin", &entry, &macros, sink) != st_ok) return st_format;
    if (macros) {
        message_sink_say(sink, msg_xlsx_macros);
        return st_format;
    }
    if (zip_read_part(&zip, "xl/workbook.xml", &workbook_handlers, wb, sink, true) != st_ok) return st_format;
    int32_t chosen = 0;
    bool by_number = false;
    if (sheet_index >= 0 && (uint32_t)sheet_index < wb->sheet_count) {
        chosen = sheet_index;
        std::memcpy(wb->first_sheet_id, wb->sheets[chosen].id, sizeof wb->first_sheet_id);
    } else if (options && options->sheet) {
        if (choose_sheet(wb, options->sheet, sink, &chosen, &by_number) != st_ok) return st_format;
        std::memcpy(wb->first_sheet_id, wb->sheets[chosen].id, sizeof wb->first_sheet_id);
    }
    if (info && wb->sheet_count > 0) {
        info->by_number = by_number;
        info->count = (int32_t)wb->sheet_count;
        info->index = chosen;
        info->active = wb->active_tab < (int32_t)wb->sheet_count ? wb->active_tab : 0;
        info->read_hidden = wb->sheets[chosen].hidden != 0;
        std::memcpy(info->name, wb->sheets[chosen].name, sizeof info->name);
        std::memcpy(info->active_name, wb->sheets[info->active].name, sizeof info->active_name);
    }
    if (zip_read_part(&zip, "xl/_rels/workbook.xml.rels", &relationship_handlers, wb, sink, true) != st_ok)
        return st_format;
    if (wb->relationship_count == 0 || !wb->has_sheet_target) {
        message_sink_say(sink, msg_xlsx_no_sheet);
        return st_format;
    }
    if (wb->sheet_is_chart) {
        message_sink_say(sink, msg_xlsx_chart);
        return st_format;
    }
    char name[320];
    part_name(name, wb->styles_target);
    if (zip_read_part(&zip, name, &styles_handlers, wb, sink, false) != st_ok) return st_format;
    part_name(name, wb->strings_target);
    if (zip_read_part(&zip, name, &shared_string_handlers, wb, sink, false) != st_ok) return st_format;
    part_name(name, wb->sheet_target);
    if (zip_read_part(&zip, name, &sheet_handlers, sheet, sink, true) != st_ok && !sheet->probe_stopped)
        return st_format;
    Status status = finish_sheet(sheet, table);
    if (status == st_ok && info && sheet->probe_rows == 0) {
        info->header_row = sheet->header_row + 1;
        info->hidden_rows = sheet->hidden_data_rows;
        info->hidden_skipped = sheet->hidden_skipped;
    }
    return status;
}

// The top rows of a sheet, as a probe read them.
struct Probe {
    char **cells;  // sheet_probe_rows * sheet_max_columns; null when nothing was read
    int32_t width;
};

void probe_free(Probe *p) {
    if (p->cells)
        for (size_t i = 0; i < (size_t)sheet_probe_rows * sheet_max_columns; i++) std::free(p->cells[i]);
    std::free(p->cells);
    *p = Probe{};
}

// One read of the workbook: a table (probe null) or the top rows of a sheet
// (into *probe). header_row from 1, or 0 for the options' own.
Status read_once(Table *table, const uint8_t *bytes, size_t length, const ReadOptions *options, int32_t sheet_index,
                 int32_t header_row, Probe *probe, SheetInfo *info, MessageSink *sink) {
    WorkbookState *wb = static_cast<WorkbookState *>(std::malloc(sizeof(WorkbookState)));
    SheetState *sheet = static_cast<SheetState *>(std::malloc(sizeof(SheetState)));
    if (!wb || !sheet) {
        std::free(wb);
        std::free(sheet);
        return out_of_memory;
    }
    workbook_state_init(wb, sink);
    sheet_state_init(sheet, sink, wb);
    if (options) {
        wb->keep_format_codes = options->as_shown != 0;
        sheet->wanted_header_row = options->header_row > 0 ? options->header_row - 1 : -1;
        sheet->decimal_comma = options->decimal_comma != 0;
        sheet->as_shown = options->as_shown != 0;
        sheet->skip_hidden = options->skip_hidden_rows != 0;
    }
    if (header_row > 0) sheet->wanted_header_row = header_row - 1;
    if (probe) sheet->probe_rows = sheet_probe_rows;
    Status status = read_workbook(table, bytes, length, sink, wb, sheet, options, sheet_index, info);
    if (probe && status == st_ok) {
        probe->cells = sheet->probe;
        probe->width = sheet->probe_width;
        sheet->probe = nullptr;
    }
    sheet_state_free(sheet);
    workbook_state_free(wb);
    std::free(sheet);
    std::free(wb);
    if (status != st_ok) lbl_table_free(table);
    return status;
}

// header_fit of sheet row `row` (0-based) of a probe: -1 for a row without
// a value.
int probe_fit(const Probe *p, int32_t row, const ReadOptions *options) {
    if (!p->cells) return -1;
    char *const *cells = p->cells + (size_t)row * sheet_max_columns;
    int32_t width = 0;
    for (int32_t c = 0; c < p->width; c++)
        if (cells[c] && cells[c][0]) width = c + 1;
    if (width == 0) return -1;
    Table header{};
    if (lbl_table_from_cells(&header, width, 0, cells, nullptr) != st_ok) return -1;
    int fit = options->header_fit(&header, options->header_fit_user);
    lbl_table_free(&header);
    return fit;
}

// The row of names a sheet's top rows offer: the first row with a value
// when it fits whole (only offered when first_fits), else the first row
// below it that does when the first feeds no column. Sheet row from 1, 0
// for the first row with a value, -1 for none.
int32_t pick_header(const Probe *p, const ReadOptions *options, bool first_fits) {
    int32_t first = 0;
    int fit = -1;
    for (; first < sheet_probe_rows; first++)
        if ((fit = probe_fit(p, first, options)) >= 0) break;
    if (fit < 0) return -1;
    if (fit == 2) return first_fits ? 0 : -1;
    if (fit != 0) return -1;
    for (int32_t r = first + 1; r < sheet_probe_rows; r++)
        if (probe_fit(p, r, options) == 2) return r + 1;
    return -1;
}

}  // namespace

Status lbl_table_load_xlsx_bytes(Table *table, const uint8_t *bytes, size_t length, char *message,
                                 size_t message_size) {
    return lbl_table_load_xlsx_bytes_ex(table, bytes, length, nullptr, nullptr, message, message_size);
}

Status lbl_table_load_xlsx_bytes_ex(Table *table, const uint8_t *bytes, size_t length,
                                    const ReadOptions *options, SheetInfo *info, char *message,
                                    size_t message_size) {
    if (info) std::memset(info, 0, sizeof *info);
    if (!table || !bytes) return st_invalid;
    std::memset(table, 0, sizeof *table);
    MessageSink sink;
    message_sink_init(&sink, message, message_size);
    if (length > static_cast<size_t>(input_file_limit)) {
        message_sink_say(&sink, msg_file_too_large, input_file_limit_mib);
        return st_format;
    }
    if (length >= 8 && std::memcmp(bytes, ole2_signature, 8) == 0) {
        message_sink_say(&sink, holds_encrypted_package(bytes, length) ? msg_xlsx_password : msg_xlsx_old_xls);
        return st_format;
    }
    zip_crc32_init();
    SheetInfo first{};
    Status status = read_once(table, bytes, length, options, -1, 0, nullptr, &first, &sink);
    const bool search = options && options->header_fit && options->header_row <= 0 && first.count > 0 &&
                        (status == st_ok || status == st_format) &&
                        (status != st_ok || options->header_fit(table, options->header_fit_user) == 0);
    if (search) {
        // The first row feeds no column, or the sheet could not be read as
        // it stands (a merged title above the names): look at the top rows,
        // of this sheet, then (unless one was asked for) of the sheet the
        // workbook opens on and of the other visible sheets in order.
        int32_t order[workbook_max_sheets];
        int32_t n = 0;
        order[n++] = first.index;
        if (!options->sheet) {
            if (first.active != first.index) order[n++] = first.active;
            for (int32_t i = 0; i < first.count && n < (int32_t)workbook_max_sheets; i++)
                if (i != first.index && i != first.active) order[n++] = i;
        }
        for (int32_t k = 0; k < n; k++) {
            char scratch[256];
            MessageSink quiet;
            message_sink_init(&quiet, scratch, sizeof scratch);
            Probe probe{};
            Table none{};
            SheetInfo probed{};
            int32_t row = -1;
            // Another sheet is looked at only when it is not hidden.
            if (read_once(&none, bytes, length, options, order[k], 0, &probe, &probed, &quiet) == st_ok &&
                (k == 0 || !probed.read_hidden))
                row = pick_header(&probe, options, k > 0);
            probe_free(&probe);
            if (row < 0) continue;
            // The choice is read as any sheet and row given by name.
            Table picked{};
            char again[1024];
            MessageSink again_sink;
            message_sink_init(&again_sink, again, sizeof again);
            SheetInfo picked_info{};
            Status st = read_once(&picked, bytes, length, options, order[k], row, nullptr, &picked_info, &again_sink);
            lbl_table_free(table);
            *table = picked;
            status = st;
            picked_info.by_number = first.by_number;
            first = picked_info;
            first.header_found = row > 0;
            first.sheet_found = k > 0;
            if (st != st_ok && message && message_size > 0) std::snprintf(message, message_size, "%s", again);
            else if (message && message_size > 0) message[0] = '\0';
            break;
        }
    }
    if (info) *info = first;
    if (status != st_ok) lbl_table_free(table);
    return status;
}
