// Message lookups, the current language, language tags and the plural rule.
#include "support/messages.h"
#include "support/text.h"

#include <atomic>

namespace {

const char *const key_table[lbl_message_count] = {
    "open_file",
    "open_file_sm",
    "use_sample",
    "sample_badge",
    "select_all",
    "reload",
    "close_file",
    "one_label",
    "row_count_one",
    "row_count_many",
    "fields_head",
    "type_one_label",
    "back_to_file",
    "back_to_sample",
    "rows_cant_print_one",
    "rows_cant_print_many",
    "rows",
    "field_name",
    "field_price",
    "field_barcode",
    "name_example",
    "price_example",
    "barcode_example",
    "zoom_fit",
    "label_dims",
    "decimal_mark",
    "row_of",
    "previous_row",
    "next_row",
    "note_type_barcode",
    "note_no_barcode",
    "note_no_glyph",
    "note_no_text",
    "note_no_layout",
    "note_bad_row",
    "label_size",
    "template",
    "barcode_type",
    "no_column_name",
    "no_column_price",
    "no_column_barcode",
    "column_of",
    "no_column",
    "printer",
    "send_to",
    "no_printer",
    "choose_printer",
    "choose_printer_why",
    "not_chosen",
    "no_queue_chosen",
    "too_wide",
    "save_job",
    "print",
    "print_n_one",
    "print_n_many",
    "print_count",
    "print_labels",
    "save_labels",
    "save_n_one",
    "save_n_many",
    "quantity_column",
    "one_each",
    "labels",
    "labels_none",
    "labels_from_one",
    "labels_from_many",
    "left_out_bad_one",
    "left_out_bad_many",
    "left_out_unticked_one",
    "left_out_unticked_many",
    "left_out_zero_one",
    "left_out_zero_many",
    "print_once_one",
    "print_once_many",
    "came_out_wrong",
    "cancel",
    "report_mailed",
    "report_not_mailed",
    "report_saved",
    "app_name",
    "system",
    "job_first_label",
    "report_title",
    "report_privacy",
    "report_photo",
    "open_report_page",
    "version_labels_one",
    "version_labels_many",
    "job_file",
    "copy_message",
    "copy_job_path",
    "copied",
    "close",
    "dismiss",
    "cannot_make_job",
    "sent_one",
    "sent_many",
    "queue_gone",
    "check_printer",
    "saved_one",
    "saved_many",
    "cannot_write",
    "no_job_to_report",
    "cannot_write_report",
    "cannot_save_setting",
    "cannot_read_file",
    "cannot_open_file",
    "open_title",
    "open_hint",
    "open_filter",
    "save_title",
    "size_2x1",
    "size_2_25x1_25",
    "size_1x2",
    "size_1_25x2_25",
    "size_jewelry_tail",
    "layout_price",
    "layout_price_barcode",
    "layout_barcode",
    "layout_name",
    "layout_plain",
    "st_ok",
    "st_invalid",
    "st_range",
    "out_of_memory",
    "st_io",
    "st_format",
    "st_glyph",
    "st_busy",
    "st_unknown",
    "latin_only",
    "dymo_550",
    "bc_empty",
    "bc_too_long",
    "bc_ascii",
    "bc_digits",
    "bc_length",
    "bc_check",
    "bc_too_wide",
    "file_type",
    "cannot_open",
    "file_in_use",
    "not_xlsx_zip",
    "header_no_rows",
    "file_empty",
    "file_too_large",
    "no_rows",
    "no_header_columns",
    "bad_file_size",
    "xlsx_too_short",
    "xlsx_no_directory",
    "xlsx_zip64",
    "xlsx_directory_range",
    "xlsx_bad_directory",
    "xlsx_bad_entry",
    "xlsx_entry_past_end",
    "xlsx_password",
    "xlsx_compression",
    "xlsx_part_too_large",
    "xlsx_will_not_unpack",
    "xlsx_checksum",
    "xlsx_bad_attribute",
    "xlsx_xml_declaration",
    "xlsx_element_too_large",
    "xlsx_xml_ends_early",
    "xlsx_part_missing",
    "xlsx_strings_mb",
    "xlsx_strings_count",
    "xlsx_strings_too_large",
    "xlsx_styles",
    "xlsx_cell_text",
    "xlsx_sheet_text",
    "xlsx_row_order",
    "xlsx_columns",
    "xlsx_rows",
    "xlsx_cells",
    "xlsx_formula",
    "xlsx_missing_string",
    "xlsx_cell_error",
    "xlsx_bad_merge",
    "xlsx_merges",
    "xlsx_row_number",
    "xlsx_cell_address",
    "xlsx_cell_no_row",
    "xlsx_old_xls",
    "xlsx_macros",
    "xlsx_no_sheet",
    "xlsx_chart",
    "xlsx_merged_cell",
    "xlsx_merged_cells",
    "qty_not_whole",
    "qty_not_number",
    "qty_unprintable",
    "qty_too_many",
    "copies_too_many",
    "qty_no_column",
    "job_too_large",
    "win_open_printer",
    "win_start_doc",
    "win_start_page",
    "win_write",
    "cups_no_queue",
    "cups_connect",
    "cups_create_job",
    "cups_start_document",
    "cups_write",
    "cups_finish_document",
    "thumb_small",
    "thumb_medium",
    "thumb_large",
    "printer_test_offer",
    "report_page_failed",
    "copy_address",
    "bc_scientific",
    "bc_upc_as_ean",
    "row_fields",
    "size_4x6",
    "size_4x4",
    "size_4x3",
    "size_4x2",
    "size_3x2",
    "size_3x1",
    "size_1_25x1",
    "size_barbell",
    "size_dk_11201",
    "size_dk_11208",
    "size_dk_11209",
    "size_dk_11202",
    "size_dk_11204",
    "size_dk_11203",
    "size_dk_11221",
    "size_dk_22205",
    "size_dk_22210",
    "size_dk_22223",
    "size_dymo_30252",
    "size_dymo_30321",
    "size_dymo_30256",
    "size_dymo_30323",
    "size_dymo_30334",
    "size_dymo_30336",
    "size_dymo_30330",
    "size_dymo_30332",
    "size_dymo_30373",
    "layout_qr",
    "layout_price_qr",
    "bc_upce_system",
    "bc_2d_too_long",
    "bc_2d_too_big",
    "layout_too_small",
    "layout_texts_too_big",
    "row_nul",
    "cli_unknown_option_guess",
    "cli_unknown_option",
    "cli_second_file",
    "stdout_failed",
    "rows_none_one",
    "rows_none_many",
    "not_regular_file",
    "standard_input",
    "status_closed",
    "status_reports",
    "cups_job_left",
    "row_name",
    "row_name_sheet",
    "row_name_line",
    "rows_not_printed_one",
    "rows_not_printed_many",
    "nothing_printed",
    "row_refused",
    "encoding_unknown",
    "encoding_bad_bytes",
    "read_as_gb18030",
    "read_as_cp1252",
    "encoding_other",
    "nothing_all_skipped",
    "nothing_one_skipped",
    "skipped_quantity_0",
    "skipped_blank",
    "skipped_quantity_0_blank",
    "bc_upc_leading_zero",
    "bc_check_guess_an",
    "bc_check_guess_a",
    "row_no_price",
    "row_no_barcode",
    "media_dk_conflict",
    "text_no_font",
    "text_rtl_hebrew",
    "text_rtl_arabic",
    "text_rtl_other",
    "text_malformed",
    "note_header_row",
    "note_hidden_rows_one",
    "note_hidden_rows_many",
    "note_hidden_skipped_one",
    "note_hidden_skipped_many",
    "app_hidden_rows_one",
    "app_hidden_rows_many",
    "note_sheet_hidden",
    "column_guess",
    "app_sheet_read",
};

const char *const lang_codes[3] = {"en", "de", "fr"};

// Atomic (relaxed) so that a front end may switch the language while a
// worker thread reads a message: each reader sees the old or the new
// language, never a torn value.
std::atomic<Language> current_language{lang_en};

bool tag_separator(char c) {
    return c == '\0' || c == '-' || c == '.' || c == '@' || c == '_';
}

}  // namespace

