// Command-line front end: the parsed options, dispatch and the command
// handlers. Each handler takes the filled record (read only) and returns the
// process exit status: 0 ok, 2 bad arguments or an unusable input or output
// file, 3 the data cannot make a valid label.
#pragma once

#include <cstdint>

#include "support/messages.h"

// The parsed command line. Strings are borrowed from the argument vector.
struct CliOptions {
    const char *csv_path;         // --csv
    const char *out_path;         // --out, --dry-run
    const char *queue;            // --queue
    const char *size_id;          // --size, default "2x1"
    const char *layout_id;        // --layout, default "price"
    const char *printer_id;       // --printer
    const char *proto_id;         // --proto
    const char *media;            // --media "W" or "WxL" in mm, checked
    const char *sym_id;           // --sym
    const char *quantity_column;  // --quantity-column
    int32_t copies;               // --copies, 1..500; 0 means not given
    int32_t dpi;                  // --dpi, 100..600; 0 means not given
    int32_t row;                  // --row, counted from 0 (range checked by preview)
    int32_t rows_first;           // --rows FIRST:COUNT, both 0 or more
    int32_t rows_count;
    int32_t rows_given;           // 1 once --rows was parsed
    const char *values[4];        // positional arguments, in order
    int32_t value_count;          // entries used in values, 0..4
    float module_mm;              // --module, 0.05..1 mm; 0 means not given
    int32_t dry_run;              // 1 once --dry-run was given
    const char *to;               // --to socket://HOST[:PORT] or a device file
    int32_t force;                // 1 once --force was given
    const char *name_column;      // --name-column: header text or column letter
    const char *price_column;     // --price-column
    const char *barcode_column;   // --barcode-column
    const char *sheet;            // --sheet NAME or N (1 = first)
    int32_t header_row;           // --header-row N (1 = first); <= 0 means not given
    int32_t decimal_comma;        // 1 once --decimal-comma was given
    int32_t as_shown;             // 1 once --as-shown was given
    int32_t skip_hidden_rows;     // 1 once --skip-hidden-rows was given
    float gap_mm;                 // --gap, 0..20 mm; used when gap_given
    int32_t gap_given;            // 1 once --gap was given
    float length_mm;              // --length of a continuous roll's label, 10..300; 0 means not given
    int32_t port;                 // --port for app, 1..65535; 0 means any free port
    int32_t no_open;              // 1 once --no-open was given
    int32_t skip_refused;         // 1 once --skip-refused was given
    const char *encoding;         // --encoding of delimited text, an iconv name; null = from the content
};

// Fills opts from argv[2] onward (argv[1] is the command word), checking
// every value that must be a number, a row range or a media size. Returns -1
// when parsing went through; otherwise the exit status: 0 after --help or -h
// (the usage on standard output), 2 after a refusal on standard error (an
// unknown option in one line that points to --help, a missing value followed
// by the usage text, a value out of its range as one sentence). A lone "-"
// is a positional value (standard input as the file).
int cli_parse(int argc, char **argv, CliOptions *opts);

// Reads a --media text: "W" or "WxL" in whole millimetres, W from 1 and L
// from 0 (continuous tape), both at most 255. *length_mm is -1 when only the
// width was given. st_invalid, with nothing written, for any other text.
Status cli_parse_media(const char *text, int32_t *width_mm, int32_t *length_mm);

// Writes "tagmint: OPTION \"VALUE\" is not ..." with what the option takes.
void cli_refuse_value(const char *option, const char *value);

// Writes "tagmint: cannot write PATH: REASON" with the system's reason for
// the error number; returns the exit status, 2.
int cli_cannot_write(const char *path, int error);

// The program: parses argv, runs one command, returns the exit status. The
// spreadsheet commands take their file from --csv or as the one positional
// value. Whatever the command, a failed write to standard output is
// reported on standard error and makes a status of 0 into 2.
int cli_main(int argc, char **argv);

// "0.9.0-beta.6 (2026-12-01, 58023a3)".
const char *lbl_version();

// The usage text, every line ending in a newline, made from the option
// table the parser reads (built on first use, kept for the program's life).
const char *cli_usage();

// Command handlers.
int cmd_preview(const CliOptions *opts);
int cmd_job(const CliOptions *opts);
int cmd_print(const CliOptions *opts);
int cmd_check(const CliOptions *opts);
int cmd_barcode(const CliOptions *opts, const char *value);
int cmd_status(const CliOptions *opts);
int cmd_app(const CliOptions *opts);
