// Workbook-level parts of an .xlsx file: the workbook part (date system and
// the first sheet's relationship id), its relationships (where the sheet,
// the styles and the shared strings live), the styles (which cells hold
// dates, times, zero-padded codes or a fixed number of decimals) and the
// shared strings. WorkbookState is what one read fills; the handler triples
// below fill it from the XML reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheet/xml.h"

// Low byte the kind, high byte its parameter.
using NumberFormatClass = uint16_t;

enum NumberFormatKind : uint8_t {
    nf_general = 0,
    nf_date = 1,
    nf_time = 2,
    nf_zero_padded = 3,  // parameter: width 1..29
    nf_fixed = 4,        // parameter: decimals 1..14
};

constexpr NumberFormatClass nf_class(uint8_t kind, uint8_t parameter = 0) {
    return (NumberFormatClass)(kind | (parameter << 8));
}
constexpr uint8_t nf_kind(NumberFormatClass c) { return (uint8_t)(c & 0xFF); }
constexpr uint8_t nf_parameter(NumberFormatClass c) { return (uint8_t)(c >> 8); }

constexpr uint32_t workbook_max_strings = 4000000;
constexpr size_t workbook_max_string_bytes = 134217728;  // 128 MiB, NULs included
constexpr uint32_t workbook_max_styles = 100000;

struct WorkbookFormats;  // custom number formats by id (last one wins)

// One sheet of the workbook part, in workbook order.
struct WorkbookSheet {
    char name[128];  // cut to 127 bytes
    char id[64];     // relationship id; "" when absent
    uint8_t hidden;  // 0 visible, 1 hidden, 2 very hidden
    uint8_t chart;   // set once its relationship names a chartsheet or dialogsheet
};
constexpr uint32_t workbook_max_sheets = 4096;

struct WorkbookState {
    MessageSink *sink;
    bool date1904;
    char first_sheet_id[64];  // relationship id of the sheet to read: the first sheet's
                              // unless one was chosen; "" until found
    WorkbookSheet *sheets;    // every sheet element, at most workbook_max_sheets
    uint32_t sheet_count;
    uint32_t sheet_capacity;
    int32_t active_tab;       // activeTab of the first workbookView; 0 when absent
    bool seen_view;

    // Relationships are resolved as they arrive, in document order, later
    // matches replacing earlier ones (the workbook part, and so the first
    // sheet id, is read before them).
    uint32_t relationship_count;
    bool has_sheet_target;
    bool sheet_is_chart;  // chartsheet or dialogsheet
    char sheet_target[256];
    char styles_target[256];   // "styles.xml" until a styles relationship
    char strings_target[256];  // "sharedStrings.xml" until a shared-strings one

    // Shared strings: every string followed by a NUL in one buffer; string i
    // starts at string_starts[i]. The buffer always holds a NUL past its
    // length, so even an unfinished last string reads as terminated.
    char *string_text;
    size_t string_length;
    size_t string_capacity;
    uint32_t *string_starts;
    uint32_t string_count;
    uint32_t string_starts_capacity;
    bool inside_si, inside_t, inside_rph;

    WorkbookFormats *formats;
    NumberFormatClass *style_classes;  // one per xf of cellXfs, in order
    uint32_t style_count;
    uint32_t style_capacity;
    bool inside_cellxfs;

    // Kept only when keep_format_codes is set before the styles are read:
    // the number format id of every xf, for showing numbers as formatted.
    bool keep_format_codes;
    uint32_t *style_format_ids;
};

// Clears the state and points it at the sink. Allocates nothing.
void workbook_state_init(WorkbookState *state, MessageSink *sink);
// Frees everything the state owns and clears it.
void workbook_state_free(WorkbookState *state);

// Shared string i (NUL-terminated); the caller checks i < string_count.
inline const char *workbook_string(const WorkbookState *state, uint32_t i) {
    return state->string_text + state->string_starts[i];
}
// Class of the cell style index s: general when s is negative or beyond the list.
NumberFormatClass workbook_style_class(const WorkbookState *state, int64_t s);

// Number format code of the cell style index s (kept codes only): the
// custom code of its id, or the code of a built-in id; null for General or
// when nothing is known.
const char *workbook_style_code(const WorkbookState *state, int64_t s);

// Class of a number format code (only its first section counts).
NumberFormatClass number_format_class(const char *code);
// Class of a built-in number format id.
NumberFormatClass builtin_format_class(uint32_t id);

// Handler triples with a WorkbookState as user data.
extern const XmlHandlers workbook_handlers;
extern const XmlHandlers relationship_handlers;
extern const XmlHandlers styles_handlers;
extern const XmlHandlers shared_string_handlers;

// Leading decimal digits of text as an unsigned number, saturating at
// UINT32_MAX; 0 without digits. Sets *digits (optional) to whether any
// digit was read.
uint32_t parse_unsigned(const char *text, bool *digits);