const char *lbl_text_in(uint32_t language, uint32_t id) {
    if (id >= lbl_message_count) return "";
    if (language > lang_fr) language = lang_en;
    return lbl_message_texts[language * lbl_message_count + id];
}

const char *lbl_text(uint32_t id) { return lbl_text_in(current_language.load(std::memory_order_relaxed), id); }

const char *lbl_status_str(uint32_t status) {
    if (status > st_unknown) status = st_unknown;
    return lbl_text(msg_st_ok + status);
}

const char *lbl_str_key(uint32_t id) {
    return id < lbl_message_count ? key_table[id] : "";
}

const char *lbl_lang_code(uint32_t language) {
    return lang_codes[language <= lang_fr ? language : lang_en];
}

void lbl_lang_set(uint32_t language) {
    if (language <= lang_fr) current_language.store(static_cast<Language>(language), std::memory_order_relaxed);
}

Language lbl_lang_get() { return current_language.load(std::memory_order_relaxed); }

bool lbl_lang_from_tag(const char *tag, Language *out) {
    if (!tag || tag[0] == '\0' || tag[1] == '\0') return false;
    if (!tag_separator(tag[2])) return false;
    const char a = ascii_lower(tag[0]);
    const char b = ascii_lower(tag[1]);
    Language found;
    if (a == 'd' && b == 'e') {
        found = lang_de;
    } else if (a == 'f' && b == 'r') {
        found = lang_fr;
    } else if (a == 'e' && b == 'n') {
        found = lang_en;
    } else {
        return false;
    }
    if (out) *out = found;
    return true;
}

Language lbl_lang_pick(const char *const *tags, int count) {
    if (!tags) return lang_en;
    for (int i = 0; i < count; ++i) {
        Language lang;
        if (tags[i] && lbl_lang_from_tag(tags[i], &lang)) return lang;
    }
    return lang_en;
}

bool lbl_lang_plural(long n) {
    if (lbl_lang_get() == lang_fr) return n >= 2 || n <= -2;
    return n != 1;
}
