// The command line: the version string, the option table and the parser
// that checks each value as it is read (whole numbers, row ranges, media
// sizes, with a suggestion for a mistyped option or command), the size,
// printer and layout listings, and the dispatch to each command's handler.
#include "cli/cli.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "printer/driver.h"
#include "queue/cups_submit.h"
#include "queue/detect.h"
#include "support/messages.h"
#include "support/text.h"

// TAGMINT_COMMIT: the short git id of the checkout this was built from.
#include "tagmint_commit.h"
const char *lbl_version() { return "0.9.0-beta.6 (2026-12-01, " TAGMINT_COMMIT ")"; }

namespace {

// What an option does with the argument after it. A flag takes none.
enum OptionKind { opt_text, opt_whole, opt_decimal, opt_rows, opt_media, opt_dry_run, opt_flag };

// Where the usage text lists an option: not at all (the command lines
// above show it), among the shared options or under reading the file.
enum UsageSection { usage_none, usage_shared, usage_reading, usage_app };

struct OptionSpec {
    const char *name = nullptr;
    OptionKind kind = opt_text;
    const char *CliOptions::*text = nullptr;  // opt_text, opt_media, opt_dry_run
    int32_t CliOptions::*number = nullptr;    // opt_whole, opt_flag; opt_decimal: set to 1 when given
    float CliOptions::*decimal = nullptr;     // opt_decimal
    double min = 0, max = 0;                  // opt_whole, opt_decimal: the accepted range
    const char *takes = nullptr;              // ends "is not ..." when a value is refused
    // The usage text: the section, the place in it, the value's name after
    // the option ("ID"; null for a flag), and the help lines. An option that
    // joins the next one is listed on one line with it and shares its help.
    UsageSection section = usage_none;
    int rank = 0;
    const char *value_name = nullptr;
    const char *help = nullptr;
    bool joins_next = false;
};

constexpr double whole_min = INT32_MIN, whole_max = INT32_MAX;

// Compared in this order. A new option is one more row here (and a field of
// CliOptions); a flag needs only the name, its int32_t field and its help.
const OptionSpec option_table[] = {
    {.name = "--csv", .kind = opt_text, .text = &CliOptions::csv_path},
    {.name = "--out", .kind = opt_text, .text = &CliOptions::out_path},
    {.name = "--queue", .kind = opt_text, .text = &CliOptions::queue,
     .section = usage_shared, .rank = 11, .value_name = "NAME",
     .help = "CUPS queue                                 (tagmint printers)"},
    {.name = "--size", .kind = opt_text, .text = &CliOptions::size_id,
     .section = usage_shared, .rank = 1, .value_name = "ID",
     .help = "label stock, default 2x1                  (tagmint sizes),\n"
             "or any die-cut label written out in mm or in: 62x29mm,\n"
             "4x6in, 2.25x1.25in; 10 mm to the printer's widest label\n"
             "across, 10 to 300 mm long; portrait when longer than wide"},
    {.name = "--layout", .kind = opt_text, .text = &CliOptions::layout_id,
     .section = usage_shared, .rank = 2, .value_name = "ID",
     .help = "what goes on the label, default price      (tagmint layouts)"},
    {.name = "--printer", .kind = opt_text, .text = &CliOptions::printer_id,
     .section = usage_shared, .rank = 3, .value_name = "ID",
     .help = "sets dpi and protocol                      (tagmint printers)"},
    {.name = "--proto", .kind = opt_text, .text = &CliOptions::proto_id,
     .section = usage_shared, .rank = 4, .value_name = "ID",
     .help = "zpl | tspl | brother-ql | dymo-lw, overrides the printer"},
    {.name = "--dpi", .kind = opt_whole, .number = &CliOptions::dpi, .min = 100, .max = 600,
     .takes = "a whole number of dots per inch from 100 to 600",
     .section = usage_shared, .rank = 5, .value_name = "N",
     .help = "print resolution, 100 to 600, overrides the printer"},
    {.name = "--module", .kind = opt_decimal, .decimal = &CliOptions::module_mm, .min = 0.05, .max = 1.0,
     .takes = "a bar width in millimetres from 0.05 to 1",
     .section = usage_shared, .rank = 6, .value_name = "MM",
     .help = "barcode narrow bar width, 0.05 to 1, default from the layout"},
    {.name = "--row", .kind = opt_whole, .number = &CliOptions::row, .min = whole_min, .max = whole_max,
     .takes = "a whole number (data rows count from 0)"},
    {.name = "--rows", .kind = opt_rows, .takes = "FIRST:COUNT, two whole numbers of 0 or more such as 0:10"},
    {.name = "--media", .kind = opt_media, .text = &CliOptions::media,
     .takes = "W or WxL in whole millimetres, such as 62 or 62x29 (62x0 for continuous tape)",
     .section = usage_shared, .rank = 7, .value_name = "WxL",
     .help = "Brother media in mm, L=0 for continuous tape"},
    {.name = "--quantity-column", .kind = opt_text, .text = &CliOptions::quantity_column,
     .section = usage_shared, .rank = 8, .value_name = "NAME",
     .help = "print each row as many times as this column says"},
    {.name = "--copies", .kind = opt_whole, .number = &CliOptions::copies, .min = 1, .max = 500,
     .takes = "a whole number from 1 to 500",
     .section = usage_shared, .rank = 9, .value_name = "N",
     .help = "print every row N times, 1 to 500 (ignored with --quantity-column)"},
    {.name = "--sym", .kind = opt_text, .text = &CliOptions::sym_id,
     .section = usage_shared, .rank = 10, .value_name = "ID",
     .help = "code128 | ean13 | upca | qr | datamatrix | ean8 | upce |\n"
             "itf14; overrides the layout's choice"},
    {.name = "--dry-run", .kind = opt_dry_run, .text = &CliOptions::out_path,
     .section = usage_shared, .rank = 12, .value_name = "FILE",
     .help = "write the job bytes instead of printing"},
    {.name = "--to", .kind = opt_text, .text = &CliOptions::to,
     .section = usage_shared, .rank = 13, .value_name = "WHERE",
     .help = "a printer on the network, socket://HOST[:PORT] (port 9100\n"
             "by default), or a device file such as /dev/usb/lp0"},
    {.name = "--force", .kind = opt_flag, .number = &CliOptions::force,
     .section = usage_shared, .rank = 14,
     .help = "print even when the printer reports paper out, head open\n"
             "or pause"},
    {.name = "--skip-refused", .kind = opt_flag, .number = &CliOptions::skip_refused,
     .section = usage_shared, .rank = 15,
     .help = "job and print: make the labels of the rows that can print,\n"
             "list the refused rows and go on"},
    {.name = "--name-column", .kind = opt_text, .text = &CliOptions::name_column,
     .section = usage_reading, .rank = 1, .value_name = "C", .joins_next = true},
    {.name = "--price-column", .kind = opt_text, .text = &CliOptions::price_column,
     .section = usage_reading, .rank = 2, .value_name = "C", .joins_next = true},
    {.name = "--barcode-column", .kind = opt_text, .text = &CliOptions::barcode_column,
     .section = usage_reading, .rank = 3, .value_name = "C",
     .help = "the column for the name, price or barcode: its header\n"
             "text or its letter (A, B, ..., AA); a header that reads\n"
             "like a letter wins; also --quantity-column"},
    {.name = "--sheet", .kind = opt_text, .text = &CliOptions::sheet,
     .section = usage_reading, .rank = 4, .value_name = "NAME|N",
     .help = "the workbook sheet to read, by name or number (1 = first)"},
    {.name = "--header-row", .kind = opt_whole, .number = &CliOptions::header_row, .min = 1, .max = 1048576,
     .takes = "a row number from 1 to 1048576, as the spreadsheet numbers it",
     .section = usage_reading, .rank = 5, .value_name = "N",
     .help = "the row holding the column names, as the spreadsheet\n"
             "numbers it (1 = first), for title rows above it"},
    {.name = "--decimal-comma", .kind = opt_flag, .number = &CliOptions::decimal_comma,
     .section = usage_reading, .rank = 6,
     .help = "workbook numbers with a decimal comma: 3,49"},
    {.name = "--as-shown", .kind = opt_flag, .number = &CliOptions::as_shown,
     .section = usage_reading, .rank = 7,
     .help = "workbook numbers as the spreadsheet shows them, with\n"
             "currency, text and grouping of their format; with\n"
             "--decimal-comma a point groups digits: 1.234,50 \u20ac\n"
             "(text of a .csv file is always printed as written)"},
    {.name = "--encoding", .kind = opt_text, .text = &CliOptions::encoding,
     .section = usage_reading, .rank = 8, .value_name = "NAME",
     .help = "the encoding of a .csv, .tsv or .txt file, as iconv\n"
             "names it: utf-8, utf-16, windows-1252, gb18030, big5,\n"
             "shift_jis, iso-8859-2, ...; by default found from the\n"
             "text (check shows which)"},
    {.name = "--skip-hidden-rows", .kind = opt_flag, .number = &CliOptions::skip_hidden_rows,
     .section = usage_reading, .rank = 9,
     .help = "leave out the rows a workbook hides (by hand or by a\n"
             "filter); without it they print too"},
    // Listed right after --size: equal ranks keep the table's order.
    {.name = "--gap", .kind = opt_decimal, .number = &CliOptions::gap_given, .decimal = &CliOptions::gap_mm,
     .min = 0, .max = 20, .takes = "a gap in millimetres from 0 to 20",
     .section = usage_shared, .rank = 1, .value_name = "MM",
     .help = "gap between labels, 0 to 20 (default: the size's own)"},
    {.name = "--length", .kind = opt_decimal, .decimal = &CliOptions::length_mm, .min = 10, .max = 300,
     .takes = "a label length in millimetres from 10 to 300",
     .section = usage_shared, .rank = 1, .value_name = "MM",
     .help = "label length on a continuous DK roll, 10 to 300\n"
             "(default: what the layout needs)"},
    {.name = "--port", .kind = opt_whole, .number = &CliOptions::port, .min = 0, .max = 65535,
     .takes = "a port number from 1 to 65535, or 0 for any free port",
     .section = usage_app, .rank = 1, .value_name = "N",
     .help = "the port on 127.0.0.1 to serve on, 1 to 65535; none (or 0)\n"
             "picks a free one"},
    {.name = "--no-open", .kind = opt_flag, .number = &CliOptions::no_open,
     .section = usage_app, .rank = 2,
     .help = "print the address only; do not open the browser"},
};

// The usage text around the option lists: the command lines, the section
// headings and the exit codes.
const char usage_commands[] =
    "tagmint - labels from a spreadsheet, printed in the printer's own language\n"
    "\n"
    "  tagmint preview  --csv FILE [--out FILE.png] [--row N]\n"
    "  tagmint job      --csv FILE --out FILE [--rows FIRST:COUNT]\n"
    "  tagmint print    --csv FILE --queue NAME [--rows FIRST:COUNT] [--dry-run FILE]\n"
    "  tagmint print    --csv FILE --to socket://HOST[:PORT]|DEVICE [--force]\n"
    "  tagmint status   --to socket://HOST[:PORT] --proto zpl|tspl\n"
    "  tagmint check    --csv FILE\n"
    "  tagmint barcode  --sym ID VALUE [--out FILE.png]\n"
    "  tagmint app      [--port N] [--no-open]\n"
    "  tagmint sizes | printers | layouts\n"
    "  tagmint version\n";
const char *const usage_headings[] = {nullptr, "\nShared options\n", "\nReading the file\n", "\nThe app\n"};
const char usage_exit_codes[] =
    "\n"
    "Exit codes: 0 ok, 2 bad arguments, 3 the data cannot make a valid label.\n"
    "status: 0 ready, 3 the printer reports a problem, 2 no answer.\n";

// Help lines start in this column; an option line longer than the gap
// before it puts its help on the lines below.
constexpr size_t usage_help_column = 19;

// One listed option (with the ones that join it): the option line, then
// the help, the first line beside the option when it fits.
void append_option_usage(std::string &out, const OptionSpec *const *group, size_t count) {
    std::string line = "  ";
    for (size_t k = 0; k < count; ++k) {
        if (k) line += ", ";
        line += group[k]->name;
        if (group[k]->value_name) line += std::string(" ") + group[k]->value_name;
    }
    const char *help = group[count - 1]->help ? group[count - 1]->help : "";
    if (line.size() + 2 <= usage_help_column) {
        line.resize(usage_help_column, ' ');
    } else {
        out += line + "\n";
        line.assign(usage_help_column, ' ');
    }
    for (const char *p = help;;) {
        const char *end = std::strchr(p, '\n');
        line.append(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
        out += line + "\n";
        if (!end) break;
        p = end + 1;
        line.assign(usage_help_column, ' ');
    }
}

std::string make_usage() {
    std::string out = usage_commands;
    for (int section = usage_shared; section <= usage_app; ++section) {
        std::vector<const OptionSpec *> listed;
        for (const OptionSpec &option : option_table)
            if (option.section == section) listed.push_back(&option);
        std::stable_sort(listed.begin(), listed.end(),
                  [](const OptionSpec *a, const OptionSpec *b) { return a->rank < b->rank; });
        out += usage_headings[section];
        for (size_t first = 0; first < listed.size();) {
            size_t end = first + 1;
            while (listed[end - 1]->joins_next && end < listed.size()) ++end;
            append_option_usage(out, listed.data() + first, end - first);
            first = end;
        }
    }
    return out + usage_exit_codes;
}

// Command words, then the spellings answered before any option; the
// suggestion for a mistyped command is picked among all of them.
const char *const command_words[] = {"preview", "job", "print", "check", "barcode", "sizes", "printers", "layouts", "status",
                                     "app", "version", "--help", "--version"};

bool is_space(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Optional spaces around an optional sign and decimal digits, nothing else.
// Digits beyond what any range here needs are read as a large value, not
// wrapped.
bool read_whole(const char *text, int64_t *out) {
    const char *p = text;
    while (is_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!is_digit(*p)) return false;
    int64_t v = 0;
    for (; is_digit(*p); ++p) {
        if (v < 1000000000000) v = v * 10 + (*p - '0');
    }
    while (is_space(*p)) ++p;
    if (*p) return false;
    *out = negative ? -v : v;
    return true;
}

// Optional spaces around digits with at most one decimal point.
bool read_decimal(const char *text, double *out) {
    const char *p = text;
    while (is_space(*p)) ++p;
    const char *start = p;
    int digits = 0, points = 0;
    for (; is_digit(*p) || *p == '.'; ++p) {
        if (*p == '.') ++points;
        else ++digits;
    }
    const char *stop = p;
    while (is_space(*p)) ++p;
    if (*p || digits == 0 || points > 1) return false;
    *out = std::strtod(std::string(start, stop).c_str(), nullptr);
    return true;
}

bool read_rows(const char *text, int32_t *first, int32_t *count) {
    const char *colon = std::strchr(text, ':');
    if (!colon) return false;
    int64_t a = 0, b = 0;
    if (!read_whole(std::string(text, colon).c_str(), &a) || !read_whole(colon + 1, &b)) return false;
    if (a < 0 || b < 0 || a > INT32_MAX || b > INT32_MAX) return false;
    *first = static_cast<int32_t>(a);
    *count = static_cast<int32_t>(b);
    return true;
}

// Up to three digits, as a value of at most 255 (one byte of the Brother
// print information).
bool read_mm(const char **p, int32_t *out) {
    int32_t v = 0, n = 0;
    while (is_digit(**p) && n < 4) {
        v = v * 10 + (**p - '0');
        ++*p;
        ++n;
    }
    if (n == 0 || n > 3 || v > 255) return false;
    *out = v;
    return true;
}

int usage_error() {
    std::fputs(cli_usage(), stderr);
    return 2;
}

// Edit distance in which swapping two neighbours counts once, so "--cvs" is
// one step from "--csv". Upper-case letters count as their lower case.
size_t edit_distance(const char *typed, const char *known) {
    std::string a(typed), b(known);
    for (char &c : a) c = ascii_lower(c);
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The known word closest to the typed one, when it is close enough to be
// the one meant: a step or so for a short word, up to three for a long one,
// or the only word the typed text begins (four letters or more).
const char *closest(const char *typed, const char *const *known, size_t count) {
    const char *best = nullptr;
    size_t best_distance = SIZE_MAX;
    for (size_t i = 0; i < count; ++i) {
        const size_t distance = edit_distance(typed, known[i]);
        std::string bare(known[i]);
        bare.erase(0, bare.find_first_not_of('-'));
        const size_t allowed = std::max<size_t>(1, std::min<size_t>(3, bare.size() / 2));
        // On a tie the word as long as the typed one wins: a letter typed
        // wrong is likelier than one missing or one too many.
        const bool tie_nearer = distance == best_distance && std::strlen(known[i]) == std::strlen(typed) &&
                                std::strlen(best) != std::strlen(typed);
        if (distance <= allowed && (distance < best_distance || tie_nearer)) {
            best = known[i];
            best_distance = distance;
        }
    }
    if (best) return best;
    std::string bare(typed);
    bare.erase(0, bare.find_first_not_of('-'));
    if (bare.size() < 4) return nullptr;
    const size_t typed_length = std::strlen(typed);
    for (size_t i = 0; i < count; ++i) {
        if (std::strncmp(known[i], typed, typed_length) != 0) continue;
        if (best) return nullptr;  // more than one: no guess
        best = known[i];
    }
    return best;
}

// "tagmint: unknown WHAT TYPED (did you mean GUESS?)" and the usage text.
int unknown(const char *what, const char *typed, const char *const *known, size_t count) {
    const char *guess = closest(typed, known, count);
    const char *shown = typed[0] ? typed : "\"\"";
    if (guess)
        std::fprintf(stderr, "tagmint: unknown %s %s (did you mean %s?)\n", what, shown, guess);
    else
        std::fprintf(stderr, "tagmint: unknown %s %s\n", what, shown);
    return usage_error();
}

// One line, so the suggestion stays on screen: "tagmint: unknown option
// --cvs (did you mean --csv?); see: tagmint --help".
int unknown_option(const char *typed) {
    std::vector<const char *> names;
    for (const OptionSpec &option : option_table) names.push_back(option.name);
    names.push_back("--help");
    const char *guess = closest(typed, names.data(), names.size());
    std::fputs("tagmint: ", stderr);
    if (guess)
        std::fprintf(stderr, lbl_text(msg_cli_unknown_option_guess), typed, guess);
    else
        std::fprintf(stderr, lbl_text(msg_cli_unknown_option), typed);
    std::fputc('\n', stderr);
    return 2;
}

const OptionSpec *find_option(const char *name) {
    for (const OptionSpec &option : option_table) {
        if (std::strcmp(name, option.name) == 0) return &option;
    }
    return nullptr;
}

// Stores the option's value; false after its refusal was written.
bool apply(const OptionSpec &option, const char *value, CliOptions *opts) {
    switch (option.kind) {
    case opt_text:
        opts->*(option.text) = value;
        return true;
    case opt_whole: {
        int64_t v = 0;
        if (!read_whole(value, &v) || v < option.min || v > option.max) break;
        opts->*(option.number) = static_cast<int32_t>(v);
        return true;
    }
    case opt_decimal: {
        double v = 0;
        if (!read_decimal(value, &v) || v < option.min || v > option.max) break;
        opts->*(option.decimal) = static_cast<float>(v);
        if (option.number) opts->*(option.number) = 1;
        return true;
    }
    case opt_rows:
        if (!read_rows(value, &opts->rows_first, &opts->rows_count)) break;
        opts->rows_given = 1;
        return true;
    case opt_media: {
        int32_t width = 0, length = 0;
        if (cli_parse_media(value, &width, &length) != st_ok) break;
        opts->*(option.text) = value;
        return true;
    }
    case opt_dry_run:
        opts->dry_run = 1;
        opts->out_path = value;
        return true;
    case opt_flag:
        opts->*(option.number) = 1;
        return true;
    }
    cli_refuse_value(option.name, value);
    return false;
}

// Grouped by kind, each group under its heading and in catalogue order; a
// continuous roll shows its width and "continuous".
int list_sizes() {
    for (int32_t kind = size_kind_tag; kind < size_kind_custom; ++kind) {
        if (kind != size_kind_tag) std::putchar('\n');
        std::printf("%s:\n", lbl_size_kind_heading(kind));
        for (int i = 0; i < lbl_sizes_count(); ++i) {
            const LabelSize *s = lbl_size_at(static_cast<uint32_t>(i));
            if (s->kind != kind) continue;
            if (s->height_mm > 0)
                std::printf("%-14s %-28s %.2f x %.2f mm\n", s->id, s->description,
                            static_cast<double>(s->width_mm), static_cast<double>(s->height_mm));
            else
                std::printf("%-14s %-28s %.2f mm, continuous\n", s->id, s->description,
                            static_cast<double>(s->width_mm));
        }
    }
    std::puts("\nAny other die-cut label: --size WxH with mm or in, such as 62x29mm or 4x6in.");
    return 0;
}

int list_printers() {
    for (int i = 0; i < lbl_printers_count(); ++i) {
        const PrinterModel *p = lbl_printer_at(static_cast<uint32_t>(i));
        std::printf("%-20s %-34s %d dpi, %s, up to %g mm\n", p->id, p->description, p->dpi,
                    lbl_proto_name(p->protocol), static_cast<double>(p->max_width_mm));
    }
    std::printf("\nqueues on this machine:\n");
    static char names[32][lbl_queue_name_size];
    const int n = lbl_print_list_queues(names, 32);
    // Beside each queue, the printer language its name suggests.
    for (int i = 0; i < n; ++i) {
        char guess[64];
        lbl_queue_guess_text(names[i], guess, sizeof guess);
        std::printf("  %-24s %s\n", names[i], guess);
    }
    if (n == 0) std::printf("  (none)\n");
    return 0;
}

int list_layouts() {
    for (int i = 0; i < lbl_layouts_count(); ++i) {
        std::printf("%-10s %s\n", lbl_layout_id_at(static_cast<uint32_t>(i)),
                    lbl_layout_name_at(static_cast<uint32_t>(i)));
    }
    return 0;
}

}  // namespace

const char *cli_usage() {
    static const std::string text = make_usage();
    return text.c_str();
}

Status cli_parse_media(const char *text, int32_t *width_mm, int32_t *length_mm) {
    if (!text) return st_invalid;
    const char *p = text;
    int32_t width = 0, length = -1;
    if (!read_mm(&p, &width) || width < 1) return st_invalid;
    if (*p == 'x') {
        ++p;
        if (!read_mm(&p, &length)) return st_invalid;
    }
    if (*p) return st_invalid;
    if (width_mm) *width_mm = width;
    if (length_mm) *length_mm = length;
    return st_ok;
}

void cli_refuse_value(const char *option, const char *value) {
    const OptionSpec *known = find_option(option);
    const char *takes = known && known->takes ? known->takes : "a value it takes";
    std::fprintf(stderr, "tagmint: %s \"%.60s\" is not %s\n", option, value ? value : "", takes);
}

int cli_cannot_write(const char *path, int error) {
    std::fprintf(stderr, "tagmint: cannot write %s: %s\n", path, std::strerror(error != 0 ? error : EIO));
    return 2;
}

int cli_parse(int argc, char **argv, CliOptions *opts) {
    *opts = CliOptions{};
    opts->size_id = "2x1";
    opts->layout_id = "price";
    int i = 2;
    while (i < argc) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(cli_usage(), stdout);
            return 0;
        }
        if (const OptionSpec *option = find_option(arg)) {
            if (option->kind == opt_flag) {
                apply(*option, nullptr, opts);
                i += 1;
                continue;
            }
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tagmint: %s needs a value\n", arg);
                return usage_error();
            }
            if (!apply(*option, argv[i + 1], opts)) return 2;
            i += 2;
            continue;
        }
        // A lone "-" is standard input, given as the file.
        if (arg[0] == '-' && arg[1] != '\0') return unknown_option(arg);
        if (opts->value_count == 4) return usage_error();
        opts->values[opts->value_count++] = arg;
        i += 1;
    }
    return -1;
}

