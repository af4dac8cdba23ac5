// Sending a job to CUPS on a thread of its own.
//
// lbl_send_start copies the job and starts a worker thread; the caller polls
// lbl_send_done and collects result and message with lbl_send_finish.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <pthread.h>

#include "catalog/catalog.h"
#include "queue/cups_submit.h"
#include "support/messages.h"

struct SendJob {
    char queue[lbl_queue_name_size];  // queue name, cut to 127 bytes
    uint8_t *data;            // private copy of the job (at least one byte allocated)
    size_t length;            // bytes of the job
    int32_t mode;             // emulation mode in force at the start
    int32_t wait_ms;          // mode 2's wait in force at the start, in milliseconds
    char message[512];        // message of the send; empty when there is none
    Status result;            // the outcome
    std::atomic<bool> done;   // set (release) after result and message are final
    pthread_t thread;         // the worker thread
    bool thread_started;      // the thread was created and must be joined
};

// Emulation mode for later starts: 0 sends for real, 1 (and any unknown value)
// succeeds at once, 2 succeeds after 3 seconds, 3 fails with "cannot connect".
// Set it from the thread that starts sends.
void lbl_send_emulate(int32_t mode);

// Mode 2's wait for later starts, in milliseconds (3000 unless set; a
// negative value counts as 0). Tests set it short.
void lbl_send_emulate_wait(int32_t milliseconds);

// Starts sending data to the queue in slot index of count 128-byte name
// slots. Null with "no printer chosen" for an index outside the list, null
// with "out of memory" when the copy cannot be made. When no thread can be
// started the send runs before this returns.
SendJob *lbl_send_start(const char (*names)[lbl_queue_name_size], int count, int index,
                        const void *data, size_t length, char *msg, size_t msg_size);

// True when job is not null and its send has finished. Never waits.
bool lbl_send_done(const SendJob *job);

// Waits for the send to end, copies its message to msg, releases the job and
// returns its result; st_invalid for a null job. Call exactly once per job.
Status lbl_send_finish(SendJob *job, char *msg, size_t msg_size);
