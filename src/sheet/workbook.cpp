// The workbook-level parts of an .xlsx file: the workbook part (date system,
// sheets), its relationships, the styles (which number format each cell
// style uses and what kind of value it shows) and the shared strings. Each
// is a set of handlers for the streaming XML reader.
#include "sheet/workbook.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

// Custom number formats by id. A later numFmt with the same id replaces the
// earlier one, so only the last class per id is kept; lookups stay constant
// time however many formats a hostile styles part declares.
struct WorkbookFormats {
    std::unordered_map<uint32_t, NumberFormatClass> by_id;
    std::unordered_map<uint32_t, std::string> codes;  // with keep_format_codes only
};

void workbook_state_init(WorkbookState *state, MessageSink *sink) {
    std::memset(static_cast<void *>(state), 0, sizeof *state);
    state->sink = sink;
    std::strcpy(state->styles_target, "styles.xml");
    std::strcpy(state->strings_target, "sharedStrings.xml");
}

void workbook_state_free(WorkbookState *state) {
    if (!state) return;
    std::free(state->string_text);
    std::free(state->string_starts);
    std::free(state->style_classes);
    std::free(state->style_format_ids);
    std::free(state->sheets);
    delete state->formats;
    MessageSink *sink = state->sink;
    workbook_state_init(state, sink);
}

NumberFormatClass workbook_style_class(const WorkbookState *state, int64_t s) {
    if (s < 0 || s >= (int64_t)state->style_count) return nf_class(nf_general);
    return state->style_classes[s];
}

const char *workbook_style_code(const WorkbookState *state, int64_t s) {
    if (!state->keep_format_codes || !state->style_format_ids || s < 0 || s >= (int64_t)state->style_count)
        return nullptr;
    uint32_t id = state->style_format_ids[s];
    if (state->formats) {
        auto it = state->formats->codes.find(id);
        if (it != state->formats->codes.end()) return it->second.c_str();
    }
    // The built-in codes whose text does not depend on the machine's locale.
    switch (id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    default: return nullptr;
    }
}

uint32_t parse_unsigned(const char *text, bool *digits) {
    uint64_t v = 0;
    const char *p = text;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (uint64_t)(*p - '0');
        if (v > UINT32_MAX) v = UINT32_MAX + (uint64_t)1;
        p++;
    }
    if (digits) *digits = p != text;
    return v > UINT32_MAX ? UINT32_MAX : (uint32_t)v;
}

// Copies src into dst of size n, cut to n - 1 bytes.
static void copy_cut(char *dst, size_t n, const char *src) {
    size_t len = std::strlen(src);
    if (len > n - 1) len = n - 1;
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

static bool ends_with(const char *text, const char *tail) {
    size_t n = std::strlen(text), m = std::strlen(tail);
    return n >= m && std::memcmp(text + n - m, tail, m) == 0;
}

// ---- workbook part ----

static int workbook_start(void *user, const char *name, const XmlAttribute *attrs, int count) {
    WorkbookState *st = static_cast<WorkbookState *>(user);
    if (std::strcmp(name, "workbookPr") == 0) {
        const char *v = xml_attribute(attrs, count, "date1904");
        if (v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0)) st->date1904 = true;
    } else if (std::strcmp(name, "sheet") == 0) {
        const char *id = xml_attribute(attrs, count, "id");
        if (id && st->first_sheet_id[0] == '\0') copy_cut(st->first_sheet_id, sizeof st->first_sheet_id, id);
        if (st->sheet_count >= workbook_max_sheets) return 0;
        if (st->sheet_count == st->sheet_capacity) {
            uint32_t capacity = st->sheet_capacity ? st->sheet_capacity * 2 : 8;
            void *grown = std::realloc(st->sheets, capacity * sizeof(WorkbookSheet));
            if (!grown) {
                message_sink_say(st->sink, msg_out_of_memory);
                return -1;
            }
            st->sheets = static_cast<WorkbookSheet *>(grown);
            st->sheet_capacity = capacity;
        }
        WorkbookSheet *sheet = &st->sheets[st->sheet_count++];
        std::memset(sheet, 0, sizeof *sheet);
        const char *sheet_name = xml_attribute(attrs, count, "name");
        copy_cut(sheet->name, sizeof sheet->name, sheet_name ? sheet_name : "");
        copy_cut(sheet->id, sizeof sheet->id, id ? id : "");
        const char *state = xml_attribute(attrs, count, "state");
        if (state && std::strcmp(state, "hidden") == 0) sheet->hidden = 1;
        if (state && std::strcmp(state, "veryHidden") == 0) sheet->hidden = 2;
    } else if (std::strcmp(name, "workbookView") == 0 && !st->seen_view) {
        st->seen_view = true;
        const char *tab = xml_attribute(attrs, count, "activeTab");
        if (tab) st->active_tab = (int32_t)(parse_unsigned(tab, nullptr) & 0x7FFFFFFF);
    }
    return 0;
}

