// Reading an .xlsx workbook held in memory into a Table: the first sheet of
// the workbook, whatever its name or visibility.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/messages.h"

struct Table;

// Reads the workbook bytes into table. st_ok with the table filled;
// st_invalid for a null table or bytes; out_of_memory when the read's own
// state or the table cannot be allocated; st_format for every refusal, with
// the first failure's sentence in the message buffer (optional). On any
// failure the table is left empty.
Status lbl_table_load_xlsx_bytes(Table *table, const uint8_t *bytes, size_t length, char *message,
                                 size_t message_size);
