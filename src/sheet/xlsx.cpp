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
Status choose_sheet(const WorkbookState *wb, const char *wanted, MessageSink *sink, int32_t *chosen) {
    for (uint32_t i = 0; i < wb->sheet_count; i++)
        if (std::strcmp(wb->sheets[i].name, wanted) == 0) return *chosen = (int32_t)i, st_ok;
    for (uint32_t i = 0; i < wb->sheet_count; i++)
        if (ascii_same_folded(wb->sheets[i].name, wanted)) return *chosen = (int32_t)i, st_ok;
    bool digits = false;
    uint32_t n = parse_unsigned(wanted, &digits);
    bool number = digits && wanted[std::strspn(wanted, "0123456789")] == '\0';
    if (number && n >= 1 && n <= wb->sheet_count) return *chosen = (int32_t)(n - 1), st_ok;
    if (number)
        message_sink_set(sink, "the workbook has %u sheet%s, so there is no sheet %s: ", wb->sheet_count,
                         wb->sheet_count == 1 ? "" : "s", wanted);
    else
        message_sink_set(sink, "no sheet \"%s\" in this workbook; its sheets are: ", wanted);
    list_sheets(sink, wb);
    return st_format;
}

Status read_workbook(Table *table, const uint8_t *bytes, size_t length, MessageSink *sink, WorkbookState *wb,
                     SheetState *sheet, const ReadOptions *options, SheetInfo *info) {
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
    if (options && options->sheet) {
        if (choose_sheet(wb, options->sheet, sink, &chosen) != st_ok) return st_format;
        std::memcpy(wb->first_sheet_id, wb->sheets[chosen].id, sizeof wb->first_sheet_id);
    }
    if (info && wb->sheet_count > 0) {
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
    if (zip_read_part(&zip, name, &sheet_handlers, sheet, sink, true) != st_ok) return st_format;
    return finish_sheet(sheet, table);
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
    WorkbookState *wb = static_cast<WorkbookState *>(std::malloc(sizeof(WorkbookState)));
    SheetState *sheet = static_cast<SheetState *>(std::malloc(sizeof(SheetState)));
    if (!wb || !sheet) {
        std::free(wb);
        std::free(sheet);
        return out_of_memory;
    }
    workbook_state_init(wb, &sink);
    sheet_state_init(sheet, &sink, wb);
    if (options) {
        wb->keep_format_codes = options->as_shown != 0;
        sheet->wanted_header_row = options->header_row > 0 ? options->header_row - 1 : -1;
        sheet->decimal_comma = options->decimal_comma != 0;
        sheet->as_shown = options->as_shown != 0;
    }
    Status status = read_workbook(table, bytes, length, &sink, wb, sheet, options, info);
    sheet_state_free(sheet);
    workbook_state_free(wb);
    std::free(sheet);
    std::free(wb);
    if (status != st_ok) lbl_table_free(table);
    return status;
}
