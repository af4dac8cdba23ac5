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
#include "queue/detect.h"
#include "support/messages.h"

const char cli_usage_text[] =
    "tagmint - labels from a spreadsheet, printed in the printer's own language\n"
    "\n"
    "  tagmint preview  --csv FILE [--out FILE.png] [--row N]\n"
    "  tagmint job      --csv FILE --out FILE [--rows FIRST:COUNT]\n"
    "  tagmint print    --csv FILE --queue NAME [--rows FIRST:COUNT] [--dry-run FILE]\n"
    "  tagmint print    --csv FILE --to socket://HOST[:PORT]|DEVICE [--force]\n"
    "  tagmint status   --to socket://HOST[:PORT] --proto zpl|tspl\n"
    "  tagmint check    --csv FILE\n"
    "  tagmint barcode  --sym code128|ean13|upca VALUE [--out FILE.png]\n"
    "  tagmint app      [--port N] [--no-open]\n"
    "  tagmint sizes | printers | layouts\n"
    "  tagmint version\n"
    "\n"
    "Shared options\n"
    "  --size ID        label stock, default 2x1                  (tagmint sizes)\n"
    "  --layout ID      what goes on the label, default price      (tagmint layouts)\n"
    "  --printer ID     sets dpi and protocol                      (tagmint printers)\n"
    "  --proto ID       zpl | tspl | brother-ql | dymo-lw, overrides the printer\n"
    "  --dpi N          print resolution, 100 to 600, overrides the printer\n"
    "  --module MM      barcode narrow bar width, 0.05 to 1, default from the layout\n"
    "  --media WxL      Brother media in mm, L=0 for continuous tape\n"
    "  --quantity-column NAME\n"
    "                   print each row as many times as this column says\n"
    "  --copies N       print every row N times, 1 to 500 (ignored with --quantity-column)\n"
    "  --sym ID         code128 | ean13 | upca; overrides the layout's choice\n"
    "  --queue NAME     CUPS queue                                 (tagmint printers)\n"
    "  --dry-run FILE   write the job bytes instead of printing\n"
    "  --to WHERE       a printer on the network, socket://HOST[:PORT] (port 9100\n"
    "                   by default), or a device file such as /dev/usb/lp0\n"
    "  --force          print even when the printer reports paper out, head open\n"
    "                   or pause\n"
    "\n"
    "Reading the file\n"
    "  --name-column C, --price-column C, --barcode-column C\n"
    "                   the column for the name, price or barcode: its header\n"
    "                   text or its letter (A, B, ..., AA); a header that reads\n"
    "                   like a letter wins; also --quantity-column\n"
    "  --sheet NAME|N   the workbook sheet to read, by name or number (1 = first)\n"
    "  --header-row N   the row holding the column names, as the spreadsheet\n"
    "                   numbers it (1 = first), for title rows above it\n"
    "  --decimal-comma  workbook numbers with a decimal comma: 3,49\n"
    "  --as-shown       workbook numbers as the spreadsheet shows them, with\n"
    "                   currency, text and grouping of their format; with\n"
    "                   --decimal-comma a point groups digits: 1.234,50 \u20ac\n"
    "                   (text of a .csv file is always printed as written)\n"
    "\n"
    "The app\n"
    "  --port N         the port on 127.0.0.1 to serve on, 1 to 65535; none (or 0)\n"
    "                   picks a free one\n"
    "  --no-open        print the address only; do not open the browser\n"
    "\n"
    "Exit codes: 0 ok, 2 bad arguments, 3 the data cannot make a valid label.\n"
    "status: 0 ready, 3 the printer reports a problem, 2 no answer.\n";

// TAGMINT_COMMIT: the short git id of the checkout this was built from.
#include "tagmint_commit.h"
const char *lbl_version() { return "0.9.0-beta.6 (2026-12-01, " TAGMINT_COMMIT ")"; }

