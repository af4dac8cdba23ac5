// Message texts: all 213 keys in English, then German, then French.
// The text of (language, id) is entry language * 213 + id. A key keeps the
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
    "Row %d of %d",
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
    "data row %d: quantity \"%.40s\" is not a whole number",
    /* 191 qty_not_number */
    "data row %d: quantity \"%.40s\" is not a number",
    /* 192 qty_unprintable */
    "data row %d: quantity \"%.40s\" cannot be printed",
    /* 193 qty_too_many */
    "data row %d: quantity %ld is more than %d of one label",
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
    // German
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
    ",",
    /*  26 row_of */
    "Row %d of %d",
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
    "data row %d: quantity \"%.40s\" is not a whole number",
    /* 191 qty_not_number */
    "data row %d: quantity \"%.40s\" is not a number",
    /* 192 qty_unprintable */
    "data row %d: quantity \"%.40s\" cannot be printed",
    /* 193 qty_too_many */
    "data row %d: quantity %ld is more than %d of one label",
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
    // French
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
    ",",
    /*  26 row_of */
    "Row %d of %d",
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
    "data row %d: quantity \"%.40s\" is not a whole number",
    /* 191 qty_not_number */
    "data row %d: quantity \"%.40s\" is not a number",
    /* 192 qty_unprintable */
    "data row %d: quantity \"%.40s\" cannot be printed",
    /* 193 qty_too_many */
    "data row %d: quantity %ld is more than %d of one label",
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
};
