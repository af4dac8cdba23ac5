// Guessing from a CUPS queue's name which printer language it speaks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/catalog.h"
#include "queue/cups_submit.h"

// True when the name holds a keyword of the protocol (zpl 0, tspl 1,
// brother-ql 2, dymo-lw 3). "_" in the name reads as a space and ASCII
// letters are compared without case. A null or empty name, or a protocol
// outside 0..3, gives false.
bool lbl_queue_is_label_printer(const char *name, Protocol protocol);

// Index of the queue to offer for a protocol among count name slots:
// the slot equal to preferred (when given and not empty), else the first slot
// whose name holds a keyword of the protocol, else -1.
int lbl_queue_pick(const char (*names)[lbl_queue_name_size], int count, const char *preferred,
                   Protocol protocol);

// The protocols the name suggests, as a mask (bit 0 zpl, 1 tspl,
// 2 brother-ql, 3 dymo-lw); 0 when it suggests none.
uint32_t lbl_queue_guess(const char *name);

// The guess in words for a queue listing: the protocol names joined by
// " or " ("zpl or tspl"), "any" when every protocol matches, "unknown" when
// none does.
void lbl_queue_guess_text(const char *name, char *out, size_t out_size);

// When the name suggests printers that do not include the job's protocol:
// true, with the sentence "queue NAME looks like a Brother QL printer; this
// job is ZPL" in out. False (out empty) when the name suggests nothing or
// the job's protocol is among its guesses.
bool lbl_queue_mismatch(const char *name, Protocol job, char *out, size_t out_size);