// ---- relationships ----

static int relationship_start(void *user, const char *name, const XmlAttribute *attrs, int count) {
    WorkbookState *st = static_cast<WorkbookState *>(user);
    if (std::strcmp(name, "Relationship") != 0) return 0;
    const char *id_value = xml_attribute(attrs, count, "Id");
    const char *target_value = xml_attribute(attrs, count, "Target");
    if (!id_value || !target_value) return 0;
    const char *type_value = xml_attribute(attrs, count, "Type");
    char id[64], target[256], type[96];
    copy_cut(id, sizeof id, id_value);
    copy_cut(target, sizeof target, target_value);
    copy_cut(type, sizeof type, type_value ? type_value : "");
    if (st->relationship_count < UINT32_MAX) st->relationship_count++;
    if (st->first_sheet_id[0] != '\0' && std::strcmp(st->first_sheet_id, id) == 0) {
        std::memcpy(st->sheet_target, target, sizeof target);
        st->has_sheet_target = true;
        st->sheet_is_chart = std::strstr(type, "chartsheet") || std::strstr(type, "dialogsheet");
    }
    for (uint32_t i = 0; i < st->sheet_count; i++)
        if (std::strcmp(st->sheets[i].id, id) == 0)
            st->sheets[i].chart = std::strstr(type, "chartsheet") || std::strstr(type, "dialogsheet");
    size_t type_length = std::strlen(type);
    if (type_length > 6 && ends_with(type, "/styles")) std::memcpy(st->styles_target, target, sizeof target);
    if (type_length > 13 && ends_with(type, "/sharedStrings"))
        std::memcpy(st->strings_target, target, sizeof target);
    return 0;
}

// ---- styles ----

NumberFormatClass builtin_format_class(uint32_t id) {
    switch (id) {
    case 14: case 15: case 16: case 17: case 22: case 27: case 28: case 29: case 30: case 31: case 36:
        return nf_class(nf_date);
    case 18: case 19: case 20: case 21: case 32: case 33: case 34: case 35: case 45: case 46: case 47:
        return nf_class(nf_time);
    case 2: case 4: case 7: case 8: case 39: case 40: case 43: case 44:
        return nf_class(nf_fixed, 2);
    default:
        if (id >= 50 && id <= 58) return nf_class(nf_date);
        return nf_class(nf_general);
    }
}

