// Label templates: millimetres to dots, adding and binding objects, the
// mapping of table columns to name, price and barcode by header synonyms,
// the built-in layouts, and the screen geometry an on-screen preview
// needs. Layout arithmetic is single precision in written order so every
// object lands on the same dot on every build.
#include "render/template.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "barcode/barcode.h"
#include "catalog/catalog.h"
#include "render/font.h"
#include "render/render_internal.h"
#include "sheet/table.h"

// All layout arithmetic is single precision in the written order: a double
// anywhere, or a reordered product, moves objects by a dot or changes which
// font size a wanted height snaps to.

int32_t lbl_mm_dots(float mm, int32_t dpi) {
    return static_cast<int32_t>(lroundf(mm * static_cast<float>(dpi) / 25.4f));
}

void lbl_template_init(Template *t, const char *description, int32_t dpi, float width_mm,
                       float height_mm) {
    if (!t) return;
    std::memset(t, 0, sizeof *t);
    t->description = description;
    t->width_mm = width_mm;
    t->height_mm = height_mm;
    t->gap_mm = 0.0f;
    t->dpi = dpi > 0 ? dpi : 203;
    t->object_count = 0;
}

static TemplateObject *append_object(Template *t) {
    if (!t || t->object_count < 0 || t->object_count >= lbl_template_max_objects) return nullptr;
    TemplateObject *o = &t->objects[t->object_count++];
    std::memset(o, 0, sizeof *o);
    o->module_mm = 0.25f;
    o->human_readable = 1;
    return o;
}

TemplateObject *lbl_template_add(Template *t, int32_t kind) {
    TemplateObject *o = append_object(t);
    if (!o) return nullptr;
    o->kind = kind;
    o->size_mm = 3.0f;
    o->column = -1;
    return o;
}

static bool is_placeholder(const TemplateObject *o) {
    if (o->column != -1) return false;
    size_t n = strnlen(o->text, sizeof o->text);
    return n >= 3 && n < sizeof o->text && o->text[0] == '{' && o->text[n - 1] == '}';
}

int lbl_template_unmapped(const Template *t, int first, char *name, size_t name_size) {
    if (!t) return -1;
    if (first < 0) first = 0;
    int count = t->object_count;
    if (count > lbl_template_max_objects) count = lbl_template_max_objects;
    for (int i = first; i < count; ++i) {
        const TemplateObject *o = &t->objects[i];
        if (!is_placeholder(o)) continue;
        if (name && name_size > 0) {
            size_t inner = std::strlen(o->text) - 2;
            if (inner > name_size - 1) inner = name_size - 1;
            std::memcpy(name, o->text + 1, inner);
            name[inner] = '\0';
        }
        return i;
    }
    return -1;
}

int lbl_template_bind_placeholders(Template *t, const Table *table) {
    if (!t || !table) return 1;
    int bound = 0;
    int count = t->object_count;
    if (count > lbl_template_max_objects) count = lbl_template_max_objects;
    for (int i = 0; i < count; ++i) {
        TemplateObject *o = &t->objects[i];
        if (!is_placeholder(o)) continue;
        char inner[lbl_object_text_size];
        size_t n = std::strlen(o->text) - 2;
        std::memcpy(inner, o->text + 1, n);
        inner[n] = '\0';
        int32_t c = lbl_table_column(table, inner);
        if (c < 0) continue;
        o->column = c;
        o->text[0] = '\0';
        ++bound;
    }
    return bound > 0 ? 0 : 1;
}

int32_t lbl_rotation_normal(int32_t rotation) {
    const int32_t r = (rotation / 90) * 90 % 360;
    return r < 0 ? r + 360 : r;
}

int32_t lbl_template_width_dots(const Template *t) {
    return t ? lbl_mm_dots(t->width_mm, t->dpi) : 0;
}

int32_t lbl_template_height_dots(const Template *t) {
    return t ? lbl_mm_dots(t->height_mm, t->dpi) : 0;
}

const char *lbl_object_text(const TemplateObject *o, const Table *table, int32_t row) {
    if (!o) return "";
    if (o->column < 0) return o->text;
    return lbl_table_cell(table, row, o->column);
}

namespace {

// Bar height of a barcode turned across a portrait label: the bars with the
// guard bars' extra length and the text under them (about 0.3 of the bars)
// stay inside the box width.
float turned_bar_height(float size, float width, float module, bool guarded) {
    const float guard = guarded ? 3.0f * module : 0.0f;
    return std::fmin(size, (width - guard) / 1.35f);
}

}  // namespace

Status lbl_object_encode(const TemplateObject *o, const char *value, BarcodePattern *out, char *why,
                         size_t why_size, TemplateObject *as) {
    assert(o && out && as);
    *as = *o;
    // A symbology set on the object after the layout decides.
    if (!o->by_value || o->symbology != sym_code128)
        return barcode_encode_cell(static_cast<Symbology>(o->symbology), value, out, why, why_size);
    const Status st = barcode_encode_guessed(value, out, why, why_size);
    const Symbology sym = barcode_symbology_of(value);
    as->symbology = static_cast<int32_t>(sym);
    // Laid out for Code 128; the guard bars of the others need their room.
    if (sym != sym_code128 && o->rotation == 90 && o->width_mm > 0)
        as->size_mm = turned_bar_height(o->size_mm, o->width_mm, o->module_mm, true);
    return st;
}

