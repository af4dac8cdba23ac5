// Job set-up shared by the spreadsheet commands: loads the input, lays the
// user's column choices over the synonym mapping, builds the label template
// and picks the protocol from the options and the printer's defaults,
// reports unmapped and mapped columns, and fills the job options. Complaints
// go to standard error here so every command words them the same way.
#include "cli/setup.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cli/cli.h"
#include "printer/driver.h"
#include "printer/job_options.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/encoding.h"
#include "sheet/load.h"
#include "sheet/table.h"
#include "support/messages.h"

namespace {

// Printer defaults when no --printer is given: a ZPL printer at its
// language's default resolution.
constexpr Protocol default_protocol = proto_zpl;
constexpr float default_max_width_mm = 104.0f;

constexpr size_t name_buffer = 48; // placeholder names, cut to 47 bytes

// The three column-reading objects by placeholder name: what the user
// calls them and the option that picks their column.
struct ObjectColumn {
    const char *placeholder; // inner name of the placeholder
    const char *what;
    const char *noun;
    const char *option;
    const char *CliOptions::*choice;
    ColumnMatch ColumnMapping::*match;
};
const ObjectColumn object_columns[] = {
    {"Name", "the name", "name", "--name-column", &CliOptions::name_column, &ColumnMapping::name},
    {"Price", "the price", "price", "--price-column", &CliOptions::price_column, &ColumnMapping::price},
    {"Barcode", "the barcode", "barcode", "--barcode-column", &CliOptions::barcode_column,
     &ColumnMapping::barcode},
};

const ObjectColumn *object_column(const char *placeholder) {
    for (const ObjectColumn &o : object_columns)
        if (std::strcmp(o.placeholder, placeholder) == 0) return &o;
    return nullptr;
}

// A header as the lists show it: quoted when it is empty, has spaces
// around it or holds a comma, so the list stays readable.
void put_header(FILE *out, const char *h) {
    size_t n = std::strlen(h);
    bool quote = n == 0 || h[0] == ' ' || h[n - 1] == ' ' || std::strchr(h, ',');
    std::fprintf(out, quote ? "\"%s\"" : "%s", h);
}

// "Artikel, VK brutto, EAN-Code"
void put_headers(FILE *out, const Table *table) {
    for (int32_t c = 0; c < table->columns; ++c) {
        if (c > 0) std::fputs(", ", out);
        put_header(out, table->header[c] ? table->header[c] : "");
    }
}

// The synonym mapping with the user's column choices laid over it. With a
// table, a choice that names no column is refused on standard error
// (st_invalid);
// without one the choices wait for the file.
Status resolve_columns(const CliOptions *opts, const Table *table, ColumnMapping *map) {
    lbl_column_mapping(table, map);
    if (!table) return st_ok;
    for (const ObjectColumn &o : object_columns) {
        const char *text = opts->*(o.choice);
        if (!text) continue;
        int32_t by_letter = 0;
        int32_t c = lbl_table_column_named(table, text, &by_letter);
        if (c < 0) {
            int32_t letter = lbl_column_letter_index(text);
            if (letter >= 0) {
                char last[8];
                lbl_column_letter(table->columns - 1, last, sizeof last);
                std::fprintf(stderr, "tagmint: %s %s: the file has %d column%s (A to %s): ",
                             o.option, text, table->columns, table->columns == 1 ? "" : "s", last);
            } else {
                std::fprintf(stderr, "tagmint: %s \"%s\": no such column; the file's columns are: ",
                             o.option, text);
            }
            put_headers(stderr, table);
            std::fputc('\n', stderr);
            return st_invalid;
        }
        map->*(o.match) = ColumnMatch{c, by_letter ? column_letter : column_chosen};
    }
    lbl_column_mapping_symbology(table, map);
    return st_ok;
}

// setup_label; notes (not refusals) only when told to, so that a second
// set-up of the same options says nothing twice.
Status setup(const CliOptions *opts, Template *t, const Table *table, Protocol *proto, bool notes) {
    assert(opts && t);
    const char *size_id = opts->size_id ? opts->size_id : "2x1";
    const char *layout_id = opts->layout_id ? opts->layout_id : "price";

    // A size that is not in the catalogue may be written out: 62x29mm.
    static LabelSize custom;
    static char custom_text[64];
    const LabelSize *size = lbl_size_find(size_id);
    if (!size) {
        char why[160];
        const Status parsed = lbl_size_parse(size_id, &custom, custom_text, sizeof custom_text, why, sizeof why);
        if (parsed == st_range) {
            std::fprintf(stderr, "tagmint: %s\n", why);
            return st_invalid;
        }
        if (parsed != st_ok) {
            std::fprintf(stderr, "tagmint: unknown size %s (see: tagmint sizes)\n", size_id);
            return st_invalid;
        }
        size = &custom;
    }
    const bool continuous = size->height_mm <= 0.0f;
    if (opts->length_mm > 0.0f && !continuous) {
        std::fprintf(stderr,
                     "tagmint: --length is for a continuous roll (DK-22205, DK-22210, DK-22223); %s labels are "
                     "%.1f mm long\n",
                     size_id, static_cast<double>(size->height_mm));
        return st_invalid;
    }
    if (opts->gap_given && opts->gap_mm > 0.0f && continuous) {
        std::fprintf(stderr, "tagmint: --gap is for die-cut labels; %s is a continuous roll\n", size_id);
        return st_invalid;
    }

    int32_t dpi = lbl_driver(default_protocol)->default_dpi;
    Protocol protocol = default_protocol;
    float max_width_mm = default_max_width_mm;
    if (opts->printer_id) {
        const PrinterModel *model = lbl_printer_find(opts->printer_id);
        if (!model) {
            const char *refusal = lbl_printer_refusal(opts->printer_id);
            if (refusal)
                std::fprintf(stderr, "tagmint: %s\n", refusal);
            else
                std::fprintf(stderr, "tagmint: unknown printer %s (see: tagmint printers)\n",
                             opts->printer_id);
            return st_invalid;
        }
        dpi = model->dpi;
        protocol = model->protocol;
        max_width_mm = model->max_width_mm;
    }
    if (opts->dpi > 0) dpi = opts->dpi;
    if (opts->proto_id && !lbl_proto_parse(opts->proto_id, &protocol)) {
        std::fprintf(stderr, "tagmint: unknown protocol %s\n", opts->proto_id);
        return st_invalid;
    }
    // The language's own refusals of these choices, before any row.
    const Driver *driver = lbl_driver(protocol);
    if (driver->check_setup) {
        const DriverSetup chosen{dpi, opts->dpi > 0, opts->printer_id};
        char why[256];
        if (driver->check_setup(&chosen, why, sizeof why) != st_ok) {
            std::fprintf(stderr, "tagmint: %s\n", why);
            return st_invalid;
        }
    }
    int32_t media_width = 0, media_length = -1;
    if (opts->media && cli_parse_media(opts->media, &media_width, &media_length) != st_ok) {
        cli_refuse_value("--media", opts->media);
        return st_invalid;
    }
    // A DK roll says its own media; another --media would make a job for a
    // roll that is not in the printer.
    if (opts->media && size->kind == size_kind_brother_dk &&
        (media_width != size->media_width_mm || (media_length >= 0 && media_length != size->media_length_mm))) {
        std::fprintf(stderr, "tagmint: ");
        std::fprintf(stderr, lbl_text(msg_media_dk_conflict), opts->media, size_id, size_id);
        std::fputc('\n', stderr);
        return st_invalid;
    }
    if (size->width_mm > max_width_mm) {
        std::fprintf(stderr, "tagmint: %.1f mm label is wider than the %g mm this printer takes\n",
                     static_cast<double>(size->width_mm), static_cast<double>(max_width_mm));
        return st_invalid;
    }

    ColumnMapping map;
    if (resolve_columns(opts, table, &map) != st_ok) return st_invalid;
    // A continuous roll's label is as long as --length says, else as long as
    // the layout wants at this width.
    float height = size->height_mm;
    if (continuous) height = opts->length_mm > 0.0f ? opts->length_mm : lbl_layout_length(layout_id, size->width_mm);
    lbl_template_init(t, size->description, dpi, size->width_mm, height);
    t->gap_mm = opts->gap_given && !continuous ? opts->gap_mm : size->gap_mm;
    if (lbl_template_apply_mapping(t, layout_id, &map) != st_ok) {
        std::fprintf(stderr, "tagmint: unknown layout %s (see: tagmint layouts)\n", layout_id);
        return st_invalid;
    }
    // On a narrow roll the layout may want more length than its share of
    // the width (a barcode turned along the roll): the first whole
    // millimetre at which it fits.
    while (continuous && opts->length_mm <= 0.0f && height < lbl_size_max_length_mm &&
           lbl_template_layout_fit(t, nullptr, 0) != st_ok) {
        height = std::floor(height) + 1.0f;
        lbl_template_init(t, size->description, dpi, size->width_mm, height);
        lbl_template_apply_mapping(t, layout_id, &map);
    }
    char refusal[320];
    if (lbl_layout_refusal(t, layout_id, refusal, sizeof refusal) != st_ok) {
        std::fprintf(stderr, "tagmint: %s\n", refusal);
        return st_invalid;
    }

    // An unknown --sym is a mistake whether or not the layout has a code.
    Symbology sym = sym_code128;
    if (opts->sym_id && lbl_sym_parse(opts->sym_id, &sym) != st_ok) {
        std::fprintf(stderr, "tagmint: unknown symbology %s\n", opts->sym_id);
        return st_invalid;
    }
    for (int i = 0; i < t->object_count; ++i) {
        TemplateObject *o = &t->objects[i];
        if (o->kind != kind_barcode) continue;
        if (opts->module_mm > 0.0f) {
            // The module given is the module printed.
            o->module_mm = opts->module_mm;
            o->least_module_mm = 0.0f;
        }
        if (opts->sym_id) {
            o->symbology = static_cast<int32_t>(sym);
            o->by_value = 0;
        }
    }

    // "WxL" with L = 0 is a continuous roll: no gap between labels, so the
    // Brother job says continuous tape instead of the stock's die-cut size.
    if (opts->media && driver->takes_media && media_length == 0) t->gap_mm = 0.0f;
    if (opts->media && !driver->takes_media && notes)
        std::fprintf(stderr, "note: --media is for Brother QL printers; ignored for %s\n", lbl_proto_name(protocol));

    if (proto) *proto = protocol;
    return st_ok;
}

// How a row of names suits the job the options ask for (ReadOptions::header_fit).
int header_fit(const Table *header, void *user) {
    const CliOptions *opts = static_cast<const CliOptions *>(user);
    const char *const choices[3] = {opts->name_column, opts->price_column, opts->barcode_column};
    return lbl_layout_header_fit(opts->layout_id ? opts->layout_id : "price", header, choices);
}

} // namespace

