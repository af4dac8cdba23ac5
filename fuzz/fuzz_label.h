// The input reader the render and job fuzzers share: a label, up to four
// objects and three cells from arbitrary bytes.
//
// Input: byte 0 picks the label (width, height, dpi) and the object count,
// then 24 bytes per object set its fields (see read_object); the rest is the
// text of three cells separated by 0x1F, the first of which also serves as
// the fixed text of every object without a column.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/template.h"
#include "sheet/sheet_internal.h"
#include "sheet/table.h"

namespace fuzz_label {

inline void check(bool ok) {
    if (!ok) abort();
}

struct Reader {
    const uint8_t *p;
    size_t n;
    uint8_t u8() {
        if (n == 0) return 0;
        n--;
        return *p++;
    }
    int16_t i16() { return static_cast<int16_t>(u8() | u8() << 8); }
};

// A length in millimetres: mostly tenths of a millimetre in -25..300, now and
// then a far larger or odd value, so the saturation and limit paths run too.
inline float length_mm(Reader &r) {
    const int16_t v = r.i16();
    switch (v & 15) {
    case 0: return 1e9f;
    case 1: return -1e9f;
    case 2: return static_cast<float>(v) * 4.0f;  // up to about 130 m
    default: return static_cast<float>(v % 3250) / 10.0f;
    }
}

inline void read_object(Reader &r, TemplateObject *o, const std::string &fixed) {
    const uint8_t flags = r.u8();
    o->kind = flags & 3;  // 3 is no kind at all: skipped
    o->bold = (flags >> 2) & 1;
    o->human_readable = (flags >> 3) & 1;
    o->align = (flags >> 4) & 3;
    o->symbology = (flags >> 6) & 3;
    o->x_mm = length_mm(r);
    o->y_mm = length_mm(r);
    o->width_mm = length_mm(r);
    o->height_mm = length_mm(r);
    o->size_mm = length_mm(r);
    o->module_mm = static_cast<float>(r.u8()) / 100.0f;  // 0..2.55 mm
    o->column = static_cast<int8_t>(r.u8()) % 4;         // -3..3: -1 and below use text
    if (o->column < -1) o->column = -1;
    o->rotation = r.i16();
    o->max_lines = static_cast<int8_t>(r.u8()) % 9;      // -8..8
    r.u8();
    r.u8();
    r.u8();
    r.u8();
    r.u8();
    std::snprintf(o->text, sizeof o->text, "%s", fixed.c_str());
}

// The template and the one-row table "Name", "Price", "Barcode" an input
// describes; head is its byte 0. False (nothing to free) when the table
// cannot be built or the input is empty.
inline bool read_label(const uint8_t *data, size_t size, Template *t, Table *table, uint8_t *head_out) {
    if (size < 1) return false;
    Reader r{data, size};
    const uint8_t head = r.u8();
    static const int32_t dpis[] = {203, 300, 96, 600};
    const int32_t dpi = dpis[head & 3];
    const float widths[] = {50.8f, 25.4f, 12.7f, 101.6f, 0.0f, 0.05f, 57.15f, 3000.0f};
    const float width = widths[(head >> 2) & 7];
    const float height = (head & 0x20) ? 25.4f : 50.8f;
    const int32_t count = 1 + ((head >> 6) & 3);

    // The object headers come first; the cells are what is left.
    const size_t object_bytes = 24;
    const size_t header_bytes = std::min(r.n, object_bytes * static_cast<size_t>(count));
    Reader objects{r.p, header_bytes};
    std::string rest(reinterpret_cast<const char *>(r.p + header_bytes), r.n - header_bytes);
    std::vector<std::string> cells(3);
    size_t c = 0;
    for (char ch : rest) {
        if (ch == '\x1f' && c < 2) {
            c++;
        } else if (ch != '\0') {
            cells[c] += ch;
        }
    }

    *table = Table{};
    if (table_init(table, 3, 1) != st_ok) return false;
    const char *names[] = {"Name", "Price", "Barcode"};
    for (int i = 0; i < 3; i++) {
        table->header[i] = strdup(names[i]);
        table->cells[i] = strdup(cells[i].c_str());
    }
    if (table_fill_empty(table) != st_ok) {
        lbl_table_free(table);
        return false;
    }
    lbl_template_init(t, "fuzz", dpi, width, height);
    for (int32_t i = 0; i < count; i++) read_object(objects, lbl_template_add(t, kind_text), cells[0]);
    *head_out = head;
    return true;
}

}  // namespace fuzz_label
