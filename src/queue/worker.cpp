// Sending a job to CUPS on a thread of its own, so a front end stays
// responsive while the print server answers. The job is copied at the start;
// the caller polls for completion and collects the result. A test mode
// emulates outcomes and delays without a print server.
#include "queue/worker.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "queue/cups_submit.h"

namespace {

// Read once per start, from the thread that starts sends.
int32_t g_mode = 0;
int32_t g_wait_ms = 3000;

void wait_ms(int32_t ms) {
    if (ms <= 0) return;
    timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void send_worker(SendJob *job) {
    Status result = st_ok;
    switch (job->mode) {
        case 0:
            result = lbl_print_raw(job->queue, job->data, job->length, job->message,
                                   sizeof job->message);
            break;
        case 2:
            wait_ms(job->wait_ms);
            break;
        case 3:
            result = st_io;
            std::snprintf(job->message, sizeof job->message, "%s", "cannot connect");
            break;
        default:
            break;
    }
    job->result = result;
    // Everything written above is visible to whoever sees done set.
    job->done.store(true, std::memory_order_release);
}

void *send_thread(void *arg) {
    send_worker(static_cast<SendJob *>(arg));
    return nullptr;
}

void say(char *msg, size_t msg_size, MessageId id) {
    if (msg && msg_size > 0) std::snprintf(msg, msg_size, "%s", lbl_text(id));
}

}  // namespace

void lbl_send_emulate(int32_t mode) { g_mode = mode; }

void lbl_send_emulate_wait(int32_t milliseconds) { g_wait_ms = milliseconds; }

SendJob *lbl_send_start(const char (*names)[lbl_queue_name_size], int count, int index,
                        const void *data, size_t length, char *msg, size_t msg_size) {
    if (msg && msg_size > 0) msg[0] = '\0';
    if (!names || index < 0 || index >= count) {
        say(msg, msg_size, msg_no_queue_chosen);
        return nullptr;
    }
    if (!data && length > 0) return nullptr;

    SendJob *job = new (std::nothrow) SendJob{};
    uint8_t *copy = static_cast<uint8_t *>(std::malloc(length > 0 ? length : 1));
    if (!job || !copy) {
        delete job;
        std::free(copy);
        say(msg, msg_size, msg_out_of_memory);
        return nullptr;
    }
    if (length > 0) std::memcpy(copy, data, length);
    job->data = copy;
    job->length = length;
    std::snprintf(job->queue, sizeof job->queue, "%s", names[index]);
    job->mode = g_mode;
    job->wait_ms = g_wait_ms;

    if (pthread_create(&job->thread, nullptr, send_thread, job) == 0) {
        job->thread_started = true;
    } else {
        // No thread to be had: the caller waits for the send instead.
        send_worker(job);
    }
    return job;
}

bool lbl_send_done(const SendJob *job) {
    return job && job->done.load(std::memory_order_acquire);
}

Status lbl_send_finish(SendJob *job, char *msg, size_t msg_size) {
    if (!job) return st_invalid;
    if (job->thread_started) pthread_join(job->thread, nullptr);
    if (msg && msg_size > 0) std::snprintf(msg, msg_size, "%s", job->message);
    Status result = job->result;
    std::free(job->data);
    delete job;
    return result;
}