int setup_label(const CliOptions *opts, Template *t, const Table *table, Protocol *proto) {
    return setup(opts, t, table, proto, true) == st_ok ? 1 : 0;
}

int report_unmapped(const Template *t, const Table *table) {
    int lines = 0;
    char name[name_buffer];
    for (int i = lbl_template_unmapped(t, 0, name, sizeof name); i >= 0;
         i = lbl_template_unmapped(t, i + 1, name, sizeof name)) {
        ++lines;
        const ObjectColumn *o = object_column(name);
        if (!o) {
            std::fprintf(stderr, "%sno column for {%s}: name a column %s\n", "tagmint: ", name, name);
            continue;
        }
        std::fprintf(stderr, "tagmint: no column for %s; ", o->what);
        if (table && table->columns > 0) {
            std::fputs("the file's columns are: ", stderr);
            put_headers(stderr, table);
            std::fputs("; ", stderr);
        }
        std::fprintf(stderr, "pick one with %s\n", o->option);
    }
    // Not one column recognised: the names are often in another row, under
    // a title, or on another sheet.
    bool any_bound = false;
    for (int i = 0; t && i < t->object_count && i < lbl_template_max_objects; ++i)
        any_bound = any_bound || t->objects[i].column >= 0;
    if (lines > 0 && !any_bound && table && table->columns > 0)
        std::fputs("note: if the column names are not in the first row, --header-row N names their row\n",
                   stderr);
    return lines;
}