Status lbl_row_has_values(const Template *t, const Table *table, int32_t row, char *why, size_t why_size) {
    if (why && why_size > 0) why[0] = '\0';
    if (!t) return st_ok;
    for (int32_t i = 0; i < t->object_count && i < lbl_template_max_objects; ++i) {
        const TemplateObject *o = &t->objects[i];
        if (o->role == role_other || o->column < 0) continue;
        const unsigned char *v = reinterpret_cast<const unsigned char *>(lbl_object_text(o, table, row));
        while (*v == ' ' || (*v >= '\t' && *v <= '\r')) ++v;
        if (*v) continue;
        if (why && why_size > 0)
            std::snprintf(why, why_size, "%s", lbl_text(o->role == role_price ? msg_row_no_price : msg_row_no_barcode));
        return st_invalid;
    }
    return st_ok;
}

// ---------------------------------------------------------------------------
// Column mapping

// Writes the loose form of text (lower case, unaccented, single spaces, no
// unit) into out, cut at a character boundary; returns its length.
static size_t header_loose_key(const char *text, char *out, size_t out_size);

namespace {

// Next code point of UTF-8 text at *p, advancing *p; a byte that starts no
// valid sequence reads as itself.
uint32_t next_code_point(const unsigned char *&p) {
    uint32_t c = *p++;
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c < 0x80 || extra == 0) return c;
    uint32_t cp = c & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((*p & 0xC0) != 0x80) return c;
        cp = (cp << 6) | (*p++ & 0x3Fu);
    }
    return cp;
}

// Latin-1 letters with their accent taken off, lower case, from U+00C0.
const char latin1_base[] = "aaaaaaaceeeeiiiidnooooo*ouuuuyts"  // U+00C0..U+00DF
                           "aaaaaaaceeeeiiiidnooooo/ouuuuyty"; // U+00E0..U+00FF

struct KeyWriter {
    char *out;
    size_t size;
    size_t length = 0;
    bool full = false;
    bool pending_space = false;

    void put(const char *bytes, size_t n) {
        if (full) return;
        if (pending_space && length > 0) {
            if (length + 1 + n >= size) {
                full = true;
                return;
            }
            out[length++] = ' ';
        }
        pending_space = false;
        if (length + n >= size) {
            full = true;
            return;
        }
        std::memcpy(out + length, bytes, n);
        length += n;
    }
};

bool is_space_like(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == '-' || cp == '_' || cp == 0xA0 || cp == 0x2007 ||
           cp == 0x202F || cp == 0x3000 || cp == '\r' || cp == '\n';
}

// Currency units that may trail a price header. Compared with the loose
// form of the unit text.
const char *const currency_units[] = {
    "€", "$", "£", "¥", "元", "円", "₹", "₽", "₩", "₺", "₪", "₫", "฿", "₴", "₱", "zl", "kr",
    "kc", "fr", "fr.", "chf", "r$", "us$", "hk$", "a$", "c$", "nt$", "rmb", "人民币", "eur",
    "usd", "gbp", "cny", "jpy", "cad", "aud", "nzd", "sek", "nok", "dkk", "pln", "czk", "huf",
    "ron", "bgn", "try", "rub", "uah", "inr", "brl", "mxn", "zar", "hkd", "sgd", "twd", "krw",
    "thb", "idr", "myr", "php", "vnd", "ils", "aed", "sar", "isk",
};

bool is_currency_unit(const char *text, size_t n) {
    if (n > 3 && std::memcmp(text, "in ", 3) == 0) {
        text += 3;
        n -= 3;
    }
    for (const char *u : currency_units)
        if (std::strlen(u) == n && std::memcmp(u, text, n) == 0) return true;
    return false;
}

// Removes one trailing unit from a loose key: "(€)", "[eur]", "（元）" or
// a last word that is a currency, when something is left before it.
size_t strip_unit(char *key, size_t n) {
    static const struct {
        const char *open, *close;
    } brackets[] = {{"(", ")"}, {"[", "]"}, {"\xEF\xBC\x88", "\xEF\xBC\x89"}};
    for (const auto &b : brackets) {
        size_t cl = std::strlen(b.close), ol = std::strlen(b.open);
        if (n < cl || std::memcmp(key + n - cl, b.close, cl) != 0) continue;
        // The last opening bracket of the same kind.
        for (size_t i = n - cl; i-- > 0;) {
            if (i + ol > n - cl || std::memcmp(key + i, b.open, ol) != 0) continue;
            size_t from = i + ol, to = n - cl;
            while (from < to && key[from] == ' ') ++from;
            while (to > from && key[to - 1] == ' ') --to;
            if (i == 0 || !is_currency_unit(key + from, to - from)) return n;
            size_t end = i;
            while (end > 0 && key[end - 1] == ' ') --end;
            key[end] = '\0';
            return end;
        }
        return n;
    }
    const char *space = nullptr;
    for (size_t i = n; i-- > 0;)
        if (key[i] == ' ') {
            space = key + i;
            break;
        }
    if (!space) return n;
    const char *word = space + 1;
    size_t end = static_cast<size_t>(space - key);
    // "preis in eur": the "in" goes with the unit.
    if (end >= 3 && std::memcmp(key + end - 3, " in", 3) == 0) {
        if (!is_currency_unit(word, n - static_cast<size_t>(word - key))) return n;
        end -= 3;
    } else if (!is_currency_unit(word, n - static_cast<size_t>(word - key))) {
        return n;
    }
    if (end == 0) return n;
    key[end] = '\0';
    return end;
}

// Synonym keys of one list, built once per mapping.
constexpr size_t key_size = 128;

bool loose_equal(const char *header, const char *synonym_key) {
    char key[key_size];
    size_t n = header_loose_key(header, key, sizeof key);
    return n > 0 && std::strcmp(key, synonym_key) == 0;
}

