// Asking a label printer on the network how it is before sending it a job.
//
// A ZPL printer answers "~HS" (host status) with three strings, each
// STX ... ETX CR LF holding comma-separated numeric fields; a TSPL printer
// answers "ESC ! ?" with one status byte whose bits flag its conditions.
// Brother QL and DYMO printers are not asked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/catalog.h"
#include "queue/socket_print.h"
#include "support/messages.h"

// What the printer reported. Flags it cannot report stay false.
struct PrinterStatus {
    bool paper_out;
    bool head_open;
    bool paused;
    bool ribbon_out;
    bool buffer_full;  // ZPL: the receive buffer is full
    bool paper_jam;    // TSPL
    bool cover_open;   // TSPL
    bool too_hot;      // ZPL over temperature, TSPL temperature out of range
    bool too_cold;     // ZPL under temperature
    bool printing;     // TSPL: printing now
    int32_t labels_remaining;  // ZPL: labels left in the batch; -1 when not reported
};

// The question to send for the protocol and its length; null for a protocol
// that cannot be asked.
const char *lbl_status_query(Protocol protocol, size_t *length);

// True once reply holds a whole answer for the protocol (three ETX bytes
// for ZPL, one byte for TSPL).
bool lbl_status_reply_complete(Protocol protocol, const uint8_t *reply, size_t length);

// Reads a "~HS" answer: three STX ... ETX strings, of at least 12, 11 and 2
// fields. st_ok; st_invalid for a null out; st_format when it is not one
// (out is left cleared).
Status lbl_status_parse_zpl(const uint8_t *reply, size_t length, PrinterStatus *out);

// Reads an "ESC ! ?" status byte: bit 0 head open, 1 paper jam, 2 out of
// paper, 3 out of ribbon, 4 pause, 5 printing, 6 cover open, 7 temperature
// out of range. The answer is that one byte. st_ok; st_invalid for a null
// out; st_format for an empty answer or one of more bytes, which is not a
// TSPL status whatever its first byte.
Status lbl_status_parse_tspl(const uint8_t *reply, size_t length, PrinterStatus *out);

// True when the printer reports something that stops or spoils printing.
bool lbl_status_problem(const PrinterStatus *status);

// True for the conditions a job must not be sent into: paper out, head
// open, paused.
bool lbl_status_blocks_printing(const PrinterStatus *status);

// The conditions in plain words joined by separator ("paper out; head open"),
// "ready" when there is no problem; "N labels remaining in the batch" and
// "printing" are added when reported.
void lbl_status_words(const PrinterStatus *status, const char *separator, char *out,
                      size_t out_size);

// What to do about the blocking conditions, ending "and try again" ("load
// labels and try again").
void lbl_status_advice(const PrinterStatus *status, char *out, size_t out_size);

// A job may still be sent into a problem that does not block printing
// (paper jam, cover open, ribbon out, head too hot or cold, buffer full),
// but not without a word: true with "the printer at ADDRESS reports: paper
// jam, cover open" in msg when status holds such a problem (or any other),
// false with msg empty when it holds none.
bool lbl_status_note(const SocketAddress *addr, const PrinterStatus *status, char *msg, size_t msg_size);

// Asks the printer at addr and reads its answer within timeout_ms.
// st_ok with *answered true and *out filled; st_ok with *answered false when
// nothing came back in time; st_format with a sentence when what came back
// is not a status of that protocol (bytes of something else, an answer cut
// off) or the printer closed the connection without answering; st_io with a
// sentence when no connection could be made; st_invalid for a protocol that
// cannot be asked.
Status lbl_status_ask(const SocketAddress *addr, Protocol protocol, int32_t timeout_ms,
                      PrinterStatus *out, bool *answered, char *msg, size_t msg_size);