void report_columns(const CliOptions *opts, const Template *t, const Table *table) {
    if (!opts || !t) return;
    // The same set-up without a table leaves every column-reading object
    // with its placeholder, which names the field.
    Template scratch;
    Protocol proto;
    if (setup(opts, &scratch, nullptr, &proto, false) != st_ok) return;
    if (scratch.object_count == 0 || scratch.object_count != t->object_count) return;
    // How each column was found, for the objects the mapping fed.
    ColumnMapping map;
    const bool have_map = table && resolve_columns(opts, table, &map) == st_ok;

    for (int i = 0; i < scratch.object_count; ++i) {
        const char *text = scratch.objects[i].text;
        if (text[0] != '{') continue;
        char name[name_buffer];
        size_t n = 0;
        while (text[1 + n] && text[1 + n] != '}' && n < sizeof name - 1) {
            name[n] = text[1 + n];
            ++n;
        }
        name[n] = '\0';
        int32_t column = t->objects[i].column;
        const ObjectColumn *o = object_column(name);
        if (column < 0 || !table || column >= table->columns) {
            if (!o) {
                std::printf("  %-8s <- no column: name a column %s\n", name, name);
                continue;
            }
            std::printf("  %-8s <- no column; ", name);
            if (table && table->columns > 0) {
                std::fputs("the file's columns are: ", stdout);
                put_headers(stdout, table);
                std::fputs("; ", stdout);
            }
            std::printf("pick one with %s\n", o->option);
            continue;
        }
        ColumnMatch found = o && have_map ? map.*(o->match) : ColumnMatch{column, column_exact};
        // The qr layouts read their code from the link column when there is one.
        if (have_map && found.column != column && map.link.column == column) found = map.link;
        const int32_t source = found.source;
        if (source == column_exact) {
            std::printf("  %-8s <- %s\n", name, table->header[column]);
            continue;
        }
        std::printf("  %-8s <- ", name);
        put_header(stdout, table->header[column]);
        char letter[8];
        lbl_column_letter(column, letter, sizeof letter);
        switch (source) {
        case column_loose:
            std::printf(" (loose match; %s picks another)\n", o->option);
            break;
        case column_fallback:
            std::printf(" (fallback: no header reads as %s; %s picks another)\n", o->noun,
                        o->option);
            break;
        case column_guess:
            std::fputc(' ', stdout);
            std::printf(lbl_text(msg_column_guess), o->option);
            std::fputc('\n', stdout);
            break;
        case column_letter:
            std::printf(" (column %s, %s)\n", letter, o->option);
            break;
        default:
            std::printf(" (%s)\n", o->option);
            break;
        }
    }
}

