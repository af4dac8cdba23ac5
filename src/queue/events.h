// The print event log and the problem report.
//
// The log keeps the last 20 print events with the time each was recorded.
// The problem report writes a sample job of the rows in question and a plain
// text for a message into a folder the caller chooses. All texts here are
// fixed English, whatever the current language.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/catalog.h"
#include "support/messages.h"

struct Template;
struct Table;

// Forgets every event.
void lbl_events_clear();

// Records one event, formatted with printf rules and cut to 159 bytes; line
// feeds and carriage returns become spaces. The oldest of 20 is overwritten.
void lbl_events_add(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Writes the events, oldest first, one "YYYY-MM-DD HH:MM:SSZ text\n" line
// each (UTC), as many whole lines as fit. Returns the bytes written without
// the NUL; 0 for a null buffer or size 0.
size_t lbl_events_text(char *buf, size_t size);

// Writes a short description of the operating system ("Linux Debian ...",
// "macOS 14.5"). Nothing for a null buffer or size 0.
void lbl_os_version(char *buf, size_t size);

// What the caller knows about the job that came out wrong. Texts are borrowed.
struct ReportInfo {
    const char *printer;        // printer name, for the report and the subject
    const char *stock;          // label stock description
    const char *template_name;  // layout description
    const char *version;        // the tool's version text
    const char *file;           // the spreadsheet's path; null or "" prints "(none)"
    const char *system;         // system description; null or "" prints "(unknown)"
    const char *events;         // normally lbl_events_text; null or "" leaves them out
    int32_t total_rows;         // rows of the user's whole job
};

// The report area the caller passes to lbl_report_write and reads afterwards.
constexpr size_t lbl_report_area_size = 6400;
constexpr size_t lbl_report_job_path_at = 0;        // 1024 bytes: the job file's path
constexpr size_t lbl_report_report_path_at = 1024;  // 1024 bytes: the report file's path
constexpr size_t lbl_report_subject_at = 2048;      // 256 bytes: the subject line
constexpr size_t lbl_report_text_at = 2304;         // 4096 bytes: the report text

// Writes "<folder>/tagmint-job.<ext>" (the first rows of the table, at most
// row_limit when it is above 0, each printed once) and
// "<folder>/tagmint-report.txt", and leaves both paths, the subject and the
// report text in area (lbl_report_area_size bytes). st_invalid for a missing
// argument or an empty folder; the encoder's Status when the job cannot be
// built (nothing written); st_io when a file cannot be written.
Status lbl_report_write(char *area, const char *folder, const ReportInfo *info,
                        Protocol protocol, const Template *tpl, const Table *table,
                        int32_t row_limit);