// First synonym of list[first..last) that some header matches: exactly
// (through lbl_table_column) or loosely.
ColumnMatch find_in(const Table *table, const char *const *list, int first, int last, bool loose,
                    int32_t source) {
    ColumnMatch none{-1, column_none};
    if (!table || table->columns <= 0 || !table->header) return none;
    if (!loose) {
        for (int i = first; i < last; ++i) {
            int32_t c = lbl_table_column(table, list[i]);
            if (c >= 0) return ColumnMatch{c, source};
        }
        return none;
    }
    // One key per header, compared with every synonym's key: the best is
    // the earliest synonym, then the leftmost header.
    char synonym_keys[64][key_size];
    int count = last - first > 64 ? 64 : last - first;
    for (int i = 0; i < count; ++i)
        header_loose_key(list[first + i], synonym_keys[i], key_size);
    int best = count;
    int32_t best_column = -1;
    for (int32_t c = 0; c < table->columns; ++c) {
        const char *h = table->header[c];
        if (!h) continue;
        char key[key_size];
        if (header_loose_key(h, key, sizeof key) == 0) continue;
        for (int i = 0; i < best; ++i) {
            if (std::strcmp(key, synonym_keys[i]) == 0) {
                best = i;
                best_column = c;
                break;
            }
        }
    }
    return best_column >= 0 ? ColumnMatch{best_column, source} : none;
}

ColumnMatch find_column(const Table *table, const char *const *list, int count, int fallback) {
    ColumnMatch m = find_in(table, list, 0, fallback, false, column_exact);
    if (m.column < 0) m = find_in(table, list, 0, fallback, true, column_loose);
    if (m.column < 0) m = find_in(table, list, fallback, count, false, column_fallback);
    if (m.column < 0) m = find_in(table, list, fallback, count, true, column_fallback);
    return m;
}

} // namespace

static size_t header_loose_key(const char *text, char *out, size_t out_size) {
    if (!out || out_size == 0) return 0;
    out[0] = '\0';
    if (!text) return 0;
    KeyWriter w{out, out_size};
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    while (*p && !w.full) {
        const unsigned char *start = p;
        uint32_t cp = next_code_point(p);
        if (is_space_like(cp)) {
            w.pending_space = true;
        } else if (cp >= 'A' && cp <= 'Z') {
            char c = static_cast<char>(cp + 32);
            w.put(&c, 1);
        } else if (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7) {
            char c = latin1_base[cp - 0xC0];
            if (cp == 0xDF) w.put("ss", 2);
            else if (cp == 0xC6 || cp == 0xE6) w.put("ae", 2);
            else w.put(&c, 1);
        } else if ((cp >= 0x300 && cp <= 0x36F) || cp == 0xFEFF || (cp >= 0x200B && cp <= 0x200D)) {
            // combining accents and invisible characters
        } else if (cp == 0x2019) {
            w.put("'", 1);
        } else {
            w.put(reinterpret_cast<const char *>(start), static_cast<size_t>(p - start));
        }
    }
    if (w.full) {
        out[0] = '\0';
        return 0;
    }
    out[w.length] = '\0';
    return strip_unit(out, w.length);
}

// Header lookup that forgives what differs between exports of the same
// column: ASCII and Latin-1 case, accents, spaces around and within the
// header (runs of spaces, '-' and '_' read as one space), and a trailing
// currency unit, bracketed or not ("Preis (€)", "Price [EUR]", "售价（元）",
// "Price USD"). Leftmost match; -1 when none, for a null table or name.
static int32_t table_column_loose(const Table *table, const char *name) {
    if (!table || !name || table->columns <= 0 || !table->header) return -1;
    char key[key_size];
    if (header_loose_key(name, key, sizeof key) == 0) return -1;
    for (int32_t c = 0; c < table->columns; ++c)
        if (table->header[c] && loose_equal(table->header[c], key)) return c;
    return -1;
}

int32_t lbl_column_letter_index(const char *text) {
    if (!text || !text[0]) return -1;
    int32_t column = 0;
    size_t n = 0;
    for (; text[n]; ++n) {
        unsigned letter = static_cast<unsigned>((text[n] | 0x20) - 'a');
        if (n == 3 || letter >= 26) return -1;
        column = column * 26 + static_cast<int32_t>(letter) + 1;
    }
    return column - 1;
}

void lbl_column_letter(int32_t column, char *out, size_t out_size) {
    if (!out || out_size == 0) return;
    char letters[8];
    int n = 0;
    int64_t c = static_cast<int64_t>(column) + 1;
    while (c > 0 && n < 7) {
        c -= 1;
        letters[n++] = static_cast<char>('A' + c % 26);
        c /= 26;
    }
    size_t k = 0;
    for (int i = n - 1; i >= 0 && k + 1 < out_size; --i) out[k++] = letters[i];
    out[k] = '\0';
}

int32_t lbl_table_column_named(const Table *table, const char *text, int32_t *by_letter) {
    if (by_letter) *by_letter = 0;
    if (!table || !text) return -1;
    int32_t c = lbl_table_column(table, text);
    if (c < 0) c = table_column_loose(table, text);
    if (c >= 0) return c;
    c = lbl_column_letter_index(text);
    if (c < 0 || c >= table->columns) return -1;
    if (by_letter) *by_letter = 1;
    return c;
}

