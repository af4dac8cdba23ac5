// Printer status answers, as a printer or anything else on its port may
// send them. TSPL: an answer is a status exactly when it is one byte, and
// then its bits are the conditions; ZPL: an answer is read or refused with
// the status left cleared. The note on a status is a terminated sentence
// exactly when the status holds a problem.
//
// Input: byte 0 picks the protocol (even TSPL, odd ZPL) and the note's
// buffer size; the rest is the answer.
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "queue/printer_status.h"
#include "queue/socket_print.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const bool zpl = data[0] & 1;
    const uint8_t *reply = data + 1;
    const size_t length = size - 1;
    PrinterStatus s;
    if (!zpl) {
        const Status st = lbl_status_parse_tspl(reply, length, &s);
        CHECK((st == st_ok) == (length == 1));
        if (st == st_ok) {
            CHECK(lbl_status_problem(&s) == ((reply[0] & ~0x20) != 0));
            CHECK(lbl_status_blocks_printing(&s) == ((reply[0] & 0x15) != 0));
        } else {
            CHECK(!lbl_status_problem(&s) && !s.printing);
        }
    } else {
        const Status st = lbl_status_parse_zpl(reply, length, &s);
        CHECK(st == st_ok || st == st_format);
        if (st != st_ok) CHECK(!lbl_status_problem(&s) && s.labels_remaining == -1);
    }
    SocketAddress addr{};
    std::strcpy(addr.shown, "socket://printer:9100");
    char note[160];
    const size_t note_size = 1 + data[0] % sizeof note;
    std::memset(note, 'x', sizeof note);
    const bool noted = lbl_status_note(&addr, &s, note, note_size);
    CHECK(noted == lbl_status_problem(&s));
    CHECK(std::memchr(note, '\0', note_size) != nullptr);
    CHECK(noted || note[0] == '\0');
    char words[256];
    lbl_status_words(&s, ", ", words, sizeof words);
    CHECK(std::memchr(words, '\0', sizeof words) != nullptr);
    return 0;
}
