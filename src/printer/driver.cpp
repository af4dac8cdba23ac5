// The printer language table and the per-language checks and sentences
// its rows point to.
#include "printer/driver.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "printer/brother_ql.h"
#include "printer/dymo.h"
#include "printer/tspl.h"
#include "printer/zpl.h"
#include "render/template.h"

namespace {

// Raster line bytes when the options name no printer model.
constexpr int32_t brother_default_line_bytes = 90;
constexpr int32_t dymo_default_line_bytes = 84;

// A LabelWriter prints at 300 dpi only; a job at any other resolution comes
// out at the wrong size, so it is refused before any row.
Status dymo_check_setup(const DriverSetup *setup, char *why, size_t why_size) {
    if (setup->dpi == 300) return st_ok;
    if (setup->dpi_given)
        std::snprintf(why, why_size, "DYMO LabelWriters print at 300 dpi, not %d: use --dpi 300", setup->dpi);
    else if (setup->printer_id)
        std::snprintf(why, why_size,
                      "DYMO LabelWriters print at 300 dpi, not the %d dpi of %s: add --dpi 300 "
                      "or name the DYMO printer with --printer (see: tagmint printers)",
                      setup->dpi, setup->printer_id);
    else
        std::snprintf(why, why_size,
                      "DYMO LabelWriters print at 300 dpi: add --dpi 300 or name the printer "
                      "with --printer (see: tagmint printers)");
    return st_range;
}

bool dymo_explain_range(const Template *t, const JobOptions *opts, char *why, size_t why_size) {
    if (t->dpi != 300) {
        std::snprintf(why, why_size,
                      "DYMO LabelWriters print at 300 dpi, and this label is set up for %d dpi; "
                      "add --dpi 300 or name the LabelWriter with --printer",
                      t->dpi);
        return true;
    }
    const int32_t w = lbl_template_width_dots(t);
    const int32_t widest = opts && opts->dymo_line_bytes > 0 ? opts->dymo_line_bytes : dymo_default_line_bytes;
    if (w > 8 * widest) {
        std::snprintf(why, why_size, "the label is %d dots wide; this LabelWriter prints at most %d", w,
                      8 * widest);
        return true;
    }
    return false;
}

bool brother_explain_range(const Template *t, const JobOptions *opts, char *why, size_t why_size) {
    const int32_t w = lbl_template_width_dots(t);
    const int32_t line =
        opts && opts->brother_line_bytes > 0 ? opts->brother_line_bytes : brother_default_line_bytes;
    if (w > 8 * line) {
        std::snprintf(why, why_size, "the label is %d dots wide; this Brother prints at most %d", w, 8 * line);
        return true;
    }
    return false;
}

// Rollo and Munbyn printers speak ZPL and TSPL, and so may a generic raw
// ("text only") queue; "tagmint" marks a queue set up for this program,
// whatever it prints.
constexpr Driver drivers[] = {
    {proto_zpl, {"zpl"}, "zpl", 203, 0, false, lbl_zpl_write, nullptr, nullptr,
     {"zebra", "zdesigner", "zpl", "rollo", "munbyn", "text only", "tagmint"}, "ZPL", "ZPL"},
    {proto_tspl, {"tspl"}, "tspl", 203, 0, false, lbl_tspl_write, nullptr, nullptr,
     {"tsc", "tspl", "godex", "argox", "rollo", "munbyn", "text only", "tagmint"}, "TSPL", "TSPL"},
    {proto_brother_ql, {"brother-ql", "brother"}, "bin", 300, 0, true, lbl_brother_ql_write, nullptr,
     brother_explain_range, {"brother ql", "tagmint"}, "Brother QL", "Brother QL raster"},
    {proto_dymo_lw, {"dymo-lw", "dymo"}, "dymo", 300, 300, false, lbl_dymo_lw_write, dymo_check_setup,
     dymo_explain_range, {"dymo", "labelwriter", "tagmint"}, "DYMO LabelWriter", "DYMO LabelWriter raster"},
};

static_assert(std::size(drivers) == lbl_driver_count, "one row per language");

constexpr bool rows_in_protocol_order() {
    for (size_t i = 0; i < std::size(drivers); ++i)
        if (drivers[i].id != i) return false;
    return true;
}
static_assert(rows_in_protocol_order(), "the table is indexed by Protocol");

}  // namespace

const Driver *lbl_driver(uint32_t protocol) {
    return protocol < std::size(drivers) ? &drivers[protocol] : nullptr;
}

const char *lbl_proto_name(uint32_t protocol) {
    const Driver *d = lbl_driver(protocol);
    return d ? d->spellings[0] : "?";
}

int lbl_proto_parse(const char *name, Protocol *out) {
    if (!name || !out) return 0;
    for (const Driver &d : drivers) {
        for (const char *spelling : d.spellings) {
            if (spelling && std::strcmp(spelling, name) == 0) {
                *out = d.id;
                return 1;
            }
        }
    }
    return 0;
}
