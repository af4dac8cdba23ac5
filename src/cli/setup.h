// Job set-up shared by the commands that work from a spreadsheet: the label
// template and protocol from the options, the reports of unmapped and mapped
// columns, and the job options. Complaints go to standard error with the
// "tagmint: " prefix; the exit status is left to the command.
#pragma once

#include "catalog/catalog.h"

struct CliOptions;
struct JobOptions;
struct Table;
struct Template;
struct TextEncoding;

// The file as messages name it: the --csv path, or "standard input" for "-".
const char *input_name(const CliOptions *opts);
// Loads --csv into the table (delimited text in the --encoding named, else
// the one found from the text; how it was read goes into *read when given,
// text_read_none for a workbook). st_ok on success, after the notes on
// standard error (the sheet read, the encoding guessed); after writing
// "--csv is required" or an unknown --encoding (st_invalid) or the
// loader's sentence (the loader's status), the table is left empty.
Status load_input(const CliOptions *opts, Table *table, TextEncoding *read = nullptr);
// Resolves --size, --printer, --dpi, --proto, --layout, --module and --sym
// into the template (laid out and bound to the table's columns, by synonyms
// or by --name-column, --price-column and --barcode-column; table may be
// null) and the protocol. 1 on success, 0 after writing its message.
int setup_label(const CliOptions *opts, Template *t, const Table *table, Protocol *proto);
// One line on standard error per object still showing a placeholder;
// returns the number of lines. For the name, price and barcode the line
// lists the table's headers (when a table is given) and names the option
// that picks the column.
int report_unmapped(const Template *t, const Table *table = nullptr);
// One line on standard output per column-reading object: the header that
// feeds it, and whether it came from a loose match, a fallback synonym or a
// column option; or that none does, with the file's headers.
void report_columns(const CliOptions *opts, const Template *t, const Table *table);
// Job options from --copies, --quantity-column, --printer, --media and
// --skip-refused. With
// a table, a quantity column named by letter (or matching a header only
// loosely) is turned into that column's header text.
void fill_job_options(const CliOptions *opts, JobOptions *jo, const Table *table = nullptr);
