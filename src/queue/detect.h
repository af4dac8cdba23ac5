// Guessing from a CUPS queue's name which printer language it speaks.
#pragma once

#include <cstdint>

#include "catalog/catalog.h"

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