void lbl_column_mapping_symbology(const Table *table, ColumnMapping *map) {
    if (!map) return;
    map->symbology = sym_code128;
    map->by_value = 0;
    int32_t b = map->barcode.column;
    if (table && b >= 0 && b < table->columns && table->header) {
        const char *header = table->header[b];
        int sym = lbl_sym_for_header_words(header);
        if (sym >= 1) {
            map->symbology = sym;
        } else if (header) {
            // A header that says "barcode" and no more: each value says
            // which it is. The fallbacks (SKU, code) are no barcodes.
            bool generic = lbl_header_names_several_codes(header);
            char key[key_size];
            if (!generic && header_loose_key(header, key, sizeof key) > 0) {
                for (int i = 0; i < barcode_synonyms_fallback && !generic; ++i)
                    generic = loose_equal(barcode_synonyms[i], key);
            }
            map->by_value = generic ? 1 : 0;
        }
    }
}

namespace {

bool word_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (static_cast<unsigned char>(c) & 0x80);
}

// Whether the loose key of a header holds a word key as whole words: at
// the start or after a byte that ends a word, and up to the end or a byte
// that ends one.
bool holds_word(const char *key, const char *word) {
    size_t n = std::strlen(word);
    if (n == 0) return false;
    for (const char *p = std::strstr(key, word); p; p = std::strstr(p + 1, word)) {
        bool starts = p == key || !word_byte(p[-1]);
        bool ends = !word_byte(p[n]);
        if (starts && ends) return true;
    }
    return false;
}

struct WordList {
    const char *const *words;
    int count;
};

// The one header, not among `taken`, that holds a word of the lists as
// whole words; none when no header or more than one does.
ColumnMatch guess_column(const Table *table, const WordList *lists, int list_count, const int32_t *taken,
                         int taken_count) {
    ColumnMatch none{-1, column_none};
    if (!table || table->columns <= 0 || !table->header) return none;
    int32_t found = -1;
    for (int32_t c = 0; c < table->columns; ++c) {
        const char *h = table->header[c];
        if (!h || !h[0]) continue;
        bool used = false;
        for (int i = 0; i < taken_count; ++i) used = used || taken[i] == c;
        if (used) continue;
        char key[key_size];
        if (header_loose_key(h, key, sizeof key) == 0) continue;
        bool holds = false;
        for (int l = 0; l < list_count && !holds; ++l)
            for (int i = 0; i < lists[l].count && !holds; ++i) {
                char word[key_size];
                if (header_loose_key(lists[l].words[i], word, sizeof word) > 0) holds = holds_word(key, word);
            }
        if (!holds) continue;
        if (found >= 0) return none;
        found = c;
    }
    return found >= 0 ? ColumnMatch{found, column_guess} : none;
}

} // namespace

void lbl_column_mapping(const Table *table, ColumnMapping *map) {
    if (!map) return;
    map->name = find_column(table, name_synonyms, name_synonyms_count, name_synonyms_fallback);
    map->price = find_column(table, price_synonyms, price_synonyms_count, price_synonyms_count);
    map->barcode =
        find_column(table, barcode_synonyms, barcode_synonyms_count, barcode_synonyms_fallback);
    map->link = find_column(table, link_synonyms, link_synonyms_count, link_synonyms_count);
    // What no synonym found, guessed from a longer header: links first (a
    // "Product page" is no name), then prices, barcodes and names.
    struct {
        ColumnMatch *match;
        WordList lists[2];
        int list_count;
    } guesses[] = {
        {&map->link, {{link_synonyms, link_synonyms_count}, {link_guess_words, link_guess_words_count}}, 2},
        {&map->price, {{price_synonyms, price_synonyms_count}, {}}, 1},
        {&map->barcode, {{barcode_synonyms, barcode_synonyms_fallback}, {}}, 1},
        {&map->name, {{name_synonyms, name_synonyms_fallback}, {}}, 1},
    };
    for (auto &g : guesses) {
        if (g.match->column >= 0) continue;
        const int32_t taken[4] = {map->link.column, map->price.column, map->barcode.column, map->name.column};
        *g.match = guess_column(table, g.lists, g.list_count, taken, 4);
    }
    lbl_column_mapping_symbology(table, map);
}

int lbl_layout_header_fit(const char *layout_id, const Table *header, const char *const choices[3]) {
    if (!layout_id || !header) return 0;
    ColumnMapping map;
    lbl_column_mapping(header, &map);
    ColumnMatch ColumnMapping::*const fields[3] = {&ColumnMapping::name, &ColumnMapping::price,
                                                   &ColumnMapping::barcode};
    for (int i = 0; choices && i < 3; ++i) {
        if (!choices[i]) continue;
        int32_t by_letter = 0;
        int32_t c = lbl_table_column_named(header, choices[i], &by_letter);
        // A letter names a column of any row; only a header says this is the row.
        map.*fields[i] = c >= 0 && !by_letter ? ColumnMatch{c, column_chosen} : ColumnMatch{-1, column_none};
    }
    Template t;
    lbl_template_init(&t, "", 203, 50.8f, 25.4f);
    if (lbl_template_apply_mapping(&t, layout_id, &map) != st_ok) return 0;
    int bound = 0, unbound = 0;
    for (int i = 0; i < t.object_count && i < lbl_template_max_objects; ++i) {
        if (t.objects[i].column >= 0) ++bound;
    }
    char name[48];
    for (int i = lbl_template_unmapped(&t, 0, name, sizeof name); i >= 0;
         i = lbl_template_unmapped(&t, i + 1, name, sizeof name))
        ++unbound;
    if (bound == 0) return 0;
    return unbound == 0 ? 2 : 1;
}

// ---------------------------------------------------------------------------
// Layouts

