// The printer languages: one row per language with everything the program
// knows about it (names, job file extension, resolution, encoder, the
// checks a job's options must pass, the words that mark its CUPS queues).
// Job dispatch, the option set-up, the queue detection and the listings all
// read this table, so a new language is one row here plus its encoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/catalog.h"
#include "printer/job_options.h"

// Every encoder: (template, table, first row, row count, options or null,
// buffer) -> Status. Null table, template or buffer gives st_invalid; rows
// past the table's end are not visited; lbl_row_copies decides each row's
// labels (negative stops with st_invalid, 0 skips the row); a failed append
// gives out_of_memory; output is appended to what the buffer holds.
using Encoder = Status (*)(const Template *t, const Table *table, int32_t first, int32_t count,
                           const JobOptions *opts, ByteBuffer *out);

// What the command line chose for a job, as a language's option check sees it.
struct DriverSetup {
    int32_t dpi;             // the resolution the job will use
    bool dpi_given;          // --dpi was given
    const char *printer_id;  // --printer, or null
};

// The most spellings and queue words a language has.
constexpr int driver_max_spellings = 3;
constexpr int driver_max_queue_words = 8;

struct Driver {
    Protocol id;
    // --proto spellings; the first is the language's name in listings and
    // messages. Unused slots are null.
    const char *spellings[driver_max_spellings];
    const char *extension;    // job file name extension
    int32_t default_dpi;      // resolution of a job that names no printer
    int32_t only_dpi;         // the one resolution its printers take, or 0
    bool takes_media;         // --media (roll width and length) applies
    Encoder encode;
    // The refusal of a job's options before any row: st_ok, or st_range with
    // a sentence in why. Null when every choice is accepted.
    Status (*check_setup)(const DriverSetup *setup, char *why, size_t why_size);
    // The sentence for a st_range the printer's side of the job caused (a
    // resolution or width it cannot take); false when there is none.
    bool (*explain_range)(const Template *t, const JobOptions *opts, char *why, size_t why_size);
    // Lower-case words whose presence in a CUPS queue name marks a printer
    // of this language ("_" in the name reads as a space). Unused slots are null.
    const char *queue_words[driver_max_queue_words];
    const char *printer_kind;  // "a ... printer" in the queue mismatch note
    const char *job_kind;      // "this job is ..." in the same note
};

// Number of languages; their rows are in Protocol order.
constexpr int lbl_driver_count = 4;

// The row of a language, or null for a value outside the enum.
const Driver *lbl_driver(uint32_t protocol);

// Protocols: "zpl", "tspl", "brother-ql", "dymo-lw"; "?" for other values.
const char *lbl_proto_name(uint32_t protocol);
// 1 and *out set for "zpl", "tspl", "brother-ql", "brother", "dymo", "dymo-lw";
// 0 and nothing written otherwise.
int lbl_proto_parse(const char *name, Protocol *out);