NumberFormatClass number_format_class(const char *code) {
    bool year = false, day = false, hour = false, minute_or_month = false, second = false;
    bool after_point = false, other = false, decoration = false, optional_decimal = false;
    long zeros_before = 0, zeros_after = 0;
    const char *p = code;
    while (*p && *p != ';') {
        unsigned char c = (unsigned char)*p;
        if (c == '"') {
            p++;
            while (*p && *p != '"') p++;
            if (*p) p++;
            decoration = true;
            continue;
        }
        if (c == '*' || c == '\\' || c == '_') {
            p++;
            if (*p) p++;
            decoration = true;
            continue;
        }
        if (c == '[') {
            char n1 = p[1];
            char n2 = n1 ? p[2] : '\0';
            if ((n1 == 'h' || n1 == 'H') && n2 == ']') {
                hour = true;
            } else if ((n1 == 'm' || n1 == 'M') && n2 == ']') {
                minute_or_month = true;
                hour = true;
            } else {
                // A currency ([$...]), a colour ([Red]) or a condition only
                // dresses the number up: [Red]0.00 is still a price.
                decoration = true;
            }
            const char *close = std::strchr(p + 1, ']');
            p = close ? close + 1 : p + std::strlen(p);
            continue;
        }
        if (c >= 0x80 || c == ' ' || c == '$' || c == '(' || c == ')' || c == '+' || c == '-') {
            decoration = true;
        } else if (c == ',') {
            if (p[1] == '#' || p[1] == '0') decoration = true;
            else other = true;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            switch (c | 0x20) {
            case 'd': day = true; break;
            case 'h': hour = true; break;
            case 'm': minute_or_month = true; break;
            case 's': second = true; break;
            case 'y': year = true; break;
            default: other = true; break;
            }
        } else if (c == '0') {
            if (after_point) zeros_after++;
            else zeros_before++;
        } else if (c == '.') {
            if (after_point) other = true;
            else after_point = true;
        } else if (c == '#') {
            if (after_point) optional_decimal = true;
        } else {
            other = true;
        }
        p++;
    }
    if (year || day) return nf_class(nf_date);
    if (hour || second) return nf_class(nf_time);
    if (minute_or_month) return nf_class(nf_date);
    if (after_point && !other && !optional_decimal && zeros_after >= 1 && zeros_after <= 14)
        return nf_class(nf_fixed, (uint8_t)zeros_after);
    if (!other && !decoration && !after_point && zeros_before >= 1 && zeros_before <= 29)
        return nf_class(nf_zero_padded, (uint8_t)zeros_before);
    return nf_class(nf_general);
}

static int styles_oom(WorkbookState *st) {
    message_sink_say(st->sink, msg_out_of_memory);
    return -1;
}

static int styles_start(void *user, const char *name, const XmlAttribute *attrs, int count) {
    WorkbookState *st = static_cast<WorkbookState *>(user);
    if (std::strcmp(name, "numFmt") == 0) {
        const char *id = xml_attribute(attrs, count, "numFmtId");
        const char *code = xml_attribute(attrs, count, "formatCode");
        if (!id || !code) return 0;
        if (!st->formats) {
            st->formats = new (std::nothrow) WorkbookFormats;
            if (!st->formats) return styles_oom(st);
        }
        try {
            st->formats->by_id[parse_unsigned(id, nullptr)] = number_format_class(code);
            if (st->keep_format_codes) st->formats->codes[parse_unsigned(id, nullptr)] = code;
        } catch (const std::bad_alloc &) {
            return styles_oom(st);
        }
    } else if (std::strcmp(name, "cellXfs") == 0) {
        st->inside_cellxfs = true;
    } else if (st->inside_cellxfs && std::strcmp(name, "xf") == 0) {
        if (st->style_count >= workbook_max_styles) {
            message_sink_say(st->sink, msg_xlsx_styles);
            return -1;
        }
        if (st->style_count == st->style_capacity) {
            uint32_t capacity = st->style_capacity ? st->style_capacity * 2 : 64;
            void *grown = std::realloc(st->style_classes, capacity * sizeof(NumberFormatClass));
            if (!grown) return styles_oom(st);
            st->style_classes = static_cast<NumberFormatClass *>(grown);
            if (st->keep_format_codes) {
                void *ids = std::realloc(st->style_format_ids, capacity * sizeof(uint32_t));
                if (!ids) return styles_oom(st);
                st->style_format_ids = static_cast<uint32_t *>(ids);
            }
            st->style_capacity = capacity;
        }
        const char *id_text = xml_attribute(attrs, count, "numFmtId");
        uint32_t id = id_text ? parse_unsigned(id_text, nullptr) : 0;
        if (st->keep_format_codes) st->style_format_ids[st->style_count] = id;
        NumberFormatClass cls = builtin_format_class(id);
        if (st->formats) {
            auto it = st->formats->by_id.find(id);
            if (it != st->formats->by_id.end()) cls = it->second;
        }
        st->style_classes[st->style_count++] = cls;
    }
    return 0;
}