namespace {

// The commands that read a spreadsheet take it from --csv or as the one
// argument without an option: `tagmint check products.xlsx`. false after
// the refusal of a second file.
bool take_file_argument(CliOptions *opts) {
    if (opts->value_count == 0) return true;
    if (!opts->csv_path && opts->value_count == 1) {
        opts->csv_path = opts->values[0];
        opts->value_count = 0;
        return true;
    }
    const char *extra = opts->csv_path ? opts->values[0] : opts->values[1];
    const char *file = opts->csv_path ? opts->csv_path : opts->values[0];
    std::fputs("tagmint: ", stderr);
    std::fprintf(stderr, lbl_text(msg_cli_second_file), extra, file);
    std::fputc('\n', stderr);
    return false;
}

int run_command(int argc, char **argv) {
    if (argc < 2) return usage_error();
    const char *command = argv[1];
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        std::fputs(cli_usage(), stdout);
        return 0;
    }
    if (std::strcmp(command, "version") == 0 || std::strcmp(command, "--version") == 0 ||
        std::strcmp(command, "-V") == 0) {
        std::printf("tagmint %s\n", lbl_version());
        return 0;
    }
    bool known = false;
    for (const char *word : command_words) known = known || std::strcmp(command, word) == 0;
    if (!known) return unknown("command", command, command_words, std::size(command_words));

