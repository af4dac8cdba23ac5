// Message texts: all 300 keys in English, then German, then French.
// The text of (language, id) is entry language * 300 + id. A key keeps the
// same printf conversions in the same order in every language.
#include "support/messages.h"

const char *const lbl_message_texts[3 * lbl_message_count] = {
    // English
    /*   0 open_file */
    "Open spreadsheet…",
    /*   1 open_file_sm */
    "Open…",
    /*   2 use_sample */
    "Use sample data",
    /*   3 sample_badge */
    "Sample",
    /*   4 select_all */
    "Select all",
    /*   5 reload */
    "Reload",
    /*   6 close_file */
    "Close file",
    /*   7 one_label */
    "One label",
    /*   8 row_count_one */
    "%d row",
    /*   9 row_count_many */
    "%d rows",
    /*  10 fields_head */
    "Fields",
    /*  11 type_one_label */
    "Type one label",
    /*  12 back_to_file */
    "Back to the file",
    /*  13 back_to_sample */
    "Back to the sample",
    /*  14 rows_cant_print_one */
    "%d row can’t print",
    /*  15 rows_cant_print_many */
    "%d rows can’t print",
    /*  16 rows */
    "Rows",
    /*  17 field_name */
    "Name",
    /*  18 field_price */
    "Price",
    /*  19 field_barcode */
    "Barcode",
    /*  20 name_example */
    "Green tea, 20 bags",
    /*  21 price_example */
    "4.99",
    /*  22 barcode_example */
    "4006381333931",
    /*  23 zoom_fit */
    "Fit",
    /*  24 label_dims */
    "%s × %s mm",
    /*  25 decimal_mark */
    ".",
    /*  26 row_of */
    "%s of %d",
    /*  27 previous_row */
    "Previous row",
    /*  28 next_row */
    "Next row",
    /*  29 note_type_barcode */
    "Type the barcode digits to see the label.",
    /*  30 note_no_barcode */
    "This row has no barcode.",
    /*  31 note_no_glyph */
    "The label font can’t draw some characters of this row.",
    /*  32 note_no_text */
    "This row has no text to print.",
    /*  33 note_no_layout */
    "This layout doesn’t fit on the chosen label size.",
    /*  34 note_bad_row */
    "This row can’t print.",
    /*  35 label_size */
    "Label size",
    /*  36 template */
    "Layout",
    /*  37 barcode_type */
    "Barcode type",
    /*  38 no_column_name */
    "No column for the name",
    /*  39 no_column_price */
    "No column for the price",
    /*  40 no_column_barcode */
    "No column for the barcode",
    /*  41 column_of */
    "Column %s",
    /*  42 no_column */
    "(no column)",
    /*  43 printer */
    "Printer",
    /*  44 send_to */
    "Send to",
    /*  45 no_printer */
    "No printer found",
    /*  46 choose_printer */
    "Choose printer…",
    /*  47 choose_printer_why */
    "Tagmint needs to know which printer gets the labels.",
    /*  48 not_chosen */
    "Not chosen",
    /*  49 no_queue_chosen */
    "no printer chosen",
    /*  50 too_wide */
    "This label is too wide for the printer.",
    /*  51 save_job */
    "Save job…",
    /*  52 print */
    "Print",
    /*  53 print_n_one */
    "Print %d label",
    /*  54 print_n_many */
    "Print %d labels",
    /*  55 print_count */
    "Labels to print",
    /*  56 print_labels */
    "Print labels",
    /*  57 save_labels */
    "Save labels…",
    /*  58 save_n_one */
    "Save %d label…",
    /*  59 save_n_many */
    "Save %d labels…",
    /*  60 quantity_column */
    "Quantity column",
    /*  61 one_each */
    "One of each",
    /*  62 labels */
    "Labels",
    /*  63 labels_none */
    "No labels",
    /*  64 labels_from_one */
    "from %d row",
    /*  65 labels_from_many */
    "from %d rows",
    /*  66 left_out_bad_one */
    "%d row left out: it can’t print",
    /*  67 left_out_bad_many */
    "%d rows left out: they can’t print",
    /*  68 left_out_unticked_one */
    "%d row left out: not ticked",
    /*  69 left_out_unticked_many */
    "%d rows left out: not ticked",
    /*  70 left_out_zero_one */
    "%d row left out: quantity 0",
    /*  71 left_out_zero_many */
    "%d rows left out: quantity 0",
    /*  72 print_once_one */
    "%d row printed once: no quantity",
    /*  73 print_once_many */
    "%d rows printed once: no quantity",
    /*  74 came_out_wrong */
    "A label came out wrong…",
    /*  75 cancel */
    "Cancel",
    /*  76 report_mailed */
    "Your mail program has the report ready to send.",
    /*  77 report_not_mailed */
    "No mail program could be opened.",
    /*  78 report_saved */
    "The report is saved in %s.",
    /*  79 app_name */
    "Tagmint",
    /*  80 system */
    "System",
    /*  81 job_first_label */
    "Printer job of the first label",
    /*  82 report_title */
    "Report a label that came out wrong",
    /*  83 report_privacy */
    "The report holds the printer name, the label size, the layout and a job file with the text and barcodes of those labels. Nothing is sent until you send the message.",
    /*  84 report_photo */
    "A photo of the wrong label helps: attach it to the message.",
    /*  85 open_report_page */
    "Open the report page",
    /*  86 version_labels_one */
    "Tagmint %s, %d label",
    /*  87 version_labels_many */
    "Tagmint %s, %d labels",
    /*  88 job_file */
    "Job file",
    /*  89 copy_message */
    "Copy message",
    /*  90 copy_job_path */
    "Copy job path",
    /*  91 copied */
    "Copied",
    /*  92 close */
    "Close",
    /*  93 dismiss */
    "Dismiss",
    /*  94 cannot_make_job */
    "Can’t make the job: %s",
    /*  95 sent_one */
    "Sent %d label to %s.",
    /*  96 sent_many */
    "Sent %d labels to %s.",
    /*  97 queue_gone */
    "The printer %s is gone. Choose another printer.",
    /*  98 check_printer */
    "Check that the printer is on and has labels.",
    /*  99 saved_one */
    "Saved %d label to %s.",
    /* 100 saved_many */
    "Saved %d labels to %s.",
    /* 101 cannot_write */
    "Can’t write %s.",
    /* 102 no_job_to_report */
    "There is no job to report yet: print or save labels first.",
    /* 103 cannot_write_report */
    "Can’t write the report to %s.",
    /* 104 cannot_save_setting */
    "Can’t save the setting.",
    /* 105 cannot_read_file */
    "Can’t read the file: %s",
    /* 106 cannot_open_file */
    "Can’t open %s.",
    /* 107 open_title */
    "Open a spreadsheet",
    /* 108 open_hint */
    "CSV, TSV, TXT or Excel (.xlsx) with a header row",
    /* 109 open_filter */
    "Spreadsheets (*.csv, *.tsv, *.txt, *.xlsx)",
    /* 110 save_title */
    "Save the label job",
    /* 111 size_2x1 */
    "2 × 1 in, landscape price tag",
    /* 112 size_2_25x1_25 */
    "2.25 × 1.25 in, landscape price tag",
    /* 113 size_1x2 */
    "1 × 2 in, portrait (address)",
    /* 114 size_1_25x2_25 */
    "1.25 × 2.25 in, portrait (address)",
    /* 115 size_jewelry_tail */
    "Jewelry tail, 0.5 × 2 in, portrait",
    /* 116 layout_price */
    "Price",
    /* 117 layout_price_barcode */
    "Price + barcode",
    /* 118 layout_barcode */
    "Barcode",
    /* 119 layout_name */
    "Name only",
    /* 120 layout_plain */
    "Name and price, one line",
    /* 121 st_ok */
    "ok",
    /* 122 st_invalid */
    "invalid input",
    /* 123 st_range */
    "out of range",
    /* 124 out_of_memory */
    "out of memory",
    /* 125 st_io */
    "i/o error",
    /* 126 st_format */
    "unrecognised file",
    /* 127 st_glyph */
    "the built-in font has no glyph for this text",
    /* 128 st_busy */
    "the file is open in another program",
    /* 129 st_unknown */
    "unknown",
    /* 130 latin_only */
    "Tagmint prints Latin text with the Western European letters and the euro sign (A-Z, ä, é, ç, ß, œ, €, digits, punctuation). \"%.*s\" is not supported, so this label is not printed. Greek, Cyrillic, CJK and emoji are not supported.",
    /* 131 dymo_550 */
    "The DYMO LabelWriter 550 series is not supported: it prints only on DYMO labels with an RFID chip. The LabelWriter 400, 450, 450 Turbo and 4XL are supported.",
    /* 132 bc_empty */
    "%s needs a value, and this one is empty.",
    /* 133 bc_too_long */
    "%s: this value is too long to fit one symbol.",
    /* 134 bc_ascii */
    "%s here takes printable ASCII only (letters, digits, punctuation, space). Other characters are not supported.",
    /* 135 bc_digits */
    "%s takes digits only.",
    /* 136 bc_length */
    "%s needs %d digits, or %d with the check digit; this has %d.",
    /* 137 bc_check */
    "The %s check digit is wrong: the last digit should be %d, not %d. Tagmint does not correct it for you.",
    /* 138 bc_too_wide */
    "The %s symbol for this value is %s mm long; the label has room for %s mm.",
    /* 139 file_type */
    "%s files are not supported: Tagmint reads .csv, .tsv, .txt and .xlsx",
    /* 140 cannot_open */
    "cannot open %s",
    /* 141 file_in_use */
    "the file is open in another program, such as Excel: close it there first, then open it again",
    /* 142 not_xlsx_zip */
    "not an Excel workbook (an .xlsx is a zip file)",
    /* 143 header_no_rows */
    "the file has a header row but no rows of data",
    /* 144 file_empty */
    "the file is empty: Tagmint needs a header row and at least one row of data",
    /* 145 file_too_large */
    "file is larger than %d MB",
    /* 146 no_rows */
    "no rows",
    /* 147 no_header_columns */
    "no columns in the header",
    /* 148 bad_file_size */
    "unusable file size",
    /* 149 xlsx_too_short */
    "damaged file: too short to be a zip",
    /* 150 xlsx_no_directory */
    "damaged file: no zip directory (not an .xlsx workbook)",
    /* 151 xlsx_zip64 */
    "zip64 workbooks are not supported",
    /* 152 xlsx_directory_range */
    "damaged file: zip directory is out of range",
    /* 153 xlsx_bad_directory */
    "damaged file: bad zip directory",
    /* 154 xlsx_bad_entry */
    "damaged file: bad zip entry for %s",
    /* 155 xlsx_entry_past_end */
    "damaged file: %s runs past the end of the file",
    /* 156 xlsx_password */
    "password-protected workbook",
    /* 157 xlsx_compression */
    "damaged file: %s uses an unknown compression",
    /* 158 xlsx_part_too_large */
    "%s unpacks to more than %d MB: too large",
    /* 159 xlsx_will_not_unpack */
    "damaged file: %s will not unpack",
    /* 160 xlsx_checksum */
    "damaged file: %s fails its checksum",
    /* 161 xlsx_bad_attribute */
    "damaged file: bad XML attribute",
    /* 162 xlsx_xml_declaration */
    "damaged file: unexpected XML declaration",
    /* 163 xlsx_element_too_large */
    "damaged file: an XML element is too large",
    /* 164 xlsx_xml_ends_early */
    "damaged file: XML ends early",
    /* 165 xlsx_part_missing */
    "not an Excel workbook: %s is missing",
    /* 166 xlsx_strings_mb */
    "the shared strings are larger than %d MB",
    /* 167 xlsx_strings_count */
    "more than %d shared strings",
    /* 168 xlsx_strings_too_large */
    "the shared strings are too large",
    /* 169 xlsx_styles */
    "too many cell styles",
    /* 170 xlsx_cell_text */
    "a cell holds more than 1 MB of text",
    /* 171 xlsx_sheet_text */
    "more than %d MB of text in the sheet",
    /* 172 xlsx_row_order */
    "damaged file: the sheet's rows are out of order",
    /* 173 xlsx_columns */
    "more than %d columns in the header",
    /* 174 xlsx_rows */
    "more than %d rows",
    /* 175 xlsx_cells */
    "more than %d cells",
    /* 176 xlsx_formula */
    "cell %s holds a formula with no stored value: open the file in Excel and save it again",
    /* 177 xlsx_missing_string */
    "damaged file: cell %s points at a shared string that is not there",
    /* 178 xlsx_cell_error */
    "cell %s holds an error (%s)",
    /* 179 xlsx_bad_merge */
    "damaged file: a merged range is unreadable",
    /* 180 xlsx_merges */
    "more than 100000 merged ranges",
    /* 181 xlsx_row_number */
    "damaged file: a row number is out of range",
    /* 182 xlsx_cell_address */
    "damaged file: a cell address is unreadable",
    /* 183 xlsx_cell_no_row */
    "damaged file: a cell has no row",
    /* 184 xlsx_old_xls */
    "old Excel format (.xls): save it as .xlsx first",
    /* 185 xlsx_macros */
    "macro workbook (.xlsm): save it as .xlsx first",
    /* 186 xlsx_no_sheet */
    "the workbook has no sheet",
    /* 187 xlsx_chart */
    "the first sheet is a chart, not a table",
    /* 188 xlsx_merged_cell */
    "merged cell %s: unmerge it in Excel first",
    /* 189 xlsx_merged_cells */
    "merged cells %s:%s: unmerge them in Excel first",
    /* 190 qty_not_whole */
    "quantity \"%.40s\" is not a whole number",
    /* 191 qty_not_number */
    "quantity \"%.40s\" is not a number",
    /* 192 qty_unprintable */
    "quantity \"%.40s\" cannot be printed",
    /* 193 qty_too_many */
    "quantity %ld is more than %d of one label",
    /* 194 copies_too_many */
    "%d copies is more than %d of one label",
    /* 195 qty_no_column */
    "no column is named \"%.60s\"",
    /* 196 job_too_large */
    "this job would print %d labels; %d is the limit - split it with --rows FIRST:COUNT",
    /* 197 win_open_printer */
    "OpenPrinter(%s) failed: %lu",
    /* 198 win_start_doc */
    "StartDocPrinter failed: %lu",
    /* 199 win_start_page */
    "StartPagePrinter failed: %lu",
    /* 200 win_write */
    "WritePrinter wrote %lu of %zu: %lu",
    /* 201 cups_no_queue */
    "no CUPS queue named %s",
    /* 202 cups_connect */
    "cannot connect to %s",
    /* 203 cups_create_job */
    "cupsCreateJob failed: %s",
    /* 204 cups_start_document */
    "cupsStartDocument failed: %s",
    /* 205 cups_write */
    "write failed: %s",
    /* 206 cups_finish_document */
    "cupsFinishDocument failed: %s",
    /* 207 thumb_small */
    "Small",
    /* 208 thumb_medium */
    "Medium",
    /* 209 thumb_large */
    "Large",
    /* 210 printer_test_offer */
    "New printer: print one test label first?",
    /* 211 report_page_failed */
    "The report page couldn’t be opened. Its address is %s",
    /* 212 copy_address */
    "Copy address",
    /* 213 bc_scientific */
    "%s cannot use %.*s: the spreadsheet wrote a long number in scientific notation, and its last digits are lost. Format the column as text before saving, so that every digit is kept.",
    /* 214 bc_upc_as_ean */
    "%s has 12 digits and ends in a valid UPC-A check digit, so it is most likely a UPC-A code; as EAN-13 it would become the code of another product. Write it as the 13 digits %s, or head the column UPC.",
    /* 215 row_fields */
    "the header has %d fields and this row has %d: the extra fields hold text, which usually means that a value holds the delimiter without quotes around it (such as $1,249.00 read as $1)",
    /* 216 size_4x6 */
    "4 × 6 in shipping label",
    /* 217 size_4x4 */
    "4 × 4 in label",
    /* 218 size_4x3 */
    "4 × 3 in label",
    /* 219 size_4x2 */
    "4 × 2 in label",
    /* 220 size_3x2 */
    "3 × 2 in label",
    /* 221 size_3x1 */
    "3 × 1 in label",
    /* 222 size_1_25x1 */
    "1.25 × 1 in price tag",
    /* 223 size_barbell */
    "Barbell jewelry tag, 2.25 × 0.5 in",
    /* 224 size_dk_11201 */
    "DK-11201 address, 29 × 90 mm",
    /* 225 size_dk_11208 */
    "DK-11208 address, 38 × 90 mm",
    /* 226 size_dk_11209 */
    "DK-11209 address, 62 × 29 mm",
    /* 227 size_dk_11202 */
    "DK-11202 shipping, 62 × 100 mm",
    /* 228 size_dk_11204 */
    "DK-11204 multi-purpose, 17 × 54 mm",
    /* 229 size_dk_11203 */
    "DK-11203 file folder, 17 × 87 mm",
    /* 230 size_dk_11221 */
    "DK-11221 square, 23 × 23 mm",
    /* 231 size_dk_22205 */
    "DK-22205 continuous, 62 mm",
    /* 232 size_dk_22210 */
    "DK-22210 continuous, 29 mm",
    /* 233 size_dk_22223 */
    "DK-22223 continuous, 50 mm",
    /* 234 size_dymo_30252 */
    "30252 address, 28 × 89 mm",
    /* 235 size_dymo_30321 */
    "30321 large address, 36 × 89 mm",
    /* 236 size_dymo_30256 */
    "30256 shipping, 59 × 102 mm",
    /* 237 size_dymo_30323 */
    "30323 shipping, 54 × 101 mm",
    /* 238 size_dymo_30334 */
    "30334 multi-purpose, 57 × 32 mm",
    /* 239 size_dymo_30336 */
    "30336 multi-purpose, 25 × 54 mm",
    /* 240 size_dymo_30330 */
    "30330 return address, 19 × 51 mm",
    /* 241 size_dymo_30332 */
    "30332 square, 25 × 25 mm",
    /* 242 size_dymo_30373 */
    "30373 price tag, 25 × 51 mm",
    /* 243 layout_qr */
    "QR code and name",
    /* 244 layout_price_qr */
    "Price + QR code",
    /* 245 bc_upce_system */
    "UPC-E numbers begin with the number system 0 or 1; this one begins with %c.",
    /* 246 bc_2d_too_long */
    "A %s symbol holds at most %d characters of this value; it has %d.",
    /* 247 bc_2d_too_big */
    "The %s symbol for these %d characters is %s mm wide at a %s mm module, and the label has room for %s mm, enough for %d of them: shorten the value, give a smaller --module or choose a larger label (--size).",
    /* 248 layout_too_small */
    "The %s layout needs room for a code at least %s mm square; on this %s × %s mm label it has %s mm: choose a larger label (--size).",
    /* 249 layout_texts_too_big */
    "The %s layout does not fit its texts on this %s × %s mm label: choose a larger label (--size).",
    /* 250 row_nul */
    "the %s column holds a NUL byte",
    /* 251 cli_unknown_option_guess */
    "unknown option %s (did you mean %s?); see: tagmint --help",
    /* 252 cli_unknown_option */
    "unknown option %s; see: tagmint --help",
    /* 253 cli_second_file */
    "unexpected argument %s: the file to read is already %s",
    /* 254 stdout_failed */
    "cannot write to standard output: %s",
    /* 255 rows_none_one */
    "--rows %d:%d selects no row: the file has %d data row (row %d)",
    /* 256 rows_none_many */
    "--rows %d:%d selects no row: the file has %d data rows (0 to %d)",
    /* 257 not_regular_file */
    "not a regular file: give a spreadsheet file, or --csv - for standard input",
    /* 258 standard_input */
    "standard input",
    /* 259 status_closed */
    "the printer at %s closed the connection without answering the status question",
    /* 260 status_reports */
    "the printer at %s reports: %s",
    /* 261 cups_job_left */
    "job %d may be left queued; cancel it with: cancel %s-%d",
    /* 262 row_name */
    "row %d",
    /* 263 row_name_sheet */
    "row %d (sheet row %d)",
    /* 264 row_name_line */
    "row %d (line %d)",
    /* 265 rows_not_printed_one */
    "%d row not printed",
    /* 266 rows_not_printed_many */
    "%d rows not printed",
    /* 267 nothing_printed */
    "no label was made: no row of the job can print",
    /* 268 row_refused */
    "%s: %s",
    /* 269 encoding_unknown */
    "unknown encoding \"%s\"; give one such as utf-8, utf-16, windows-1252, gb18030, gbk, big5, shift_jis or iso-8859-2 (iconv -l lists them all)",
    /* 270 encoding_bad_bytes */
    "line %ld is not valid %s text (bytes %s); --encoding names the encoding of the file",
    /* 271 read_as_gb18030 */
    "the file is not UTF-8 and reads as Chinese, so it was read as GB18030",
    /* 272 read_as_cp1252 */
    "the file is not UTF-8, so it was read as Windows-1252",
    /* 273 encoding_other */
    "--encoding NAME reads it in another encoding",
    /* 274 nothing_all_skipped */
    "nothing to print: all %d rows were skipped (%s)",
    /* 275 nothing_one_skipped */
    "nothing to print: the only row was skipped (%s)",
    /* 276 skipped_quantity_0 */
    "quantity 0",
    /* 277 skipped_blank */
    "blank",
    /* 278 skipped_quantity_0_blank */
    "quantity 0 or blank",
    /* 279 bc_upc_leading_zero */
    "%s has 11 digits and, with the leading 0 that a spreadsheet drops from a number, is a whole UPC-A code; as 11 digits it would get a check digit of its own and become the code of another product. Write it as the 12 digits %s, with the column formatted as text so that the 0 is kept.",
    /* 280 bc_check_guess_an */
    "%s looks like an %s whose check digit is wrong: the last digit should be %d; fix it, or give --sym code128 to print it as written.",
    /* 281 bc_check_guess_a */
    "%s looks like a %s whose check digit is wrong: the last digit should be %d; fix it, or give --sym code128 to print it as written.",
    /* 282 row_no_price */
    "no price",
    /* 283 row_no_barcode */
    "no barcode",
    /* 284 media_dk_conflict */
    "--media %s and --size %s disagree: %s is a Brother DK roll, which sets the media itself; leave out --media, or give a --size that is not a DK roll.",
    /* 285 text_no_font */
    "no font on this machine has %.*s (U+%04X)",
    /* 286 text_rtl_hebrew */
    "Hebrew text (\"%.*s\") is not printed: Tagmint does not lay out right-to-left scripts yet",
    /* 287 text_rtl_arabic */
    "Arabic text (\"%.*s\") is not printed: Tagmint does not lay out right-to-left scripts yet",
    /* 288 text_rtl_other */
    "text in the right-to-left script %s (\"%.*s\") is not printed: Tagmint does not lay out right-to-left scripts yet",
    /* 289 text_malformed */
    "the text holds bytes that are not UTF-8 (0x%02X)",
    /* 290 note_header_row */
    "header read from sheet row %d; the rows above look like a title",
    /* 291 note_hidden_rows_one */
    "%d row is hidden in the workbook; it prints too (--skip-hidden-rows leaves it out)",
    /* 292 note_hidden_rows_many */
    "%d rows are hidden in the workbook; they print too (--skip-hidden-rows leaves them out)",
    /* 293 note_hidden_skipped_one */
    "%d hidden row left out (--skip-hidden-rows)",
    /* 294 note_hidden_skipped_many */
    "%d hidden rows left out (--skip-hidden-rows)",
    /* 295 app_hidden_rows_one */
    "%d row is hidden in the workbook; it prints too",
    /* 296 app_hidden_rows_many */
    "%d rows are hidden in the workbook; they print too",
    /* 297 note_sheet_hidden */
    "read sheet \"%s\" (%d of %d) (hidden)",
    /* 298 column_guess */
    "(guess; %s picks another)",
    /* 299 app_sheet_read */
    "read sheet \"%s\" (%d of %d)",
    // German
    /*   0 open_file */
    "Tabelle öffnen …",
    /*   1 open_file_sm */
    "Öffnen …",
    /*   2 use_sample */
    "Beispieldaten verwenden",
    /*   3 sample_badge */
    "Beispiel",
    /*   4 select_all */
    "Alle auswählen",
    /*   5 reload */
    "Neu laden",
    /*   6 close_file */
    "Datei schließen",
    /*   7 one_label */
    "Ein Etikett",
    /*   8 row_count_one */
    "%d Zeile",
    /*   9 row_count_many */
    "%d Zeilen",
    /*  10 fields_head */
    "Felder",
    /*  11 type_one_label */
    "Ein Etikett eingeben",
    /*  12 back_to_file */
    "Zurück zur Datei",
    /*  13 back_to_sample */
    "Zurück zum Beispiel",
    /*  14 rows_cant_print_one */
    "%d Zeile kann nicht gedruckt werden",
    /*  15 rows_cant_print_many */
    "%d Zeilen können nicht gedruckt werden",
    /*  16 rows */
    "Zeilen",
    /*  17 field_name */
    "Name",
    /*  18 field_price */
    "Preis",
    /*  19 field_barcode */
    "Strichcode",
    /*  20 name_example */
    "Grüner Tee, 20 Beutel",
    /*  21 price_example */
    "4,99",
    /*  22 barcode_example */
    "4006381333931",
    /*  23 zoom_fit */
    "Einpassen",
    /*  24 label_dims */
    "%s × %s mm",
    /*  25 decimal_mark */
    ",",
    /*  26 row_of */
    "%s von %d",
    /*  27 previous_row */
    "Vorige Zeile",
    /*  28 next_row */
    "Nächste Zeile",
    /*  29 note_type_barcode */
    "Geben Sie die Ziffern des Strichcodes ein, um das Etikett zu sehen.",
    /*  30 note_no_barcode */
    "Diese Zeile hat keinen Strichcode.",
    /*  31 note_no_glyph */
    "Die Etikettenschrift kann einige Zeichen dieser Zeile nicht darstellen.",
    /*  32 note_no_text */
    "Diese Zeile hat keinen Text zum Drucken.",
    /*  33 note_no_layout */
    "Dieses Layout passt nicht auf die gewählte Etikettengröße.",
    /*  34 note_bad_row */
    "Diese Zeile kann nicht gedruckt werden.",
    /*  35 label_size */
    "Etikettengröße",
    /*  36 template */
    "Layout",
    /*  37 barcode_type */
    "Strichcodeart",
    /*  38 no_column_name */
    "Keine Spalte für den Namen",
    /*  39 no_column_price */
    "Keine Spalte für den Preis",
    /*  40 no_column_barcode */
    "Keine Spalte für den Strichcode",
    /*  41 column_of */
    "Spalte %s",
    /*  42 no_column */
    "(keine Spalte)",
    /*  43 printer */
    "Drucker",
    /*  44 send_to */
    "Senden an",
    /*  45 no_printer */
    "Kein Drucker gefunden",
    /*  46 choose_printer */
    "Drucker wählen …",
    /*  47 choose_printer_why */
    "Tagmint muss wissen, welcher Drucker die Etiketten bekommt.",
    /*  48 not_chosen */
    "Nicht gewählt",
    /*  49 no_queue_chosen */
    "kein Drucker gewählt",
    /*  50 too_wide */
    "Dieses Etikett ist zu breit für den Drucker.",
    /*  51 save_job */
    "Auftrag speichern …",
    /*  52 print */
    "Drucken",
    /*  53 print_n_one */
    "%d Etikett drucken",
    /*  54 print_n_many */
    "%d Etiketten drucken",
    /*  55 print_count */
    "Zu druckende Etiketten",
    /*  56 print_labels */
    "Etiketten drucken",
    /*  57 save_labels */
    "Etiketten speichern …",
    /*  58 save_n_one */
    "%d Etikett speichern …",
    /*  59 save_n_many */
    "%d Etiketten speichern …",
    /*  60 quantity_column */
    "Mengenspalte",
    /*  61 one_each */
    "Je eines",
    /*  62 labels */
    "Etiketten",
    /*  63 labels_none */
    "Keine Etiketten",
    /*  64 labels_from_one */
    "aus %d Zeile",
    /*  65 labels_from_many */
    "aus %d Zeilen",
    /*  66 left_out_bad_one */
    "%d Zeile ausgelassen: Sie kann nicht gedruckt werden",
    /*  67 left_out_bad_many */
    "%d Zeilen ausgelassen: Sie können nicht gedruckt werden",
    /*  68 left_out_unticked_one */
    "%d Zeile ausgelassen: nicht angehakt",
    /*  69 left_out_unticked_many */
    "%d Zeilen ausgelassen: nicht angehakt",
    /*  70 left_out_zero_one */
    "%d Zeile ausgelassen: Menge 0",
    /*  71 left_out_zero_many */
    "%d Zeilen ausgelassen: Menge 0",
    /*  72 print_once_one */
    "%d Zeile einmal gedruckt: keine Menge",
    /*  73 print_once_many */
    "%d Zeilen einmal gedruckt: keine Menge",
    /*  74 came_out_wrong */
    "Ein Etikett ist falsch herausgekommen …",
    /*  75 cancel */
    "Abbrechen",
    /*  76 report_mailed */
    "Ihr E-Mail-Programm hat den Bericht zum Senden bereit.",
    /*  77 report_not_mailed */
    "Es ließ sich kein E-Mail-Programm öffnen.",
    /*  78 report_saved */
    "Der Bericht ist in %s gespeichert.",
    /*  79 app_name */
    "Tagmint",
    /*  80 system */
    "System",
    /*  81 job_first_label */
    "Druckauftrag des ersten Etiketts",
    /*  82 report_title */
    "Ein falsch gedrucktes Etikett melden",
    /*  83 report_privacy */
    "Der Bericht enthält den Druckernamen, die Etikettengröße, das Layout und eine Auftragsdatei mit Text und Strichcodes dieser Etiketten. Nichts wird gesendet, bevor Sie die Nachricht abschicken.",
    /*  84 report_photo */
    "Ein Foto des falschen Etiketts hilft: Hängen Sie es an die Nachricht an.",
    /*  85 open_report_page */
    "Berichtsseite öffnen",
    /*  86 version_labels_one */
    "Tagmint %s, %d Etikett",
    /*  87 version_labels_many */
    "Tagmint %s, %d Etiketten",
    /*  88 job_file */
    "Auftragsdatei",
    /*  89 copy_message */
    "Meldung kopieren",
    /*  90 copy_job_path */
    "Auftragspfad kopieren",
    /*  91 copied */
    "Kopiert",
    /*  92 close */
    "Schließen",
    /*  93 dismiss */
    "Ausblenden",
    /*  94 cannot_make_job */
    "Der Auftrag lässt sich nicht erstellen: %s",
    /*  95 sent_one */
    "%d Etikett an %s gesendet.",
    /*  96 sent_many */
    "%d Etiketten an %s gesendet.",
    /*  97 queue_gone */
    "Der Drucker %s ist nicht mehr da. Wählen Sie einen anderen Drucker.",
    /*  98 check_printer */
    "Prüfen Sie, ob der Drucker eingeschaltet ist und Etiketten hat.",
    /*  99 saved_one */
    "%d Etikett in %s gespeichert.",
    /* 100 saved_many */
    "%d Etiketten in %s gespeichert.",
    /* 101 cannot_write */
    "%s lässt sich nicht schreiben.",
    /* 102 no_job_to_report */
    "Es gibt noch keinen Auftrag zu melden: Drucken oder speichern Sie zuerst Etiketten.",
    /* 103 cannot_write_report */
    "Der Bericht lässt sich nicht nach %s schreiben.",
    /* 104 cannot_save_setting */
    "Die Einstellung lässt sich nicht speichern.",
    /* 105 cannot_read_file */
    "Die Datei lässt sich nicht lesen: %s",
    /* 106 cannot_open_file */
    "%s lässt sich nicht öffnen.",
    /* 107 open_title */
    "Tabelle öffnen",
    /* 108 open_hint */
    "CSV, TSV, TXT oder Excel (.xlsx) mit einer Kopfzeile",
    /* 109 open_filter */
    "Tabellen (*.csv, *.tsv, *.txt, *.xlsx)",
    /* 110 save_title */
    "Etikettenauftrag speichern",
    /* 111 size_2x1 */
    "2 × 1 Zoll, Preisschild quer",
    /* 112 size_2_25x1_25 */
    "2,25 × 1,25 Zoll, Preisschild quer",
    /* 113 size_1x2 */
    "1 × 2 Zoll, hochkant (Adresse)",
    /* 114 size_1_25x2_25 */
    "1,25 × 2,25 Zoll, hochkant (Adresse)",
    /* 115 size_jewelry_tail */
    "Schmucketikett, 0,5 × 2 Zoll, hochkant",
    /* 116 layout_price */
    "Preis",
    /* 117 layout_price_barcode */
    "Preis + Strichcode",
    /* 118 layout_barcode */
    "Strichcode",
    /* 119 layout_name */
    "Nur Name",
    /* 120 layout_plain */
    "Name und Preis, eine Zeile",
    /* 121 st_ok */
    "ok",
    /* 122 st_invalid */
    "ungültige Eingabe",
    /* 123 st_range */
    "außerhalb des gültigen Bereichs",
    /* 124 out_of_memory */
    "zu wenig Arbeitsspeicher",
    /* 125 st_io */
    "Ein-/Ausgabefehler",
    /* 126 st_format */
    "unbekanntes Dateiformat",
    /* 127 st_glyph */
    "die eingebaute Schrift hat kein Zeichen für diesen Text",
    /* 128 st_busy */
    "die Datei ist in einem anderen Programm geöffnet",
    /* 129 st_unknown */
    "unbekannt",
    /* 130 latin_only */
    "Tagmint druckt lateinische Schrift mit den westeuropäischen Buchstaben und dem Eurozeichen (A–Z, ä, é, ç, ß, œ, €, Ziffern, Satzzeichen). „%.*s“ wird nicht unterstützt, daher wird dieses Etikett nicht gedruckt. Griechisch, Kyrillisch, CJK und Emoji werden nicht unterstützt.",
    /* 131 dymo_550 */
    "Die DYMO LabelWriter 550-Serie wird nicht unterstützt: Sie druckt nur auf DYMO-Etiketten mit RFID-Chip. Unterstützt werden die LabelWriter 400, 450, 450 Turbo und 4XL.",
    /* 132 bc_empty */
    "%s braucht einen Wert, und dieser ist leer.",
    /* 133 bc_too_long */
    "%s: Dieser Wert ist zu lang für ein Symbol.",
    /* 134 bc_ascii */
    "%s nimmt hier nur druckbares ASCII (Buchstaben, Ziffern, Satzzeichen, Leerzeichen). Andere Zeichen werden nicht unterstützt.",
    /* 135 bc_digits */
    "%s nimmt nur Ziffern.",
    /* 136 bc_length */
    "%s braucht %d Ziffern, oder %d mit der Prüfziffer; dieser Wert hat %d.",
    /* 137 bc_check */
    "Die %s-Prüfziffer ist falsch: Die letzte Ziffer müsste %d sein, nicht %d. Tagmint korrigiert sie nicht für Sie.",
    /* 138 bc_too_wide */
    "Das %s-Symbol für diesen Wert ist %s mm lang; auf dem Etikett ist Platz für %s mm.",
    /* 139 file_type */
    "%s-Dateien werden nicht unterstützt: Tagmint liest .csv, .tsv, .txt und .xlsx",
    /* 140 cannot_open */
    "%s lässt sich nicht öffnen",
    /* 141 file_in_use */
    "die Datei ist in einem anderen Programm geöffnet, etwa in Excel: Schließen Sie sie dort und öffnen Sie sie dann erneut",
    /* 142 not_xlsx_zip */
    "keine Excel-Arbeitsmappe (eine .xlsx ist eine ZIP-Datei)",
    /* 143 header_no_rows */
    "die Datei hat eine Kopfzeile, aber keine Datenzeilen",
    /* 144 file_empty */
    "die Datei ist leer: Tagmint braucht eine Kopfzeile und mindestens eine Datenzeile",
    /* 145 file_too_large */
    "die Datei ist größer als %d MB",
    /* 146 no_rows */
    "keine Zeilen",
    /* 147 no_header_columns */
    "keine Spalten in der Kopfzeile",
    /* 148 bad_file_size */
    "unbrauchbare Dateigröße",
    /* 149 xlsx_too_short */
    "beschädigte Datei: zu kurz für eine ZIP-Datei",
    /* 150 xlsx_no_directory */
    "beschädigte Datei: kein ZIP-Verzeichnis (keine .xlsx-Arbeitsmappe)",
    /* 151 xlsx_zip64 */
    "ZIP64-Arbeitsmappen werden nicht unterstützt",
    /* 152 xlsx_directory_range */
    "beschädigte Datei: das ZIP-Verzeichnis liegt außerhalb der Datei",
    /* 153 xlsx_bad_directory */
    "beschädigte Datei: fehlerhaftes ZIP-Verzeichnis",
    /* 154 xlsx_bad_entry */
    "beschädigte Datei: fehlerhafter ZIP-Eintrag für %s",
    /* 155 xlsx_entry_past_end */
    "beschädigte Datei: %s reicht über das Dateiende hinaus",
    /* 156 xlsx_password */
    "kennwortgeschützte Arbeitsmappe",
    /* 157 xlsx_compression */
    "beschädigte Datei: %s verwendet eine unbekannte Komprimierung",
    /* 158 xlsx_part_too_large */
    "%s wird entpackt größer als %d MB: zu groß",
    /* 159 xlsx_will_not_unpack */
    "beschädigte Datei: %s lässt sich nicht entpacken",
    /* 160 xlsx_checksum */
    "beschädigte Datei: %s hat eine falsche Prüfsumme",
    /* 161 xlsx_bad_attribute */
    "beschädigte Datei: fehlerhaftes XML-Attribut",
    /* 162 xlsx_xml_declaration */
    "beschädigte Datei: unerwartete XML-Deklaration",
    /* 163 xlsx_element_too_large */
    "beschädigte Datei: ein XML-Element ist zu groß",
    /* 164 xlsx_xml_ends_early */
    "beschädigte Datei: XML endet vorzeitig",
    /* 165 xlsx_part_missing */
    "keine Excel-Arbeitsmappe: %s fehlt",
    /* 166 xlsx_strings_mb */
    "die gemeinsamen Zeichenfolgen sind größer als %d MB",
    /* 167 xlsx_strings_count */
    "mehr als %d gemeinsame Zeichenfolgen",
    /* 168 xlsx_strings_too_large */
    "die gemeinsamen Zeichenfolgen sind zu groß",
    /* 169 xlsx_styles */
    "zu viele Zellformate",
    /* 170 xlsx_cell_text */
    "eine Zelle enthält mehr als 1 MB Text",
    /* 171 xlsx_sheet_text */
    "mehr als %d MB Text im Tabellenblatt",
    /* 172 xlsx_row_order */
    "beschädigte Datei: die Zeilen des Tabellenblatts sind nicht in der Reihenfolge",
    /* 173 xlsx_columns */
    "mehr als %d Spalten in der Kopfzeile",
    /* 174 xlsx_rows */
    "mehr als %d Zeilen",
    /* 175 xlsx_cells */
    "mehr als %d Zellen",
    /* 176 xlsx_formula */
    "Zelle %s enthält eine Formel ohne gespeicherten Wert: Öffnen Sie die Datei in Excel und speichern Sie sie erneut",
    /* 177 xlsx_missing_string */
    "beschädigte Datei: Zelle %s verweist auf eine gemeinsame Zeichenfolge, die es nicht gibt",
    /* 178 xlsx_cell_error */
    "Zelle %s enthält einen Fehler (%s)",
    /* 179 xlsx_bad_merge */
    "beschädigte Datei: ein verbundener Bereich ist unlesbar",
    /* 180 xlsx_merges */
    "mehr als 100000 verbundene Bereiche",
    /* 181 xlsx_row_number */
    "beschädigte Datei: eine Zeilennummer liegt außerhalb des Bereichs",
    /* 182 xlsx_cell_address */
    "beschädigte Datei: eine Zelladresse ist unlesbar",
    /* 183 xlsx_cell_no_row */
    "beschädigte Datei: eine Zelle hat keine Zeile",
    /* 184 xlsx_old_xls */
    "altes Excel-Format (.xls): Speichern Sie die Datei zuerst als .xlsx",
    /* 185 xlsx_macros */
    "Arbeitsmappe mit Makros (.xlsm): Speichern Sie die Datei zuerst als .xlsx",
    /* 186 xlsx_no_sheet */
    "die Arbeitsmappe hat kein Tabellenblatt",
    /* 187 xlsx_chart */
    "das erste Blatt ist ein Diagramm, keine Tabelle",
    /* 188 xlsx_merged_cell */
    "verbundene Zelle %s: Heben Sie die Verbindung zuerst in Excel auf",
    /* 189 xlsx_merged_cells */
    "verbundene Zellen %s:%s: Heben Sie die Verbindung zuerst in Excel auf",
    /* 190 qty_not_whole */
    "Menge „%.40s“ ist keine ganze Zahl",
    /* 191 qty_not_number */
    "Menge „%.40s“ ist keine Zahl",
    /* 192 qty_unprintable */
    "Menge „%.40s“ lässt sich nicht drucken",
    /* 193 qty_too_many */
    "Menge %ld ist mehr als %d Stück eines Etiketts",
    /* 194 copies_too_many */
    "%d Kopien sind mehr als %d Stück eines Etiketts",
    /* 195 qty_no_column */
    "keine Spalte heißt „%.60s“",
    /* 196 job_too_large */
    "dieser Auftrag würde %d Etiketten drucken; %d ist die Grenze – teilen Sie ihn mit --rows ERSTE:ANZAHL auf",
    /* 197 win_open_printer */
    "OpenPrinter(%s) fehlgeschlagen: %lu",
    /* 198 win_start_doc */
    "StartDocPrinter fehlgeschlagen: %lu",
    /* 199 win_start_page */
    "StartPagePrinter fehlgeschlagen: %lu",
    /* 200 win_write */
    "WritePrinter schrieb %lu von %zu: %lu",
    /* 201 cups_no_queue */
    "keine CUPS-Warteschlange namens %s",
    /* 202 cups_connect */
    "keine Verbindung zu %s",
    /* 203 cups_create_job */
    "cupsCreateJob fehlgeschlagen: %s",
    /* 204 cups_start_document */
    "cupsStartDocument fehlgeschlagen: %s",
    /* 205 cups_write */
    "Schreiben fehlgeschlagen: %s",
    /* 206 cups_finish_document */
    "cupsFinishDocument fehlgeschlagen: %s",
    /* 207 thumb_small */
    "Klein",
    /* 208 thumb_medium */
    "Mittel",
    /* 209 thumb_large */
    "Groß",
    /* 210 printer_test_offer */
    "Neuer Drucker: zuerst ein Testetikett drucken?",
    /* 211 report_page_failed */
    "Die Berichtsseite ließ sich nicht öffnen. Ihre Adresse ist %s",
    /* 212 copy_address */
    "Adresse kopieren",
    /* 213 bc_scientific */
    "%s kann %.*s nicht verwenden: Die Tabellenkalkulation hat eine lange Zahl in wissenschaftlicher Schreibweise gespeichert, ihre letzten Ziffern sind verloren. Formatieren Sie die Spalte vor dem Speichern als Text, damit jede Ziffer erhalten bleibt.",
    /* 214 bc_upc_as_ean */
    "%s hat 12 Ziffern und endet mit einer gültigen UPC-A-Prüfziffer, ist also sehr wahrscheinlich ein UPC-A-Code; als EAN-13 würde daraus der Code eines anderen Produkts. Schreiben Sie ihn mit 13 Ziffern als %s, oder nennen Sie die Spalte UPC.",
    /* 215 row_fields */
    "die Kopfzeile hat %d Felder und diese Zeile %d: Die zusätzlichen Felder enthalten Text; meist steht das Trennzeichen in einem Wert ohne Anführungszeichen darum (etwa $1,249.00, gelesen als $1)",
    /* 216 size_4x6 */
    "4 × 6 Zoll, Versandetikett",
    /* 217 size_4x4 */
    "4 × 4 Zoll, Etikett",
    /* 218 size_4x3 */
    "4 × 3 Zoll, Etikett",
    /* 219 size_4x2 */
    "4 × 2 Zoll, Etikett",
    /* 220 size_3x2 */
    "3 × 2 Zoll, Etikett",
    /* 221 size_3x1 */
    "3 × 1 Zoll, Etikett",
    /* 222 size_1_25x1 */
    "1,25 × 1 Zoll, Preisetikett",
    /* 223 size_barbell */
    "Hantel-Schmucketikett, 2,25 × 0,5 Zoll",
    /* 224 size_dk_11201 */
    "DK-11201 Adressetikett, 29 × 90 mm",
    /* 225 size_dk_11208 */
    "DK-11208 Adressetikett, 38 × 90 mm",
    /* 226 size_dk_11209 */
    "DK-11209 Adressetikett, 62 × 29 mm",
    /* 227 size_dk_11202 */
    "DK-11202 Versandetikett, 62 × 100 mm",
    /* 228 size_dk_11204 */
    "DK-11204 Mehrzwecketikett, 17 × 54 mm",
    /* 229 size_dk_11203 */
    "DK-11203 Ordneretikett, 17 × 87 mm",
    /* 230 size_dk_11221 */
    "DK-11221 quadratisch, 23 × 23 mm",
    /* 231 size_dk_22205 */
    "DK-22205 Endlosband, 62 mm",
    /* 232 size_dk_22210 */
    "DK-22210 Endlosband, 29 mm",
    /* 233 size_dk_22223 */
    "DK-22223 Endlosband, 50 mm",
    /* 234 size_dymo_30252 */
    "30252 Adressetikett, 28 × 89 mm",
    /* 235 size_dymo_30321 */
    "30321 großes Adressetikett, 36 × 89 mm",
    /* 236 size_dymo_30256 */
    "30256 Versandetikett, 59 × 102 mm",
    /* 237 size_dymo_30323 */
    "30323 Versandetikett, 54 × 101 mm",
    /* 238 size_dymo_30334 */
    "30334 Mehrzwecketikett, 57 × 32 mm",
    /* 239 size_dymo_30336 */
    "30336 Mehrzwecketikett, 25 × 54 mm",
    /* 240 size_dymo_30330 */
    "30330 Absenderetikett, 19 × 51 mm",
    /* 241 size_dymo_30332 */
    "30332 quadratisch, 25 × 25 mm",
    /* 242 size_dymo_30373 */
    "30373 Preisetikett, 25 × 51 mm",
    /* 243 layout_qr */
    "QR-Code und Name",
    /* 244 layout_price_qr */
    "Preis + QR-Code",
    /* 245 bc_upce_system */
    "UPC-E-Nummern beginnen mit dem Nummernsystem 0 oder 1; diese beginnt mit %c.",
    /* 246 bc_2d_too_long */
    "Ein %s-Symbol fasst höchstens %d Zeichen dieses Werts; er hat %d.",
    /* 247 bc_2d_too_big */
    "Das %s-Symbol für diese %d Zeichen ist %s mm breit bei %s mm breiten Modulen, und das Etikett hat Platz für %s mm, genug für %d davon: Kürzen Sie den Wert, geben Sie ein kleineres --module an oder wählen Sie ein größeres Etikett (--size).",
    /* 248 layout_too_small */
    "Das Layout %s braucht Platz für einen Code von mindestens %s mm im Quadrat; auf diesem Etikett von %s × %s mm hat es %s mm: Wählen Sie ein größeres Etikett (--size).",
    /* 249 layout_texts_too_big */
    "Das Layout %s bringt seine Texte auf diesem Etikett von %s × %s mm nicht unter: Wählen Sie ein größeres Etikett (--size).",
    /* 250 row_nul */
    "die Spalte %s enthält ein NUL-Byte",
    /* 251 cli_unknown_option_guess */
    "unbekannte Option %s (meinten Sie %s?); siehe: tagmint --help",
    /* 252 cli_unknown_option */
    "unbekannte Option %s; siehe: tagmint --help",
    /* 253 cli_second_file */
    "unerwartetes Argument %s: die zu lesende Datei ist schon %s",
    /* 254 stdout_failed */
    "kann nicht in die Standardausgabe schreiben: %s",
    /* 255 rows_none_one */
    "--rows %d:%d wählt keine Zeile: Die Datei hat %d Datenzeile (Zeile %d)",
    /* 256 rows_none_many */
    "--rows %d:%d wählt keine Zeile: Die Datei hat %d Datenzeilen (0 bis %d)",
    /* 257 not_regular_file */
    "keine reguläre Datei: Geben Sie eine Tabellendatei an oder „--csv -“ für die Standardeingabe",
    /* 258 standard_input */
    "Standardeingabe",
    /* 259 status_closed */
    "der Drucker unter %s hat die Verbindung geschlossen, ohne die Statusfrage zu beantworten",
    /* 260 status_reports */
    "der Drucker unter %s meldet: %s",
    /* 261 cups_job_left */
    "Auftrag %d bleibt womöglich in der Warteschlange; brechen Sie ihn ab mit: cancel %s-%d",
    /* 262 row_name */
    "Zeile %d",
    /* 263 row_name_sheet */
    "Zeile %d (Tabellenzeile %d)",
    /* 264 row_name_line */
    "Zeile %d (Dateizeile %d)",
    /* 265 rows_not_printed_one */
    "%d Zeile nicht gedruckt",
    /* 266 rows_not_printed_many */
    "%d Zeilen nicht gedruckt",
    /* 267 nothing_printed */
    "kein Etikett erstellt: keine Zeile des Auftrags lässt sich drucken",
    /* 268 row_refused */
    "%s: %s",
    /* 269 encoding_unknown */
    "unbekannte Zeichenkodierung „%s“; nennen Sie eine wie utf-8, utf-16, windows-1252, gb18030, gbk, big5, shift_jis oder iso-8859-2 (iconv -l listet alle auf)",
    /* 270 encoding_bad_bytes */
    "Zeile %ld ist kein gültiger %s-Text (Bytes %s); --encoding nennt die Kodierung der Datei",
    /* 271 read_as_gb18030 */
    "die Datei ist nicht UTF-8 und liest sich als Chinesisch, daher wurde sie als GB18030 gelesen",
    /* 272 read_as_cp1252 */
    "die Datei ist nicht UTF-8, daher wurde sie als Windows-1252 gelesen",
    /* 273 encoding_other */
    "--encoding NAME liest sie in einer anderen Kodierung",
    /* 274 nothing_all_skipped */
    "nichts zu drucken: alle %d Zeilen wurden übersprungen (%s)",
    /* 275 nothing_one_skipped */
    "nichts zu drucken: die einzige Zeile wurde übersprungen (%s)",
    /* 276 skipped_quantity_0 */
    "Menge 0",
    /* 277 skipped_blank */
    "leer",
    /* 278 skipped_quantity_0_blank */
    "Menge 0 oder leer",
    /* 279 bc_upc_leading_zero */
    "%s hat 11 Ziffern und ist mit der führenden 0, die eine Tabellenkalkulation bei Zahlen weglässt, ein vollständiger UPC-A-Code; mit 11 Ziffern bekäme er eine eigene Prüfziffer und würde zum Code eines anderen Produkts. Schreiben Sie ihn mit 12 Ziffern als %s und formatieren Sie die Spalte als Text, damit die 0 erhalten bleibt.",
    /* 280 bc_check_guess_an */
    "%s sieht aus wie ein %s-Code mit falscher Prüfziffer: Die letzte Ziffer müsste %d sein; korrigieren Sie sie, oder geben Sie --sym code128 an, um den Wert so zu drucken, wie er dasteht.",
    /* 281 bc_check_guess_a */
    "%s sieht aus wie ein %s-Code mit falscher Prüfziffer: Die letzte Ziffer müsste %d sein; korrigieren Sie sie, oder geben Sie --sym code128 an, um den Wert so zu drucken, wie er dasteht.",
    /* 282 row_no_price */
    "kein Preis",
    /* 283 row_no_barcode */
    "kein Strichcode",
    /* 284 media_dk_conflict */
    "--media %s und --size %s widersprechen sich: %s ist eine Brother-DK-Rolle, die das Medium selbst festlegt; lassen Sie --media weg, oder geben Sie eine --size an, die keine DK-Rolle ist.",
    /* 285 text_no_font */
    "keine Schrift auf diesem Rechner hat das Zeichen %.*s (U+%04X)",
    /* 286 text_rtl_hebrew */
    "Hebräischer Text („%.*s“) wird nicht gedruckt: Tagmint setzt Schriften, die von rechts nach links laufen, noch nicht",
    /* 287 text_rtl_arabic */
    "Arabischer Text („%.*s“) wird nicht gedruckt: Tagmint setzt Schriften, die von rechts nach links laufen, noch nicht",
    /* 288 text_rtl_other */
    "Text in der von rechts nach links laufenden Schrift %s („%.*s“) wird nicht gedruckt: Tagmint setzt solche Schriften noch nicht",
    /* 289 text_malformed */
    "der Text enthält Bytes, die kein UTF-8 sind (0x%02X)",
    /* 290 note_header_row */
    "Spaltennamen aus Tabellenzeile %d gelesen; die Zeilen darüber sehen nach einem Titel aus",
    /* 291 note_hidden_rows_one */
    "%d Zeile ist in der Arbeitsmappe ausgeblendet; sie wird mitgedruckt (--skip-hidden-rows lässt sie weg)",
    /* 292 note_hidden_rows_many */
    "%d Zeilen sind in der Arbeitsmappe ausgeblendet; sie werden mitgedruckt (--skip-hidden-rows lässt sie weg)",
    /* 293 note_hidden_skipped_one */
    "%d ausgeblendete Zeile weggelassen (--skip-hidden-rows)",
    /* 294 note_hidden_skipped_many */
    "%d ausgeblendete Zeilen weggelassen (--skip-hidden-rows)",
    /* 295 app_hidden_rows_one */
    "%d Zeile ist in der Arbeitsmappe ausgeblendet; sie wird mitgedruckt",
    /* 296 app_hidden_rows_many */
    "%d Zeilen sind in der Arbeitsmappe ausgeblendet; sie werden mitgedruckt",
    /* 297 note_sheet_hidden */
    "Blatt „%s“ gelesen (%d von %d) (ausgeblendet)",
    /* 298 column_guess */
    "(geraten; %s wählt eine andere)",
    /* 299 app_sheet_read */
    "Blatt „%s“ gelesen (%d von %d)",
    // French
    /*   0 open_file */
    "Ouvrir un tableau…",
    /*   1 open_file_sm */
    "Ouvrir…",
    /*   2 use_sample */
    "Utiliser l’exemple",
    /*   3 sample_badge */
    "Exemple",
    /*   4 select_all */
    "Tout sélectionner",
    /*   5 reload */
    "Recharger",
    /*   6 close_file */
    "Fermer le fichier",
    /*   7 one_label */
    "Une étiquette",
    /*   8 row_count_one */
    "%d ligne",
    /*   9 row_count_many */
    "%d lignes",
    /*  10 fields_head */
    "Champs",
    /*  11 type_one_label */
    "Saisir une étiquette",
    /*  12 back_to_file */
    "Revenir au fichier",
    /*  13 back_to_sample */
    "Revenir à l’exemple",
    /*  14 rows_cant_print_one */
    "%d ligne ne peut pas être imprimée",
    /*  15 rows_cant_print_many */
    "%d lignes ne peuvent pas être imprimées",
    /*  16 rows */
    "Lignes",
    /*  17 field_name */
    "Nom",
    /*  18 field_price */
    "Prix",
    /*  19 field_barcode */
    "Code-barres",
    /*  20 name_example */
    "Thé vert, 20 sachets",
    /*  21 price_example */
    "4,99",
    /*  22 barcode_example */
    "4006381333931",
    /*  23 zoom_fit */
    "Ajuster",
    /*  24 label_dims */
    "%s × %s mm",
    /*  25 decimal_mark */
    ",",
    /*  26 row_of */
    "%s sur %d",
    /*  27 previous_row */
    "Ligne précédente",
    /*  28 next_row */
    "Ligne suivante",
    /*  29 note_type_barcode */
    "Saisissez les chiffres du code-barres pour voir l’étiquette.",
    /*  30 note_no_barcode */
    "Cette ligne n’a pas de code-barres.",
    /*  31 note_no_glyph */
    "La police de l’étiquette ne peut pas dessiner certains caractères de cette ligne.",
    /*  32 note_no_text */
    "Cette ligne n’a pas de texte à imprimer.",
    /*  33 note_no_layout */
    "Cette mise en page ne tient pas sur le format d’étiquette choisi.",
    /*  34 note_bad_row */
    "Cette ligne ne peut pas être imprimée.",
    /*  35 label_size */
    "Format d’étiquette",
    /*  36 template */
    "Mise en page",
    /*  37 barcode_type */
    "Type de code-barres",
    /*  38 no_column_name */
    "Aucune colonne pour le nom",
    /*  39 no_column_price */
    "Aucune colonne pour le prix",
    /*  40 no_column_barcode */
    "Aucune colonne pour le code-barres",
    /*  41 column_of */
    "Colonne %s",
    /*  42 no_column */
    "(aucune colonne)",
    /*  43 printer */
    "Imprimante",
    /*  44 send_to */
    "Envoyer à",
    /*  45 no_printer */
    "Aucune imprimante trouvée",
    /*  46 choose_printer */
    "Choisir l’imprimante…",
    /*  47 choose_printer_why */
    "Tagmint doit savoir quelle imprimante reçoit les étiquettes.",
    /*  48 not_chosen */
    "Non choisie",
    /*  49 no_queue_chosen */
    "aucune imprimante choisie",
    /*  50 too_wide */
    "Cette étiquette est trop large pour l’imprimante.",
    /*  51 save_job */
    "Enregistrer la tâche…",
    /*  52 print */
    "Imprimer",
    /*  53 print_n_one */
    "Imprimer %d étiquette",
    /*  54 print_n_many */
    "Imprimer %d étiquettes",
    /*  55 print_count */
    "Étiquettes à imprimer",
    /*  56 print_labels */
    "Imprimer les étiquettes",
    /*  57 save_labels */
    "Enregistrer les étiquettes…",
    /*  58 save_n_one */
    "Enregistrer %d étiquette…",
    /*  59 save_n_many */
    "Enregistrer %d étiquettes…",
    /*  60 quantity_column */
    "Colonne des quantités",
    /*  61 one_each */
    "Une de chaque",
    /*  62 labels */
    "Étiquettes",
    /*  63 labels_none */
    "Aucune étiquette",
    /*  64 labels_from_one */
    "à partir de %d ligne",
    /*  65 labels_from_many */
    "à partir de %d lignes",
    /*  66 left_out_bad_one */
    "%d ligne écartée : elle ne peut pas être imprimée",
    /*  67 left_out_bad_many */
    "%d lignes écartées : elles ne peuvent pas être imprimées",
    /*  68 left_out_unticked_one */
    "%d ligne écartée : non cochée",
    /*  69 left_out_unticked_many */
    "%d lignes écartées : non cochées",
    /*  70 left_out_zero_one */
    "%d ligne écartée : quantité 0",
    /*  71 left_out_zero_many */
    "%d lignes écartées : quantité 0",
    /*  72 print_once_one */
    "%d ligne imprimée une fois : pas de quantité",
    /*  73 print_once_many */
    "%d lignes imprimées une fois : pas de quantité",
    /*  74 came_out_wrong */
    "Une étiquette est mal sortie…",
    /*  75 cancel */
    "Annuler",
    /*  76 report_mailed */
    "Votre messagerie a préparé le rapport pour l’envoi.",
    /*  77 report_not_mailed */
    "Aucune messagerie n’a pu être ouverte.",
    /*  78 report_saved */
    "Le rapport est enregistré dans %s.",
    /*  79 app_name */
    "Tagmint",
    /*  80 system */
    "Système",
    /*  81 job_first_label */
    "Tâche d’impression de la première étiquette",
    /*  82 report_title */
    "Signaler une étiquette mal sortie",
    /*  83 report_privacy */
    "Le rapport contient le nom de l’imprimante, le format d’étiquette, la mise en page et un fichier de tâche avec le texte et les codes-barres de ces étiquettes. Rien n’est envoyé tant que vous n’envoyez pas le message.",
    /*  84 report_photo */
    "Une photo de l’étiquette ratée aide : joignez-la au message.",
    /*  85 open_report_page */
    "Ouvrir la page de rapport",
    /*  86 version_labels_one */
    "Tagmint %s, %d étiquette",
    /*  87 version_labels_many */
    "Tagmint %s, %d étiquettes",
    /*  88 job_file */
    "Fichier de tâche",
    /*  89 copy_message */
    "Copier le message",
    /*  90 copy_job_path */
    "Copier le chemin de la tâche",
    /*  91 copied */
    "Copié",
    /*  92 close */
    "Fermer",
    /*  93 dismiss */
    "Masquer",
    /*  94 cannot_make_job */
    "Impossible de créer la tâche : %s",
    /*  95 sent_one */
    "%d étiquette envoyée à %s.",
    /*  96 sent_many */
    "%d étiquettes envoyées à %s.",
    /*  97 queue_gone */
    "L’imprimante %s n’existe plus. Choisissez une autre imprimante.",
    /*  98 check_printer */
    "Vérifiez que l’imprimante est allumée et contient des étiquettes.",
    /*  99 saved_one */
    "%d étiquette enregistrée dans %s.",
    /* 100 saved_many */
    "%d étiquettes enregistrées dans %s.",
    /* 101 cannot_write */
    "Impossible d’écrire %s.",
    /* 102 no_job_to_report */
    "Il n’y a pas encore de tâche à signaler : imprimez ou enregistrez d’abord des étiquettes.",
    /* 103 cannot_write_report */
    "Impossible d’écrire le rapport dans %s.",
    /* 104 cannot_save_setting */
    "Impossible d’enregistrer le réglage.",
    /* 105 cannot_read_file */
    "Impossible de lire le fichier : %s",
    /* 106 cannot_open_file */
    "Impossible d’ouvrir %s.",
    /* 107 open_title */
    "Ouvrir un tableau",
    /* 108 open_hint */
    "CSV, TSV, TXT ou Excel (.xlsx) avec une ligne d’en-tête",
    /* 109 open_filter */
    "Tableaux (*.csv, *.tsv, *.txt, *.xlsx)",
    /* 110 save_title */
    "Enregistrer la tâche d’étiquettes",
    /* 111 size_2x1 */
    "2 × 1 po, étiquette de prix à l’italienne",
    /* 112 size_2_25x1_25 */
    "2,25 × 1,25 po, étiquette de prix à l’italienne",
    /* 113 size_1x2 */
    "1 × 2 po, à la française (adresse)",
    /* 114 size_1_25x2_25 */
    "1,25 × 2,25 po, à la française (adresse)",
    /* 115 size_jewelry_tail */
    "Étiquette bijou, 0,5 × 2 po, à la française",
    /* 116 layout_price */
    "Prix",
    /* 117 layout_price_barcode */
    "Prix + code-barres",
    /* 118 layout_barcode */
    "Code-barres",
    /* 119 layout_name */
    "Nom seul",
    /* 120 layout_plain */
    "Nom et prix sur une ligne",
    /* 121 st_ok */
    "ok",
    /* 122 st_invalid */
    "entrée non valide",
    /* 123 st_range */
    "hors limites",
    /* 124 out_of_memory */
    "mémoire insuffisante",
    /* 125 st_io */
    "erreur d’entrée-sortie",
    /* 126 st_format */
    "fichier non reconnu",
    /* 127 st_glyph */
    "la police intégrée n’a pas de glyphe pour ce texte",
    /* 128 st_busy */
    "le fichier est ouvert dans un autre programme",
    /* 129 st_unknown */
    "inconnu",
    /* 130 latin_only */
    "Tagmint imprime l’alphabet latin avec les lettres d’Europe occidentale et le signe euro (A–Z, ä, é, ç, ß, œ, €, chiffres, ponctuation). « %.*s » n’est pas pris en charge, cette étiquette n’est donc pas imprimée. Le grec, le cyrillique, le CJK et les emoji ne sont pas pris en charge.",
    /* 131 dymo_550 */
    "La série DYMO LabelWriter 550 n’est pas prise en charge : elle n’imprime que sur des étiquettes DYMO à puce RFID. Les LabelWriter 400, 450, 450 Turbo et 4XL sont pris en charge.",
    /* 132 bc_empty */
    "%s demande une valeur, et celle-ci est vide.",
    /* 133 bc_too_long */
    "%s : cette valeur est trop longue pour tenir dans un symbole.",
    /* 134 bc_ascii */
    "%s n’accepte ici que l’ASCII imprimable (lettres, chiffres, ponctuation, espace). Les autres caractères ne sont pas pris en charge.",
    /* 135 bc_digits */
    "%s n’accepte que des chiffres.",
    /* 136 bc_length */
    "%s demande %d chiffres, ou %d avec la clé de contrôle ; cette valeur en a %d.",
    /* 137 bc_check */
    "La clé de contrôle %s est fausse : le dernier chiffre devrait être %d, pas %d. Tagmint ne la corrige pas à votre place.",
    /* 138 bc_too_wide */
    "Le symbole %s de cette valeur mesure %s mm ; l’étiquette a de la place pour %s mm.",
    /* 139 file_type */
    "Les fichiers %s ne sont pas pris en charge : Tagmint lit .csv, .tsv, .txt et .xlsx",
    /* 140 cannot_open */
    "impossible d’ouvrir %s",
    /* 141 file_in_use */
    "le fichier est ouvert dans un autre programme, comme Excel : fermez-le d’abord là-bas, puis rouvrez-le",
    /* 142 not_xlsx_zip */
    "pas un classeur Excel (un .xlsx est un fichier zip)",
    /* 143 header_no_rows */
    "le fichier a une ligne d’en-tête mais aucune ligne de données",
    /* 144 file_empty */
    "le fichier est vide : Tagmint a besoin d’une ligne d’en-tête et d’au moins une ligne de données",
    /* 145 file_too_large */
    "le fichier dépasse %d Mo",
    /* 146 no_rows */
    "aucune ligne",
    /* 147 no_header_columns */
    "aucune colonne dans l’en-tête",
    /* 148 bad_file_size */
    "taille de fichier inutilisable",
    /* 149 xlsx_too_short */
    "fichier endommagé : trop court pour un zip",
    /* 150 xlsx_no_directory */
    "fichier endommagé : pas de répertoire zip (pas un classeur .xlsx)",
    /* 151 xlsx_zip64 */
    "les classeurs zip64 ne sont pas pris en charge",
    /* 152 xlsx_directory_range */
    "fichier endommagé : le répertoire zip est hors limites",
    /* 153 xlsx_bad_directory */
    "fichier endommagé : répertoire zip incorrect",
    /* 154 xlsx_bad_entry */
    "fichier endommagé : entrée zip incorrecte pour %s",
    /* 155 xlsx_entry_past_end */
    "fichier endommagé : %s dépasse la fin du fichier",
    /* 156 xlsx_password */
    "classeur protégé par mot de passe",
    /* 157 xlsx_compression */
    "fichier endommagé : %s utilise une compression inconnue",
    /* 158 xlsx_part_too_large */
    "%s fait plus de %d Mo une fois décompressé : trop volumineux",
    /* 159 xlsx_will_not_unpack */
    "fichier endommagé : %s ne se décompresse pas",
    /* 160 xlsx_checksum */
    "fichier endommagé : la somme de contrôle de %s est fausse",
    /* 161 xlsx_bad_attribute */
    "fichier endommagé : attribut XML incorrect",
    /* 162 xlsx_xml_declaration */
    "fichier endommagé : déclaration XML inattendue",
    /* 163 xlsx_element_too_large */
    "fichier endommagé : un élément XML est trop grand",
    /* 164 xlsx_xml_ends_early */
    "fichier endommagé : le XML s’arrête trop tôt",
    /* 165 xlsx_part_missing */
    "pas un classeur Excel : %s est absent",
    /* 166 xlsx_strings_mb */
    "les chaînes partagées dépassent %d Mo",
    /* 167 xlsx_strings_count */
    "plus de %d chaînes partagées",
    /* 168 xlsx_strings_too_large */
    "les chaînes partagées sont trop volumineuses",
    /* 169 xlsx_styles */
    "trop de styles de cellule",
    /* 170 xlsx_cell_text */
    "une cellule contient plus de 1 Mo de texte",
    /* 171 xlsx_sheet_text */
    "plus de %d Mo de texte dans la feuille",
    /* 172 xlsx_row_order */
    "fichier endommagé : les lignes de la feuille ne sont pas dans l’ordre",
    /* 173 xlsx_columns */
    "plus de %d colonnes dans l’en-tête",
    /* 174 xlsx_rows */
    "plus de %d lignes",
    /* 175 xlsx_cells */
    "plus de %d cellules",
    /* 176 xlsx_formula */
    "la cellule %s contient une formule sans valeur enregistrée : ouvrez le fichier dans Excel et enregistrez-le de nouveau",
    /* 177 xlsx_missing_string */
    "fichier endommagé : la cellule %s renvoie à une chaîne partagée qui n’existe pas",
    /* 178 xlsx_cell_error */
    "la cellule %s contient une erreur (%s)",
    /* 179 xlsx_bad_merge */
    "fichier endommagé : une plage fusionnée est illisible",
    /* 180 xlsx_merges */
    "plus de 100000 plages fusionnées",
    /* 181 xlsx_row_number */
    "fichier endommagé : un numéro de ligne est hors limites",
    /* 182 xlsx_cell_address */
    "fichier endommagé : une adresse de cellule est illisible",
    /* 183 xlsx_cell_no_row */
    "fichier endommagé : une cellule n’a pas de ligne",
    /* 184 xlsx_old_xls */
    "ancien format Excel (.xls) : enregistrez-le d’abord en .xlsx",
    /* 185 xlsx_macros */
    "classeur à macros (.xlsm) : enregistrez-le d’abord en .xlsx",
    /* 186 xlsx_no_sheet */
    "le classeur n’a pas de feuille",
    /* 187 xlsx_chart */
    "la première feuille est un graphique, pas un tableau",
    /* 188 xlsx_merged_cell */
    "cellule fusionnée %s : annulez d’abord la fusion dans Excel",
    /* 189 xlsx_merged_cells */
    "cellules fusionnées %s:%s : annulez d’abord la fusion dans Excel",
    /* 190 qty_not_whole */
    "la quantité « %.40s » n’est pas un nombre entier",
    /* 191 qty_not_number */
    "la quantité « %.40s » n’est pas un nombre",
    /* 192 qty_unprintable */
    "la quantité « %.40s » ne peut pas être imprimée",
    /* 193 qty_too_many */
    "la quantité %ld dépasse %d exemplaires d’une étiquette",
    /* 194 copies_too_many */
    "%d copies dépassent %d exemplaires d’une étiquette",
    /* 195 qty_no_column */
    "aucune colonne ne s’appelle « %.60s »",
    /* 196 job_too_large */
    "cette tâche imprimerait %d étiquettes ; la limite est %d – divisez-la avec --rows PREMIÈRE:NOMBRE",
    /* 197 win_open_printer */
    "échec de OpenPrinter(%s) : %lu",
    /* 198 win_start_doc */
    "échec de StartDocPrinter : %lu",
    /* 199 win_start_page */
    "échec de StartPagePrinter : %lu",
    /* 200 win_write */
    "WritePrinter a écrit %lu sur %zu : %lu",
    /* 201 cups_no_queue */
    "aucune file CUPS nommée %s",
    /* 202 cups_connect */
    "connexion impossible à %s",
    /* 203 cups_create_job */
    "échec de cupsCreateJob : %s",
    /* 204 cups_start_document */
    "échec de cupsStartDocument : %s",
    /* 205 cups_write */
    "échec de l’écriture : %s",
    /* 206 cups_finish_document */
    "échec de cupsFinishDocument : %s",
    /* 207 thumb_small */
    "Petite",
    /* 208 thumb_medium */
    "Moyenne",
    /* 209 thumb_large */
    "Grande",
    /* 210 printer_test_offer */
    "Nouvelle imprimante : imprimer d’abord une étiquette de test ?",
    /* 211 report_page_failed */
    "La page de rapport n’a pas pu être ouverte. Son adresse est %s",
    /* 212 copy_address */
    "Copier l’adresse",
    /* 213 bc_scientific */
    "%s ne peut pas utiliser %.*s : le tableur a écrit un long nombre en notation scientifique et ses derniers chiffres sont perdus. Mettez la colonne au format texte avant d’enregistrer, pour garder tous les chiffres.",
    /* 214 bc_upc_as_ean */
    "%s a 12 chiffres et se termine par une clé de contrôle UPC-A valide : c’est très probablement un code UPC-A ; en EAN-13, il deviendrait le code d’un autre produit. Écrivez-le sur 13 chiffres, %s, ou nommez la colonne UPC.",
    /* 215 row_fields */
    "l’en-tête a %d champs et cette ligne %d : les champs en trop contiennent du texte, le plus souvent parce qu’une valeur contient le séparateur sans guillemets autour (comme $1,249.00 lu comme $1)",
    /* 216 size_4x6 */
    "4 × 6 po, étiquette d’expédition",
    /* 217 size_4x4 */
    "4 × 4 po, étiquette",
    /* 218 size_4x3 */
    "4 × 3 po, étiquette",
    /* 219 size_4x2 */
    "4 × 2 po, étiquette",
    /* 220 size_3x2 */
    "3 × 2 po, étiquette",
    /* 221 size_3x1 */
    "3 × 1 po, étiquette",
    /* 222 size_1_25x1 */
    "1,25 × 1 po, étiquette de prix",
    /* 223 size_barbell */
    "Étiquette bijou haltère, 2,25 × 0,5 po",
    /* 224 size_dk_11201 */
    "DK-11201 adresse, 29 × 90 mm",
    /* 225 size_dk_11208 */
    "DK-11208 adresse, 38 × 90 mm",
    /* 226 size_dk_11209 */
    "DK-11209 adresse, 62 × 29 mm",
    /* 227 size_dk_11202 */
    "DK-11202 expédition, 62 × 100 mm",
    /* 228 size_dk_11204 */
    "DK-11204 polyvalente, 17 × 54 mm",
    /* 229 size_dk_11203 */
    "DK-11203 dossier, 17 × 87 mm",
    /* 230 size_dk_11221 */
    "DK-11221 carrée, 23 × 23 mm",
    /* 231 size_dk_22205 */
    "DK-22205 continu, 62 mm",
    /* 232 size_dk_22210 */
    "DK-22210 continu, 29 mm",
    /* 233 size_dk_22223 */
    "DK-22223 continu, 50 mm",
    /* 234 size_dymo_30252 */
    "30252 adresse, 28 × 89 mm",
    /* 235 size_dymo_30321 */
    "30321 grande adresse, 36 × 89 mm",
    /* 236 size_dymo_30256 */
    "30256 expédition, 59 × 102 mm",
    /* 237 size_dymo_30323 */
    "30323 expédition, 54 × 101 mm",
    /* 238 size_dymo_30334 */
    "30334 polyvalente, 57 × 32 mm",
    /* 239 size_dymo_30336 */
    "30336 polyvalente, 25 × 54 mm",
    /* 240 size_dymo_30330 */
    "30330 adresse de retour, 19 × 51 mm",
    /* 241 size_dymo_30332 */
    "30332 carrée, 25 × 25 mm",
    /* 242 size_dymo_30373 */
    "30373 étiquette de prix, 25 × 51 mm",
    /* 243 layout_qr */
    "Code QR et nom",
    /* 244 layout_price_qr */
    "Prix + code QR",
    /* 245 bc_upce_system */
    "Un numéro UPC-E commence par le système de numérotation 0 ou 1 ; celui-ci commence par %c.",
    /* 246 bc_2d_too_long */
    "Un symbole %s contient au plus %d caractères de cette valeur ; elle en a %d.",
    /* 247 bc_2d_too_big */
    "Le symbole %s de ces %d caractères mesure %s mm de large avec des modules de %s mm, et l’étiquette a la place pour %s mm, assez pour %d d’entre eux : raccourcissez la valeur, donnez un --module plus petit ou choisissez une étiquette plus grande (--size).",
    /* 248 layout_too_small */
    "La mise en page %s a besoin de place pour un code d’au moins %s mm de côté ; sur cette étiquette de %s × %s mm, elle a %s mm : choisissez une étiquette plus grande (--size).",
    /* 249 layout_texts_too_big */
    "La mise en page %s ne loge pas ses textes sur cette étiquette de %s × %s mm : choisissez une étiquette plus grande (--size).",
    /* 250 row_nul */
    "la colonne %s contient un octet NUL",
    /* 251 cli_unknown_option_guess */
    "option inconnue %s (vouliez-vous dire %s ?) ; voir : tagmint --help",
    /* 252 cli_unknown_option */
    "option inconnue %s ; voir : tagmint --help",
    /* 253 cli_second_file */
    "argument inattendu %s : le fichier à lire est déjà %s",
    /* 254 stdout_failed */
    "impossible d’écrire sur la sortie standard : %s",
    /* 255 rows_none_one */
    "--rows %d:%d ne choisit aucune ligne : le fichier a %d ligne de données (ligne %d)",
    /* 256 rows_none_many */
    "--rows %d:%d ne choisit aucune ligne : le fichier a %d lignes de données (0 à %d)",
    /* 257 not_regular_file */
    "pas un fichier ordinaire : donnez un fichier de tableur, ou « --csv - » pour l’entrée standard",
    /* 258 standard_input */
    "entrée standard",
    /* 259 status_closed */
    "l’imprimante %s a fermé la connexion sans répondre à la demande d’état",
    /* 260 status_reports */
    "l’imprimante %s signale : %s",
    /* 261 cups_job_left */
    "la tâche %d peut rester dans la file ; annulez-la avec : cancel %s-%d",
    /* 262 row_name */
    "ligne %d",
    /* 263 row_name_sheet */
    "ligne %d (ligne %d de la feuille)",
    /* 264 row_name_line */
    "ligne %d (ligne %d du fichier)",
    /* 265 rows_not_printed_one */
    "%d ligne non imprimée",
    /* 266 rows_not_printed_many */
    "%d lignes non imprimées",
    /* 267 nothing_printed */
    "aucune étiquette créée : aucune ligne de la tâche ne peut être imprimée",
    /* 268 row_refused */
    "%s : %s",
    /* 269 encoding_unknown */
    "encodage inconnu « %s » ; indiquez-en un comme utf-8, utf-16, windows-1252, gb18030, gbk, big5, shift_jis ou iso-8859-2 (iconv -l les liste tous)",
    /* 270 encoding_bad_bytes */
    "la ligne %ld n’est pas un texte %s valide (octets %s) ; --encoding indique l’encodage du fichier",
    /* 271 read_as_gb18030 */
    "le fichier n’est pas en UTF-8 et se lit comme du chinois : il a été lu en GB18030",
    /* 272 read_as_cp1252 */
    "le fichier n’est pas en UTF-8 : il a été lu en Windows-1252",
    /* 273 encoding_other */
    "--encoding NOM le lit dans un autre encodage",
    /* 274 nothing_all_skipped */
    "rien à imprimer : les %d lignes ont toutes été ignorées (%s)",
    /* 275 nothing_one_skipped */
    "rien à imprimer : l’unique ligne a été ignorée (%s)",
    /* 276 skipped_quantity_0 */
    "quantité 0",
    /* 277 skipped_blank */
    "vide",
    /* 278 skipped_quantity_0_blank */
    "quantité 0 ou vide",
    /* 279 bc_upc_leading_zero */
    "%s a 11 chiffres et, avec le 0 initial qu’un tableur retire des nombres, c’est un code UPC-A complet ; sur 11 chiffres, il recevrait sa propre clé de contrôle et deviendrait le code d’un autre produit. Écrivez-le sur 12 chiffres, %s, dans une colonne au format texte pour que le 0 soit conservé.",
    /* 280 bc_check_guess_an */
    "%s ressemble à un code %s dont la clé de contrôle est fausse : le dernier chiffre devrait être %d ; corrigez-le, ou donnez --sym code128 pour l’imprimer tel quel.",
    /* 281 bc_check_guess_a */
    "%s ressemble à un code %s dont la clé de contrôle est fausse : le dernier chiffre devrait être %d ; corrigez-le, ou donnez --sym code128 pour l’imprimer tel quel.",
    /* 282 row_no_price */
    "pas de prix",
    /* 283 row_no_barcode */
    "pas de code-barres",
    /* 284 media_dk_conflict */
    "--media %s et --size %s se contredisent : %s est un rouleau Brother DK, qui fixe lui-même le support ; retirez --media, ou donnez une --size qui n’est pas un rouleau DK.",
    /* 285 text_no_font */
    "aucune police de cette machine n’a le caractère %.*s (U+%04X)",
    /* 286 text_rtl_hebrew */
    "le texte hébreu (« %.*s ») n’est pas imprimé : Tagmint ne compose pas encore les écritures de droite à gauche",
    /* 287 text_rtl_arabic */
    "le texte arabe (« %.*s ») n’est pas imprimé : Tagmint ne compose pas encore les écritures de droite à gauche",
    /* 288 text_rtl_other */
    "le texte dans l’écriture de droite à gauche %s (« %.*s ») n’est pas imprimé : Tagmint ne compose pas encore ces écritures",
    /* 289 text_malformed */
    "le texte contient des octets qui ne sont pas de l’UTF-8 (0x%02X)",
    /* 290 note_header_row */
    "en-têtes lus à la ligne %d de la feuille ; les lignes au-dessus ressemblent à un titre",
    /* 291 note_hidden_rows_one */
    "%d ligne est masquée dans le classeur ; elle est imprimée aussi (--skip-hidden-rows la laisse de côté)",
    /* 292 note_hidden_rows_many */
    "%d lignes sont masquées dans le classeur ; elles sont imprimées aussi (--skip-hidden-rows les laisse de côté)",
    /* 293 note_hidden_skipped_one */
    "%d ligne masquée laissée de côté (--skip-hidden-rows)",
    /* 294 note_hidden_skipped_many */
    "%d lignes masquées laissées de côté (--skip-hidden-rows)",
    /* 295 app_hidden_rows_one */
    "%d ligne est masquée dans le classeur ; elle est imprimée aussi",
    /* 296 app_hidden_rows_many */
    "%d lignes sont masquées dans le classeur ; elles sont imprimées aussi",
    /* 297 note_sheet_hidden */
    "feuille « %s » lue (%d sur %d) (masquée)",
    /* 298 column_guess */
    "(supposition ; %s en choisit une autre)",
    /* 299 app_sheet_read */
    "feuille « %s » lue (%d sur %d)",
};