namespace {

// The columns a layout binds, and the label measures every layout shares.
struct LayoutFrame {
    int32_t name_col;
    int32_t price_col;
    int32_t barcode_col;
    int32_t symbology; // from the barcode column's header
    int32_t by_value;  // the barcode column's values choose their symbology
    float W, H, S;     // label width, height and shorter side
    float m;           // margin
    float IW;          // inner width
    int32_t dpi;
    bool portrait;
    int32_t code_col; // the qr layouts' code: the link column, else the barcode column
    bool other_form;  // the arrangement the label's proportions would not choose
};

float clampf(float v, float lo, float hi) { return v < lo ? lo : std::fmin(hi, v); }

// A wanted text height in mm, moved to the nearest built-in font size.
float snapped(const LayoutFrame &f, float h) {
    int32_t px = lbl_font_px_snap(h * static_cast<float>(f.dpi) / 25.4f);
    return static_cast<float>(px) * 25.4f / static_cast<float>(f.dpi);
}

// Line height in mm of the font a text size snaps to.
float line_height(const LayoutFrame &f, float size) {
    int32_t px = lbl_font_px_snap(size * static_cast<float>(f.dpi) / 25.4f);
    return static_cast<float>(lbl_text_height(px)) * 25.4f / static_cast<float>(f.dpi);
}

void bind(TemplateObject *o, int32_t column, const char *placeholder) {
    o->column = column;
    if (column < 0) {
        std::strncpy(o->text, placeholder, sizeof o->text - 1);
        o->text[sizeof o->text - 1] = '\0';
    }
}

TemplateObject *text_object(Template *t, int32_t column, const char *placeholder, float x,
                            float y, float width, float size) {
    TemplateObject *o = append_object(t);
    o->kind = kind_text;
    o->x_mm = x;
    o->y_mm = y;
    o->width_mm = width;
    o->size_mm = size;
    o->align = align_left;
    bind(o, column, placeholder);
    return o;
}

TemplateObject *name_object(Template *t, const LayoutFrame &f, float x, float y, float width,
                            float size) {
    return text_object(t, f.name_col, "{Name}", x, y, width, size);
}

// A price as large as the layout wants it; a price too long for its box
// takes a smaller size, down to what the layout's smallest labels allow
// (`least`, the smallest size the layout ever gives it), so that it never
// needs more room on a larger label than on a smaller one.
TemplateObject *price_object(Template *t, const LayoutFrame &f, float x, float y, float width,
                             float size, float least) {
    TemplateObject *o = text_object(t, f.price_col, "{Price}", x, y, width, size);
    o->bold = 1;
    o->fit = fit_whole;
    o->align = align_right;
    o->role = role_price;
    o->least_size_mm = least;
    return o;
}

// A barcode filling the rest of the label below y: box height H - y - 0.8 m.
TemplateObject *barcode_object(Template *t, const LayoutFrame &f, float x, float y,
                               float width) {
    TemplateObject *o = append_object(t);
    o->kind = kind_barcode;
    o->x_mm = x;
    o->y_mm = y;
    o->width_mm = width;
    o->height_mm = f.H - y - 0.8f * f.m;
    // Up to a 40 mm short side bars are at most 10 mm long with 0.25 mm
    // modules; a larger label (a 4 x 6 in shipping label) gets a barcode
    // grown with it, to twice the module.
    const float grow = std::fmax(1.0f, f.S / 40.0f);
    o->module_mm = 0.25f * std::fmin(grow, 2.0f);
    // A value too long for the room at the grown module takes a smaller
    // one, so a larger label never holds less than a smaller one.
    o->least_module_mm = 0.25f;
    o->size_mm = clampf(0.62f * o->height_mm, 4.0f, 10.0f * grow);
    if (f.portrait) {
        // Turned, the bars, the guard bars' extra length and the text under
        // them lie across the box width (the text about 0.3 of the bars):
        // on a narrow label the bars get shorter so that all stays inside.
        o->size_mm = turned_bar_height(o->size_mm, width, o->module_mm, f.symbology != sym_code128);
    }
    o->align = align_center;
    o->symbology = f.symbology;
    o->by_value = f.by_value;
    o->role = role_code;
    o->rotation = f.portrait ? 90 : 0;
    bind(o, f.barcode_col, "{Barcode}");
    return o;
}

void layout_price(Template *t, const LayoutFrame &f) {
    float N = snapped(f, clampf(0.115f * f.S, 2.2f, 4.5f));
    float P = snapped(f, clampf(0.3f * f.S, 4.0f, 12.0f));
    TemplateObject *name;
    if (f.portrait) {
        name = name_object(t, f, f.m, 0.8f * f.m, f.IW, N);
        price_object(t, f, f.m, f.H - f.m - 1.05f * line_height(f, P), f.IW, P, 4.0f);
    } else {
        name = name_object(t, f, f.m, (f.H - line_height(f, N)) / 2.0f, 0.52f * f.IW, N);
        price_object(t, f, 0.52f * f.W, (f.H - line_height(f, P)) / 2.0f,
                     f.W - 0.52f * f.W - f.m, P, 4.0f);
    }
    name->max_lines = 2;
}

void layout_price_barcode(Template *t, const LayoutFrame &f) {
    float N = snapped(f, clampf(0.105f * f.S, 2.0f, 4.0f));
    float P = snapped(f, clampf(0.22f * f.S, 3.5f, 9.0f));
    float Ln = line_height(f, N);
    float Lp = line_height(f, P);
    TemplateObject *name;
    if (f.portrait) {
        name = name_object(t, f, f.m, 0.8f * f.m, f.IW, N);
        float price_y = 0.8f * f.m + 2.0f * Ln + 0.3f * f.m;
        price_object(t, f, f.m, price_y, f.IW, P, 3.5f);
        barcode_object(t, f, 0.6f * f.m, price_y + Lp + 0.6f * f.m, f.W - 1.2f * f.m);
    } else {
        name = name_object(t, f, f.m, 0.8f * f.m, 0.56f * f.IW, N);
        price_object(t, f, 0.58f * f.W, 0.8f * f.m, f.W - 0.58f * f.W - f.m, P, 3.5f);
        barcode_object(t, f, f.m, 0.8f * f.m + std::fmax(2.0f * Ln, Lp) + 0.5f * f.m, f.IW);
    }
    name->max_lines = 2;
}

void layout_barcode(Template *t, const LayoutFrame &f) {
    float N = snapped(f, clampf(0.105f * f.S, 2.0f, 4.5f));
    TemplateObject *name = name_object(t, f, f.m, 0.8f * f.m, f.IW, N);
    name->max_lines = 2;
    // The barcode's top follows the font size, not the line height.
    float y = 0.8f * f.m + 1.6f * N + 0.5f * f.m;
    if (f.portrait)
        barcode_object(t, f, 0.6f * f.m, y, f.W - 1.2f * f.m);
    else
        barcode_object(t, f, f.m, y, f.IW);
}

void layout_name(Template *t, const LayoutFrame &f) {
    float N = snapped(f, clampf(0.18f * f.S, 2.5f, 8.0f));
    TemplateObject *name = name_object(t, f, f.m, (f.H - line_height(f, N)) / 2.0f, f.IW, N);
    name->max_lines = 2;
    name->align = align_center;
}

void layout_plain(Template *t, const LayoutFrame &f) {
    float N = snapped(f, clampf(0.1f * f.S, 2.0f, 3.5f));
    float P = snapped(f, clampf(0.16f * f.S, 3.0f, 6.0f));
    if ((0.42f * f.W - f.m < 6.0f) != f.other_form) {
        // Too narrow for the two side by side (a jewelry tail): the price
        // goes under the name's two lines, across the inner width.
        name_object(t, f, f.m, 0.8f * f.m, f.IW, N);
        price_object(t, f, f.m, 0.8f * f.m + 2.0f * line_height(f, N) + 0.3f * f.m, f.IW, P, 3.0f);
        return;
    }
    // The name's box ends half a margin before the price's begins.
    name_object(t, f, f.m, 0.8f * f.m, 0.58f * f.W - 1.5f * f.m, N);
    price_object(t, f, 0.58f * f.W, 0.8f * f.m, 0.42f * f.W - f.m, P, 3.0f);
}

// The code of the qr layouts: a square box; the module is the largest
// whole number of dots at which qr_box_modules fill the box, at least
// qr_min_module_mm and at most qr_max_module_dots (the largest QR
// magnification ZPL and TSPL take). The box must hold qr_least_modules at
// that smallest module.
constexpr int32_t qr_box_modules = 49;   // version 6 with its quiet zones: a link of up to 106 characters
constexpr int32_t qr_least_modules = 41; // version 4 with its quiet zones: up to 62 characters
constexpr float qr_min_module_mm = 0.25f;
constexpr int32_t qr_max_module_dots = 10;

TemplateObject *code_object(Template *t, const LayoutFrame &f, float x, float y, float side) {
    TemplateObject *o = append_object(t);
    o->kind = kind_barcode;
    o->x_mm = x;
    o->y_mm = y;
    o->width_mm = side;
    o->height_mm = side;
    const int32_t least = lbl_mm_dots(qr_min_module_mm, f.dpi);
    int32_t md = lbl_mm_dots(side, f.dpi) / qr_box_modules;
    md = md < least ? least : md > qr_max_module_dots ? qr_max_module_dots : md;
    o->module_mm = static_cast<float>(md) * 25.4f / static_cast<float>(f.dpi);
    // A longer link than the box was sized for takes a smaller module, so a
    // larger box never holds less than a smaller one.
    o->least_module_mm = qr_min_module_mm;
    // Bar height should --sym put a one-dimensional code in the box.
    o->size_mm = clampf(0.62f * side, 4.0f, 10.0f);
    o->align = align_center;
    o->symbology = sym_qr;
    o->role = role_code;
    bind(o, f.code_col, "{Barcode}");
    return o;
}

// The code with the name below it, or beside it on a wide label.
void layout_qr(Template *t, const LayoutFrame &f) {
    const float N = snapped(f, clampf(0.12f * f.S, 2.2f, 5.0f));
    const float Ln = line_height(f, N);
    if ((f.W >= 1.5f * f.H) != f.other_form) {
        const float side = f.H - 2.0f * f.m;
        code_object(t, f, f.m, f.m, side);
        const float x = 2.0f * f.m + side;
        int32_t lines = static_cast<int32_t>((f.H - 2.0f * f.m) / Ln);
        lines = lines < 1 ? 1 : lines > 3 ? 3 : lines;
        TemplateObject *name = name_object(t, f, x, (f.H - static_cast<float>(lines) * Ln) / 2.0f, f.W - x - f.m, N);
        name->max_lines = lines;
        return;
    }
    const float side = std::fmin(f.IW, f.H - 2.5f * f.m - 2.0f * Ln);
    code_object(t, f, (f.W - side) / 2.0f, f.m, side);
    TemplateObject *name = name_object(t, f, f.m, f.m + side + 0.5f * f.m, f.IW, N);
    name->max_lines = 2;
    name->align = align_center;
}

// Name, price and the code: the code at the right of a wide label, else
// under the name and the price.
void layout_price_qr(Template *t, const LayoutFrame &f) {
    const float N = snapped(f, clampf(0.105f * f.S, 2.0f, 4.0f));
    const float P = snapped(f, clampf(0.22f * f.S, 3.5f, 9.0f));
    const float Ln = line_height(f, N);
    const float Lp = line_height(f, P);
    if ((f.W >= 1.5f * f.H) != f.other_form) {
        const float side = f.H - 2.0f * f.m;
        const float column = f.W - 3.0f * f.m - side;
        name_object(t, f, f.m, f.m, column, N)->max_lines = 2;
        // The price sits at the bottom of the column, below the name's two lines.
        price_object(t, f, f.m, std::fmax(f.H - f.m - Lp, f.m + 2.0f * Ln), column, P, 3.5f);
        code_object(t, f, f.W - f.m - side, f.m, side);
        return;
    }
    name_object(t, f, f.m, f.m, f.IW, N)->max_lines = 2;
    const float price_y = f.m + 2.0f * Ln + 0.3f * f.m;
    price_object(t, f, f.m, price_y, f.IW, P, 3.5f);
    const float top = price_y + Lp + 0.5f * f.m;
    const float side = std::fmin(f.IW, f.H - top - f.m);
    code_object(t, f, (f.W - side) / 2.0f, top, side);
}

struct LayoutDef {
    const char *id;
    void (*lay)(Template *, const LayoutFrame &);
    // A label on a continuous roll: length = this times the width, at least
    // `shortest` mm, landscape so the texts run across the roll.
    float length;
    float shortest;
};

constexpr LayoutDef layouts[] = {
    {"price", layout_price, 0.5f, 15.0f},
    {"price-barcode", layout_price_barcode, 0.62f, 25.0f},
    {"barcode", layout_barcode, 0.5f, 22.0f},
    {"name", layout_name, 0.35f, 12.0f},
    {"plain", layout_plain, 0.3f, 12.0f},
    {"qr", layout_qr, 1.0f, 20.0f},
    {"price-qr", layout_price_qr, 1.2f, 25.0f},
};

} // namespace

