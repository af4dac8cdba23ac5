// The machine's CUPS queues, and raw submission of finished printer jobs
// to one of them.
//
// The printer language is already in the bytes, so a job goes to CUPS as
// "application/vnd.cups-raw" and no filter touches it.
#pragma once

#include <cstddef>

#include "support/messages.h"

// Print queues: slots of 128 bytes, each a NUL-terminated name of at most
// 127 bytes.
constexpr int lbl_queue_name_size = 128;
// Writes up to capacity CUPS destination names in libcups order; returns the
// number written.
int lbl_print_list_queues(char (*names)[lbl_queue_name_size], int capacity);

// Sends length bytes of data to the CUPS queue of that exact name as one raw
// job titled "Tagmint label", on the server libcups is configured for (as lp
// does), whether that is named by a socket path, a host name or an address. A null name, or null data with a length above 0,
// gives st_invalid without a message; a CUPS failure gives st_io and one
// sentence in msg (when msg is not null and msg_size above 0). A job that
// was created but not finished is cancelled; when the server cannot cancel
// it (it went away mid-job, and will hold the job once it is back), the
// sentence ends "; job N may be left queued; cancel it with: cancel QUEUE-N".
// Keeps no state, so it may run on any thread.
Status lbl_print_raw(const char *queue, const void *data, size_t length, char *msg,
                     size_t msg_size);

// lbl_print_raw to the queue in slot index of a list of 128-byte name slots
// (as filled by lbl_print_list_queues). An index outside 0..count-1 writes
// "no printer chosen" and gives st_invalid without asking CUPS anything.
Status lbl_print_selected(const char (*names)[lbl_queue_name_size], int count, int index,
                          const void *data, size_t length, char *msg, size_t msg_size);