namespace {

// What an option does with the argument after it. A flag takes none.
enum OptionKind { opt_text, opt_whole, opt_decimal, opt_rows, opt_media, opt_dry_run, opt_flag };

struct OptionSpec {
    const char *name;
    OptionKind kind;
    const char *CliOptions::*text;  // opt_text, opt_media, opt_dry_run
    int32_t CliOptions::*number;    // opt_whole, opt_flag
    double min, max;                // opt_whole, opt_decimal: the accepted range
    const char *takes;              // ends "is not ..." when a value is refused
};

constexpr double whole_min = INT32_MIN, whole_max = INT32_MAX;

// Compared in this order. A new option is one more row here (and a field of
// CliOptions); a flag needs only the name and its int32_t field.
const OptionSpec option_table[] = {
    {"--csv", opt_text, &CliOptions::csv_path, nullptr, 0, 0, nullptr},
    {"--out", opt_text, &CliOptions::out_path, nullptr, 0, 0, nullptr},
    {"--queue", opt_text, &CliOptions::queue, nullptr, 0, 0, nullptr},
    {"--size", opt_text, &CliOptions::size_id, nullptr, 0, 0, nullptr},
    {"--layout", opt_text, &CliOptions::layout_id, nullptr, 0, 0, nullptr},
    {"--printer", opt_text, &CliOptions::printer_id, nullptr, 0, 0, nullptr},
    {"--proto", opt_text, &CliOptions::proto_id, nullptr, 0, 0, nullptr},
    {"--dpi", opt_whole, nullptr, &CliOptions::dpi, 100, 600,
     "a whole number of dots per inch from 100 to 600"},
    {"--module", opt_decimal, nullptr, nullptr, 0.05, 1.0,
     "a bar width in millimetres from 0.05 to 1"},
    {"--row", opt_whole, nullptr, &CliOptions::row, whole_min, whole_max,
     "a whole number (data rows count from 0)"},
    {"--rows", opt_rows, nullptr, nullptr, 0, 0,
     "FIRST:COUNT, two whole numbers of 0 or more such as 0:10"},
    {"--media", opt_media, &CliOptions::media, nullptr, 0, 0,
     "W or WxL in whole millimetres, such as 62 or 62x29 (62x0 for continuous tape)"},
    {"--quantity-column", opt_text, &CliOptions::quantity_column, nullptr, 0, 0, nullptr},
    {"--copies", opt_whole, nullptr, &CliOptions::copies, 1, 500, "a whole number from 1 to 500"},
    {"--sym", opt_text, &CliOptions::sym_id, nullptr, 0, 0, nullptr},
    {"--dry-run", opt_dry_run, &CliOptions::out_path, nullptr, 0, 0, nullptr},
    {"--to", opt_text, &CliOptions::to, nullptr, 0, 0, nullptr},
    {"--force", opt_flag, nullptr, &CliOptions::force, 0, 0, nullptr},
    {"--name-column", opt_text, &CliOptions::name_column, nullptr, 0, 0, nullptr},
    {"--price-column", opt_text, &CliOptions::price_column, nullptr, 0, 0, nullptr},
    {"--barcode-column", opt_text, &CliOptions::barcode_column, nullptr, 0, 0, nullptr},
    {"--sheet", opt_text, &CliOptions::sheet, nullptr, 0, 0, nullptr},
    {"--header-row", opt_whole, nullptr, &CliOptions::header_row, 1, 1048576,
     "a row number from 1 to 1048576, as the spreadsheet numbers it"},
    {"--decimal-comma", opt_flag, nullptr, &CliOptions::decimal_comma, 0, 0, nullptr},
    {"--as-shown", opt_flag, nullptr, &CliOptions::as_shown, 0, 0, nullptr},
    {"--port", opt_whole, nullptr, &CliOptions::port, 0, 65535, "a port number from 1 to 65535, or 0 for any free port"},
    {"--no-open", opt_flag, nullptr, &CliOptions::no_open, 0, 0, nullptr},
};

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
    std::fputs(cli_usage_text, stderr);
    return 2;
}

// Edit distance in which swapping two neighbours counts once, so "--cvs" is
// one step from "--csv". Upper-case letters count as their lower case.
size_t edit_distance(const char *typed, const char *known) {
    std::string a(typed), b(known);
    for (char &c : a)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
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

int unknown_option(const char *typed) {
    std::vector<const char *> names;
    for (const OptionSpec &option : option_table) names.push_back(option.name);
    names.push_back("--help");
    return unknown("option", typed, names.data(), names.size());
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
        opts->module_mm = static_cast<float>(v);
        return true;
    }
    case opt_rows:
        if (!read_rows(value, &opts->rows_first, &opts->rows_count)) break;
        opts->rows_given = 1;
        return true;
    case opt_media: {
        int32_t width = 0, length = 0;
        if (!cli_parse_media(value, &width, &length)) break;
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

int list_sizes() {
    for (int i = 0; i < lbl_sizes_count(); ++i) {
        const LabelSize *s = lbl_size_at(static_cast<uint32_t>(i));
        std::printf("%-14s %-28s %.2f x %.2f mm\n", s->id, s->description,
                    static_cast<double>(s->width_mm), static_cast<double>(s->height_mm));
    }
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

bool cli_parse_media(const char *text, int32_t *width_mm, int32_t *length_mm) {
    if (!text) return false;
    const char *p = text;
    int32_t width = 0, length = -1;
    if (!read_mm(&p, &width) || width < 1) return false;
    if (*p == 'x') {
        ++p;
        if (!read_mm(&p, &length)) return false;
    }
    if (*p) return false;
    if (width_mm) *width_mm = width;
    if (length_mm) *length_mm = length;
    return true;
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
            std::fputs(cli_usage_text, stdout);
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
        if (arg[0] == '-') return unknown_option(arg);
        if (opts->value_count == 4) return usage_error();
        opts->values[opts->value_count++] = arg;
        i += 1;
    }
    return -1;
}

int cli_main(int argc, char **argv) {
    if (argc < 2) return usage_error();
    const char *command = argv[1];
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0) {
        std::fputs(cli_usage_text, stdout);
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
