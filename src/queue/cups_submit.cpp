// The queue list and raw submission through libcups: a finished job goes to a named queue as
// application/vnd.cups-raw so no filter rewrites the printer language, over
// a connection to the server the user configured. CUPS failures come back
// as a Status and a sentence in the current language.
#include "queue/cups_submit.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Writes the current language's text of id, formatted with one string, when
// a buffer is present.
void say(char *msg, size_t msg_size, MessageId id, const char *arg) {
    if (!msg || msg_size == 0) return;
    std::snprintf(msg, msg_size, lbl_text(id), arg ? arg : "");
}

// The libcups error text of the calling thread, formatted before anything
// else talks to CUPS and replaces it.
void say_cups(char *msg, size_t msg_size, MessageId id) {
    say(msg, msg_size, id, cupsLastErrorString());
}

// A connection of its own to the server the user configured (CUPS_SERVER,
// client.conf or the local default), the one lp submits on. Asking
// cupsConnectDest instead connects to the host named in the queue's URI,
// which is the name the scheduler calls itself: behind an address such as
// 127.0.0.1:631 that name may not reach it, or reaches it as a device, and
// the job fails with "The printer or class does not exist."
http_t *connect_to_server() {
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                30000, nullptr);
    if (http && httpGetFd(http) < 0) {
        httpClose(http);
        return nullptr;
    }
    return http;
}

const char kTitle[] = "Tagmint label";

}  // namespace

Status lbl_print_raw(const char *queue, const void *data, size_t length, char *msg,
                     size_t msg_size) {
    if (msg && msg_size > 0) msg[0] = '\0';
    if (!queue || (!data && length > 0)) return st_invalid;

    cups_dest_t *dests = nullptr;
    int count = cupsGetDests(&dests);
    Status result = st_ok;
    cups_dest_t *dest = cupsGetDest(queue, nullptr, count, dests);
    // libcups matches names without case; a queue is named exactly.
    if (!dest || !dest->name || std::strcmp(dest->name, queue) != 0) {
        say(msg, msg_size, msg_cups_no_queue, queue);
        if (dests) cupsFreeDests(count, dests);
        return st_io;
    }

    http_t *http = connect_to_server();
    if (!http) {
        say(msg, msg_size, msg_cups_connect, queue);
        cupsFreeDests(count, dests);
        return st_io;
    }

    int job_id = cupsCreateJob(http, dest->name, kTitle, 0, nullptr);
    if (job_id == 0) {
        say_cups(msg, msg_size, msg_cups_create_job);
        result = st_io;
    } else if (cupsStartDocument(http, dest->name, job_id, kTitle, CUPS_FORMAT_RAW, 1) !=
               HTTP_STATUS_CONTINUE) {
        say_cups(msg, msg_size, msg_cups_start_document);
        result = st_io;
    } else {
        if (length > 0) {
            errno = 0;
            const http_status_t wrote =
                cupsWriteRequestData(http, static_cast<const char *>(data), length);
            const int error = errno;
            if (wrote == HTTP_STATUS_ERROR) {
                // A connection that broke leaves libcups' reason at the text
                // of no error ("Success"); the system's reason says more.
                const char *why = cupsLastErrorString();
                if (!why || !*why || std::strcmp(why, std::strerror(0)) == 0)
                    why = std::strerror(error != 0 ? error : EIO);
                say(msg, msg_size, msg_cups_write, why);
                result = st_io;
            }
        }
        // After a failed write the write's sentence stands: the finish then
        // fails as well, often with no reason of its own.
        if (cupsFinishDocument(http, dest->name) != IPP_STATUS_OK && result == st_ok) {
            say_cups(msg, msg_size, msg_cups_finish_document);
            result = st_io;
        }
    }
    // A created job that failed would otherwise stay held in the queue, and a
    // truncated raw job could print. A server that went away mid-job cannot
    // cancel it now and keeps it once it is back: the message names the job
    // and how to cancel it then.
    if (job_id != 0 && result != st_ok && cupsCancelJob2(http, dest->name, job_id, 0) != IPP_STATUS_OK &&
        msg && msg_size > 0) {
        const size_t used = std::strlen(msg);
        if (used + 2 < msg_size) {
            std::snprintf(msg + used, msg_size - used, "%s", used > 0 ? "; " : "");
            const size_t at = std::strlen(msg);
            std::snprintf(msg + at, msg_size - at, lbl_text(msg_cups_job_left), job_id, dest->name, job_id);
        }
    }

    httpClose(http);
    cupsFreeDests(count, dests);
    return result;
}

Status lbl_print_selected(const char (*names)[lbl_queue_name_size], int count, int index,
                          const void *data, size_t length, char *msg, size_t msg_size) {
    if (msg && msg_size > 0) msg[0] = '\0';
    if (!names || index < 0 || index >= count) {
        if (msg && msg_size > 0) std::snprintf(msg, msg_size, "%s", lbl_text(msg_no_queue_chosen));
        return st_invalid;
    }
    return lbl_print_raw(names[index], data, length, msg, msg_size);
}

int lbl_print_list_queues(char (*names)[lbl_queue_name_size], int capacity) {
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests(&dests);
    int written = 0;
    if (count >= 1 && capacity >= 1 && names) {
        for (int i = 0; i < count && written < capacity; ++i) {
            if (!dests[i].name) continue;
            std::snprintf(names[written], lbl_queue_name_size, "%s", dests[i].name);
            ++written;
        }
    }
    if (dests) cupsFreeDests(count, dests);
    return written;
}
