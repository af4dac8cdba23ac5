#include "sheet/xlsx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sheet/sheet_reader.h"
#include "sheet/table.h"
#include "sheet/workbook.h"
#include "sheet/xml.h"
#include "sheet/zip.h"

namespace {

constexpr size_t max_file_bytes = 67108864;  // 64 MiB

const uint8_t compound_signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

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

Status read_workbook(Table *table, const uint8_t *bytes, size_t length, MessageSink *sink, WorkbookState *wb,
                     SheetState *sheet) {
    ZipArchive zip;
    if (zip_open(&zip, bytes, length, sink) != 0) return st_format;
    ZipEntry entry;
    int macros = zip_find_entry(&zip, "xl/vbaProject.bin", &entry, sink);
    if (macros < 0) return st_format;
    if (macros > 0) {
        message_sink_say(sink, msg_xlsx_macros);
        return st_format;
    }
    if (zip_read_part(&zip, "xl/workbook.xml", &workbook_handlers, wb, sink, true) != 0) return st_format;
    if (zip_read_part(&zip, "xl/_rels/workbook.xml.rels", &relationship_handlers, wb, sink, true) != 0)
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
    if (zip_read_part(&zip, name, &styles_handlers, wb, sink, false) != 0) return st_format;
    part_name(name, wb->strings_target);
    if (zip_read_part(&zip, name, &shared_string_handlers, wb, sink, false) != 0) return st_format;
    part_name(name, wb->sheet_target);
    if (zip_read_part(&zip, name, &sheet_handlers, sheet, sink, true) != 0) return st_format;
    return finish_sheet(sheet, table);
}

}  // namespace

Status lbl_table_load_xlsx_bytes(Table *table, const uint8_t *bytes, size_t length, char *message,
                                 size_t message_size) {
    if (!table || !bytes) return st_invalid;
    std::memset(table, 0, sizeof *table);
    MessageSink sink;
    message_sink_init(&sink, message, message_size);
    if (length > max_file_bytes) {
        message_sink_say(&sink, msg_file_too_large, 64);
        return st_format;
    }
    if (length >= 8 && std::memcmp(bytes, compound_signature, 8) == 0) {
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
    Status status = read_workbook(table, bytes, length, &sink, wb, sheet);
    sheet_state_free(sheet);
    workbook_state_free(wb);
    std::free(sheet);
    std::free(wb);
    if (status != st_ok) lbl_table_free(table);
    return status;
}