void fill_job_options(const CliOptions *opts, JobOptions *jo, const Table *table) {
    if (!jo) return;
    std::memset(jo, 0, sizeof *jo);
    if (!opts) return;
    jo->copies = opts->copies;
    jo->quantity_column = opts->quantity_column;
    jo->skip_refused = opts->skip_refused;
    // A column letter, or a header that only matches loosely, becomes the
    // header text the quantity count looks up.
    if (table && opts->quantity_column && lbl_table_column(table, opts->quantity_column) < 0) {
        int32_t c = lbl_table_column_named(table, opts->quantity_column, nullptr);
        if (c >= 0 && table->header[c]) jo->quantity_column = table->header[c];
    }
    lbl_job_opts_printer(jo, lbl_printer_find(opts->printer_id));
    // A Brother DK roll names its own media: width and label length (0 for
    // a continuous roll), unless --media says otherwise.
    const LabelSize *size = lbl_size_find(opts->size_id);
    if (size && size->media_width_mm > 0 && !opts->media) {
        jo->media_width_mm = size->media_width_mm;
        jo->media_length_mm = size->media_length_mm;
        if (jo->brother_line_bytes == 0) jo->brother_line_bytes = size->media_width_mm >= 63 ? 162 : 90;
    }
    if (opts->media) {
        int width = 0, length = 0;
        if (std::sscanf(opts->media, "%dx%d", &width, &length) >= 1) {
            jo->media_width_mm = width;
            jo->media_length_mm = length;
            if (jo->brother_line_bytes == 0) jo->brother_line_bytes = width >= 63 ? 162 : 90;
        }
    }
}

