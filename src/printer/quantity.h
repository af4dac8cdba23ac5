// How many labels each row prints, and how many a whole job prints.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/messages.h"

struct JobOptions;
struct Table;

constexpr int32_t lbl_max_labels_per_row = 500;
constexpr int32_t lbl_max_labels_per_job = 5000;

// Labels of one data row (0..500), from the quantity column when it names a
// column of the table, else from the copies; 0 for a blank row (every cell
// empty or white space, lbl_table_row_blank); -1 when the row cannot print,
// with a sentence in `msg` when given that names the cause (not the row;
// callers name it with lbl_table_row_name).
int32_t lbl_row_copies(const Table *table, int32_t row, const JobOptions *opts, char *msg,
                       size_t msg_size);
// Whether rows first .. first + count - 1 (a range the user gave, cut at
// the table's end) hold at least one data row: st_ok, or st_range with a
// sentence naming the table's rows when the range starts past the last row
// or is empty, so that no empty job is made or sent.
Status lbl_job_range_verdict(const Table *table, int32_t first, int32_t count, char *msg, size_t msg_size);
// Total labels of rows first .. first + count - 1 (cut at the table's end,
// less the rows opts->left_out names), or -1 with a sentence (a row's
// refusal names the row). Counts rows of quantity 0 and rows with a blank
// quantity into the optional out arguments; blank rows are in neither count
// (lbl_job_blank_rows counts them).
int32_t lbl_job_label_count(const Table *table, int32_t first, int32_t count,
                            const JobOptions *opts, char *msg, size_t msg_size,
                            int32_t *zero_rows, int32_t *blank_rows);

// Blank data rows (lbl_table_row_blank) among rows first .. first + count - 1,
// cut at the table's end: rows that print no label. 0 for a null table or a
// negative range.
int32_t lbl_job_blank_rows(const Table *table, int32_t first, int32_t count);

// True when rows first .. first + count - 1 make no label at all although
// their count went through: every row in the range is blank or has quantity
// 0, or the range holds no row of the table. The sentence goes into msg
// (optional): "nothing to print: all N rows were skipped (quantity 0 or
// blank)", or lbl_job_range_verdict's sentence when the range holds none
// of the table's rows. False when the
// range prints a label or its count is refused (lbl_job_label_count says
// why).
bool lbl_job_nothing_to_print(const Table *table, int32_t first, int32_t count, const JobOptions *opts,
                              char *msg, size_t msg_size);