int lbl_template_apply(Template *t, const char *layout_id, const Table *table) {
    if (!t || !layout_id) return 1;
    ColumnMapping map;
    lbl_column_mapping(table, &map);
    return lbl_template_apply_mapping(t, layout_id, &map) == st_ok ? 0 : 1;
}

Status lbl_template_apply_mapping(Template *t, const char *layout_id, const ColumnMapping *map) {
    assert(t && layout_id && map);
    std::memset(t->objects, 0, sizeof t->objects);
    t->object_count = 0;
    const LayoutDef *def = nullptr;
    for (const LayoutDef &d : layouts)
        if (std::strcmp(d.id, layout_id) == 0) def = &d;
    if (!def) return st_invalid;

    LayoutFrame f{};
    f.name_col = map->name.column;
    f.price_col = map->price.column;
    f.barcode_col = map->barcode.column;
    f.symbology = map->symbology;
    f.by_value = map->by_value;
    f.W = t->width_mm;
    f.H = t->height_mm;
    f.S = std::fmin(f.W, f.H);
    f.m = 0.06f * f.S;
    if (f.m < 1.0f)
        f.m = 1.0f;
    else
        f.m = std::fmin(f.m, 3.0f);
    f.IW = f.W - 2.0f * f.m;
    f.dpi = t->dpi > 0 ? t->dpi : 203;
    f.portrait = f.H > f.W;
    // A barcode column the user named wins over a link column found by name.
    const bool chosen = map->barcode.source == column_chosen || map->barcode.source == column_letter;
    f.code_col = map->link.column >= 0 && !chosen ? map->link.column : map->barcode.column;
    def->lay(t, f);
    t->layout = def->id;
    // Where the proportions' arrangement leaves the layout no room (a label
    // a little longer than wide, whose barcode would run along it), the
    // other arrangement, when that one fits: so a label made larger never
    // loses the room a smaller one had.
    if (!template_layout_fits(t) || lbl_layout_refusal(t, def->id, nullptr, 0) != st_ok) {
        Template other = *t;
        LayoutFrame g = f;
        g.other_form = true;
        g.portrait = !f.portrait;
        std::memset(other.objects, 0, sizeof other.objects);
        other.object_count = 0;
        def->lay(&other, g);
        if (template_layout_fits(&other) && lbl_layout_refusal(&other, def->id, nullptr, 0) == st_ok) *t = other;
    }
    return st_ok;
}