const char *input_name(const CliOptions *opts) {
    if (!opts->csv_path) return "";
    return std::strcmp(opts->csv_path, "-") == 0 ? lbl_text(msg_standard_input) : opts->csv_path;
}

Status load_input(const CliOptions *opts, Table *table, TextEncoding *read) {
    if (!opts->csv_path) {
        std::fputs("tagmint: --csv is required\n", stderr);
        return st_invalid;
    }
    if (opts->encoding) {
        char why[256];
        if (!lbl_text_encoding_known(opts->encoding, why, sizeof why)) {
            std::fprintf(stderr, "tagmint: %s\n", why);
            return st_invalid;
        }
    }
    // Room for a refusal that lists a workbook's sheets.
    char msg[1024];
    ReadOptions options{};
    options.sheet = opts->sheet;
    options.header_row = opts->header_row;
    options.decimal_comma = opts->decimal_comma;
    options.as_shown = opts->as_shown;
    options.encoding = opts->encoding;
    options.skip_hidden_rows = opts->skip_hidden_rows;
    // Title rows above the names, and a first sheet that is not the
    // products: the names are looked for as this layout needs them.
    options.header_fit = header_fit;
    options.header_fit_user = const_cast<CliOptions *>(opts);
    SheetInfo info;
    Status loaded = lbl_table_load_file_ex(table, opts->csv_path, &options, &info, msg, sizeof msg);
    if (loaded != st_ok) {
        std::fprintf(stderr, "tagmint: %s: %s\n", input_name(opts), msg[0] ? msg : lbl_status_str(st_format));
        lbl_table_free(table);
        return loaded;
    }
    // A workbook of several sheets read without --sheet: say which sheet,
    // and which one the workbook opens on when that is another.
    if (!opts->sheet && info.count > 1) {
        std::fprintf(stderr, "note: read sheet \"%s\" (%d of %d)", info.name, info.index + 1, info.count);
        if (info.read_hidden) std::fputs(", which is hidden", stderr);
        if (info.active != info.index)
            std::fprintf(stderr, "; the workbook opens on \"%s\"", info.active_name);
        std::fputs("; --sheet picks another\n", stderr);
    }
    // A hidden sheet the user chose by its number may not be the one meant.
    if (opts->sheet && info.by_number && info.read_hidden) {
        std::fputs("note: ", stderr);
        std::fprintf(stderr, lbl_text(msg_note_sheet_hidden), info.name, info.index + 1, info.count);
        std::fputc('\n', stderr);
    }
    if (info.header_found) {
        std::fputs("note: ", stderr);
        std::fprintf(stderr, lbl_text(msg_note_header_row), info.header_row);
        std::fputc('\n', stderr);
    }
    const int32_t hidden = info.hidden_skipped > 0 ? info.hidden_skipped : info.hidden_rows;
    if (hidden > 0) {
        const bool many = lbl_lang_plural(hidden);
        const MessageId id = info.hidden_skipped > 0 ? (many ? msg_note_hidden_skipped_many : msg_note_hidden_skipped_one)
                                                     : (many ? msg_note_hidden_rows_many : msg_note_hidden_rows_one);
        std::fputs("note: ", stderr);
        std::fprintf(stderr, lbl_text(id), hidden);
        std::fputc('\n', stderr);
    }
    if (info.text.how == text_read_none && opts->encoding)
        std::fputs("note: --encoding is for delimited text; ignored for a workbook\n", stderr);
    if (const char *guess = lbl_text_encoding_note(&info.text))
        std::fprintf(stderr, "note: %s; %s\n", guess, lbl_text(msg_encoding_other));
    if (read) *read = info.text;
    return st_ok;
}