    CliOptions opts;
    const int early = cli_parse(argc, argv, &opts);
    if (early >= 0) return early;

    const bool reads_file = std::strcmp(command, "preview") == 0 || std::strcmp(command, "job") == 0 ||
                            std::strcmp(command, "print") == 0 || std::strcmp(command, "check") == 0;
    if (reads_file && !take_file_argument(&opts)) return 2;

    if (std::strcmp(command, "preview") == 0) return cmd_preview(&opts);
    if (std::strcmp(command, "job") == 0) return cmd_job(&opts);
    if (std::strcmp(command, "print") == 0) return cmd_print(&opts);
    if (std::strcmp(command, "check") == 0) return cmd_check(&opts);
    if (std::strcmp(command, "barcode") == 0) {
        if (opts.value_count < 1) {
            std::fputs("tagmint: barcode needs a value\n", stderr);
            return 2;
        }
        return cmd_barcode(&opts, opts.values[0]);
    }
    if (std::strcmp(command, "status") == 0) return cmd_status(&opts);
    if (std::strcmp(command, "app") == 0) return cmd_app(&opts);
    if (std::strcmp(command, "sizes") == 0) return list_sizes();
    if (std::strcmp(command, "printers") == 0) return list_printers();
    if (std::strcmp(command, "layouts") == 0) return list_layouts();
    return usage_error();
}

}  // namespace

// Whatever the command, what it wrote to standard output must have arrived:
// a full disk or a closed pipe is an error, not a silent success.
int cli_main(int argc, char **argv) {
    int status = run_command(argc, argv);
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (!flushed || std::ferror(stdout)) {
        std::fputs("tagmint: ", stderr);
        std::fprintf(stderr, lbl_text(msg_stdout_failed), std::strerror(error != 0 ? error : EIO));
        std::fputc('\n', stderr);
        if (status == 0) status = 2;
    }
    return status;
}