float lbl_layout_length(const char *layout_id, float width_mm) {
    if (!layout_id) return 0.0f;
    for (const LayoutDef &d : layouts)
        if (std::strcmp(d.id, layout_id) == 0) return clampf(d.length * width_mm, d.shortest, 300.0f);
    return 0.0f;
}

Status lbl_layout_refusal(const Template *t, const char *layout_id, char *buf, size_t size) {
    if (buf && size > 0) buf[0] = '\0';
    if (!t || !layout_id || (std::strcmp(layout_id, "qr") != 0 && std::strcmp(layout_id, "price-qr") != 0))
        return st_ok;
    const int32_t dpi = t->dpi > 0 ? t->dpi : 203;
    const int32_t least = qr_least_modules * lbl_mm_dots(qr_min_module_mm, dpi);
    const int32_t label_w = lbl_template_width_dots(t), label_h = lbl_template_height_dots(t);
    char need[32], width[32], height[32], have[32];
    auto mm = [&](char *out, size_t n, float v) {
        std::snprintf(out, n, "%.1f", static_cast<double>(v));
        const char mark = lbl_text(msg_decimal_mark)[0];
        for (char *p = out; *p; ++p)
            if (*p == '.' && mark) *p = mark;
    };
    mm(width, sizeof width, t->width_mm);
    mm(height, sizeof height, t->height_mm);
    for (int32_t i = 0; i < t->object_count && i < lbl_template_max_objects; ++i) {
        const TemplateObject &o = t->objects[i];
        const int32_t x = lbl_mm_dots(o.x_mm, dpi), y = lbl_mm_dots(o.y_mm, dpi);
        if (o.kind == kind_text) {
            // The box's lines (one for a price) inside the label.
            const int32_t lines = o.fit == fit_whole ? 1 : o.max_lines > 0 ? o.max_lines : 2;
            const int32_t px = lbl_font_px_snap(static_cast<float>(dpi) * o.size_mm / 25.4f);
            if (x >= 0 && y >= 0 && x + lbl_mm_dots(o.width_mm, dpi) <= label_w &&
                y + lines * lbl_text_height(px) <= label_h && lbl_mm_dots(o.width_mm, dpi) > 0)
                continue;
            if (buf && size > 0) std::snprintf(buf, size, lbl_text(msg_layout_texts_too_big), layout_id, width, height);
            return st_range;
        }
        if (o.kind != kind_barcode) continue;
        if (lbl_mm_dots(o.width_mm, dpi) >= least && lbl_mm_dots(o.height_mm, dpi) >= least) continue;
        if (buf && size > 0) {
            mm(need, sizeof need, static_cast<float>(least) * 25.4f / static_cast<float>(dpi));
            mm(have, sizeof have, std::fmax(std::fmin(o.width_mm, o.height_mm), 0.0f));
            std::snprintf(buf, size, lbl_text(msg_layout_too_small), layout_id, need, width, height, have);
        }
        return st_range;
    }
    return st_ok;
}

