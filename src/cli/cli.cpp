#include "cli/cli.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalog/catalog.h"
#include "support/messages.h"

const char cli_usage_text[] =
    "tagmint - labels from a spreadsheet, printed in the printer's own language\n"
    "\n"
    "  tagmint preview  --csv FILE [--out FILE.png] [--row N]\n"
    "  tagmint job      --csv FILE --out FILE [--rows FIRST:COUNT]\n"
    "  tagmint print    --csv FILE --queue NAME [--rows FIRST:COUNT] [--dry-run FILE]\n"
    "  tagmint check    --csv FILE\n"
    "  tagmint barcode  --sym code128|ean13|upca VALUE [--out FILE.png]\n"
    "  tagmint sizes | printers | layouts\n"
    "  tagmint version\n"
    "\n"
    "Shared options\n"
    "  --size ID        label stock, default 1x2                  (tagmint sizes)\n"
    "  --layout ID      what goes on the label, default price      (tagmint layouts)\n"
    "  --printer ID     sets dpi and protocol                      (tagmint printers)\n"
    "  --proto ID       zpl | tspl | brother-ql, overrides the printer\n"
    "  --dpi N          print resolution, overrides the printer\n"
    "  --module MM      barcode narrow bar width, default from the layout\n"
    "  --media WxL      Brother media in mm, L=0 for continuous tape\n"
    "  --quantity-column NAME\n"
    "                   print each row as many times as this column says\n"
    "  --copies N       print every row N times (ignored with --quantity-column)\n"
    "  --sym ID         code128 | ean13 | upca; overrides the layout's choice\n"
    "  --queue NAME     CUPS queue (macOS, Linux) or Windows printer name\n"
    "  --dry-run FILE   write the job bytes instead of printing\n"
    "\n"
    "Exit codes: 0 ok, 2 bad arguments, 3 the data cannot make a valid label.\n";

// TAGMINT_COMMIT: the short git id of the checkout this was built from.
#include "tagmint_commit.h"
const char *lbl_version() { return "0.9.0-beta.6 (2026-12-01, " TAGMINT_COMMIT ")"; }

namespace {

enum OptionKind { opt_text, opt_int, opt_float, opt_rows, opt_dry_run };

struct OptionSpec {
    const char *name;
    OptionKind kind;
    const char *CliOptions::*text;
    int32_t CliOptions::*number;
};

// Compared in this order; each takes the following argument as its value.
const OptionSpec option_table[] = {
    {"--csv", opt_text, &CliOptions::csv_path, nullptr},
    {"--out", opt_text, &CliOptions::out_path, nullptr},
    {"--queue", opt_text, &CliOptions::queue, nullptr},
    {"--size", opt_text, &CliOptions::size_id, nullptr},
    {"--layout", opt_text, &CliOptions::layout_id, nullptr},
    {"--printer", opt_text, &CliOptions::printer_id, nullptr},
    {"--proto", opt_text, &CliOptions::proto_id, nullptr},
    {"--dpi", opt_int, nullptr, &CliOptions::dpi},
    {"--module", opt_float, nullptr, nullptr},
    {"--row", opt_int, nullptr, &CliOptions::row},
    {"--rows", opt_rows, nullptr, nullptr},
    {"--media", opt_text, &CliOptions::media, nullptr},
    {"--quantity-column", opt_text, &CliOptions::quantity_column, nullptr},
    {"--copies", opt_int, nullptr, &CliOptions::copies},
    {"--sym", opt_text, &CliOptions::sym_id, nullptr},
    {"--dry-run", opt_dry_run, &CliOptions::out_path, nullptr},
};

// Leading white space, an optional sign, then decimal digits up to the first
// other character; 0 without digits. Values beyond 32 bits are held at the
// nearest limit instead of overflowing. *end (when given) is left after the
// digits, or at text when there were none.
int32_t lenient_int(const char *text, const char **end = nullptr) {
    char *stop = nullptr;
    long v = std::strtol(text, &stop, 10);
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    if (end) *end = stop;
    return static_cast<int32_t>(v);
}

// Two integers "FIRST:COUNT" as the scan format "%d:%d" reads them; anything
// after the second is ignored.
bool parse_rows(const char *text, int32_t *first, int32_t *count) {
    const char *p = nullptr;
    const int32_t a = lenient_int(text, &p);
    if (p == text || *p != ':') return false;
    const char *q = nullptr;
    const int32_t b = lenient_int(p + 1, &q);
    if (q == p + 1) return false;
    *first = a;
    *count = b;
    return true;
}

int usage_error() {
    std::fputs(cli_usage_text, stderr);
    return 2;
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
    for (int i = 0; i < n; ++i) std::printf("  %s\n", names[i]);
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

int cli_parse(int argc, char **argv, CliOptions *opts) {
    *opts = CliOptions{};
    opts->size_id = "2x1";
    opts->layout_id = "price";
    int i = 2;
    while (i < argc) {
        const char *arg = argv[i];
        const OptionSpec *match = nullptr;
        if (i + 1 < argc) {
            for (const OptionSpec &option : option_table) {
                if (std::strcmp(arg, option.name) == 0) {
                    match = &option;
                    break;
                }
            }
        }
        if (match) {
            const char *value = argv[i + 1];
            switch (match->kind) {
            case opt_text:
                opts->*(match->text) = value;
                break;
            case opt_int:
                opts->*(match->number) = lenient_int(value);
                break;
            case opt_float:
                opts->module_mm = static_cast<float>(std::strtod(value, nullptr));
                break;
            case opt_rows:
                if (!parse_rows(value, &opts->rows_first, &opts->rows_count)) return usage_error();
                opts->rows_given = 1;
                break;
            case opt_dry_run:
                opts->dry_run = 1;
                opts->out_path = value;
                break;
            }
            i += 2;
            continue;
        }
        if (arg[0] == '-') return usage_error();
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
    if (std::strcmp(command, "sizes") == 0) return list_sizes();
    if (std::strcmp(command, "printers") == 0) return list_printers();
    if (std::strcmp(command, "layouts") == 0) return list_layouts();
    return usage_error();
}