static int styles_end(void *user, const char *name) {
    WorkbookState *st = static_cast<WorkbookState *>(user);
    if (std::strcmp(name, "cellXfs") == 0) st->inside_cellxfs = false;
    return 0;
}

// ---- shared strings ----

// Makes room for n more bytes of text plus the trailing NUL kept past the
// end; 0 or -1 with a message.
static int strings_reserve(WorkbookState *st, size_t n) {
    if (n > workbook_max_string_bytes || st->string_length + n > workbook_max_string_bytes) {
        message_sink_say(st->sink, msg_xlsx_strings_mb, 128);
        return -1;
    }
    size_t need = st->string_length + n + 1;
    if (need <= st->string_capacity) return 0;
    size_t capacity = st->string_capacity ? st->string_capacity : 65536;
    while (capacity < need) capacity *= 2;
    char *grown = static_cast<char *>(std::realloc(st->string_text, capacity));
    if (!grown) return styles_oom(st);
    st->string_text = grown;
    st->string_capacity = capacity;
    return 0;
}

static int strings_start(void *user, const char *name, const XmlAttribute *, int) {
    WorkbookState *st = static_cast<WorkbookState *>(user);
    if (std::strcmp(name, "si") == 0) {
        if (st->string_count >= workbook_max_strings) {
            message_sink_say(st->sink, msg_xlsx_strings_count, (int)workbook_max_strings);
            return -1;
        }
        if (st->string_length > 0xFFFFFFFEu) {
            message_sink_say(st->sink, msg_xlsx_strings_too_large);
            return -1;
        }
        if (st->string_count == st->string_starts_capacity) {
            uint32_t capacity = st->string_starts_capacity ? st->string_starts_capacity * 2 : 1024;
            void *grown = std::realloc(st->string_starts, (size_t)capacity * sizeof(uint32_t));
            if (!grown) return styles_oom(st);
            st->string_starts = static_cast<uint32_t *>(grown);
            st->string_starts_capacity = capacity;
        }
        // Keep the NUL past the end even before any text arrives.
        if (strings_reserve(st, 0) != 0) return -1;
        st->string_text[st->string_length] = '\0';
        st->string_starts[st->string_count++] = (uint32_t)st->string_length;
        st->inside_si = true;
    } else if (st->inside_si && std::strcmp(name, "t") == 0) {
        st->inside_t = true;
    } else if (st->inside_si && std::strcmp(name, "rPh") == 0) {
        st->inside_rph = true;
    }
    return 0;
}

static int strings_end(void *user, const char *name) {
    WorkbookState *st = static_cast<WorkbookState *>(user);
    if (std::strcmp(name, "t") == 0) {
        st->inside_t = false;
    } else if (std::strcmp(name, "rPh") == 0) {
        st->inside_rph = false;
    } else if (std::strcmp(name, "si") == 0 && st->inside_si) {
        if (strings_reserve(st, 1) != 0) return -1;
        st->string_text[st->string_length++] = '\0';
        st->string_text[st->string_length] = '\0';
        st->inside_si = st->inside_t = st->inside_rph = false;
    }
    return 0;
}

static int strings_text(void *user, char *bytes, size_t length) {
    WorkbookState *st = static_cast<WorkbookState *>(user);
    if (!st->inside_si || !st->inside_t || st->inside_rph) return 0;
    length = decode_x_escapes(bytes, length);
    if (strings_reserve(st, length) != 0) return -1;
    std::memcpy(st->string_text + st->string_length, bytes, length);
    st->string_length += length;
    st->string_text[st->string_length] = '\0';
    return 0;
}

const XmlHandlers workbook_handlers = {workbook_start, xml_none_end, xml_none_text};
const XmlHandlers relationship_handlers = {relationship_start, xml_none_end, xml_none_text};
const XmlHandlers styles_handlers = {styles_start, styles_end, xml_none_text};
const XmlHandlers shared_string_handlers = {strings_start, strings_end, strings_text};