// ---------------------------------------------------------------------------
// Screen geometry for an on-screen preview

float lbl_dpi_scale(float dpi) { return dpi > 0.0f ? dpi / 96.0f : 1.0f; }

float lbl_mm_to_px(float mm, float pixels_per_inch) { return mm / 25.4f * pixels_per_inch; }

float lbl_points_per_inch(float pixels_per_inch, float backing_scale) {
    if (pixels_per_inch > 0.0f && backing_scale > 0.0f) return pixels_per_inch / backing_scale;
    return 96.0f;
}

float lbl_edid_ppi(const uint8_t *edid, size_t size, int32_t horizontal_pixels) {
    static const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    if (!edid || size < 128 || horizontal_pixels <= 0) return -1.0f;
    if (std::memcmp(edid, header, sizeof header) != 0) return -1.0f;
    int width_mm = 0;
    if (edid[54] != 0 || edid[55] != 0) width_mm = edid[66] + 256 * (edid[68] >> 4);
    if (width_mm == 0 && edid[21] != 0 && edid[22] != 0) width_mm = edid[21] * 10;
    if (width_mm <= 0) return -1.0f;
    float ppi = static_cast<float>(horizontal_pixels) / (static_cast<float>(width_mm) / 25.4f);
    return ppi >= 40.0f && ppi <= 800.0f ? ppi : -1.0f;
}

// min(content, max(1, floor((area - frame) / scale))), done in float so a
// huge quotient never overflows the integer.
static int32_t fit_side(int32_t area, int32_t frame, int32_t content, float s) {
    float room = std::floor(static_cast<float>(static_cast<int64_t>(area) - frame) / s);
    if (!(room >= 1.0f)) room = 1.0f;
    if (room >= static_cast<float>(content)) return content;
    return static_cast<int32_t>(room);
}

void lbl_window_fit(int32_t area_width, int32_t area_height, int32_t frame_width,
                    int32_t frame_height, int32_t content_width, int32_t content_height,
                    float scale, int32_t wanted_width, int32_t wanted_height,
                    int32_t *max_width, int32_t *max_height, int32_t *start_width,
                    int32_t *start_height) {
    float s = scale > 0.0f ? scale : 1.0f;
    int32_t mw = fit_side(area_width, frame_width, content_width, s);
    int32_t mh = fit_side(area_height, frame_height, content_height, s);
    if (max_width) *max_width = mw;
    if (max_height) *max_height = mh;
    if (start_width) *start_width = wanted_width < mw ? wanted_width : mw;
    if (start_height) *start_height = wanted_height < mh ? wanted_height : mh;
}

void lbl_window_place(int32_t origin_x, int32_t origin_y, int32_t area_width,
                      int32_t area_height, int32_t saved_x, int32_t saved_y,
                      int32_t window_width, int32_t window_height, int32_t has_saved,
                      int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
    int64_t w = window_width < area_width ? window_width : area_width;
    int64_t h = window_height < area_height ? window_height : area_height;
    int64_t px, py;
    bool inside = has_saved && saved_x >= origin_x && saved_y >= origin_y &&
                  saved_x + w <= static_cast<int64_t>(origin_x) + area_width &&
                  saved_y + h <= static_cast<int64_t>(origin_y) + area_height;
    if (inside) {
        px = saved_x;
        py = saved_y;
    } else {
        px = origin_x + (area_width - w) / 2;
        py = origin_y + (area_height - h) / 2;
    }
    if (x) *x = static_cast<int32_t>(px);
    if (y) *y = static_cast<int32_t>(py);
    if (width) *width = static_cast<int32_t>(w);
    if (height) *height = static_cast<int32_t>(h);
}
