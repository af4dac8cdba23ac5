// Printing without a print server: a finished job sent over TCP to a
// printer's raw port (9100 unless the address names another), or written to
// a device file such as /dev/usb/lp0.
//
// Every failure leaves one sentence in the message buffer (when one is given:
// not null, size above 0), written to follow "print failed: ".
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/messages.h"

// Where "socket://HOST[:PORT]" points. An IPv6 literal is written in
// brackets ("socket://[fe80::1]:9100") and kept here without them.
struct SocketAddress {
    char host[256];   // name or literal address, NUL-terminated
    int32_t port;     // 1..65535
    char shown[300];  // "socket://HOST:PORT" as the messages show it
};

constexpr int32_t lbl_socket_default_port = 9100;
constexpr int32_t lbl_socket_connect_timeout_ms = 10000;
constexpr int32_t lbl_socket_write_timeout_ms = 60000;

// True when text starts with "socket://", so it names a network printer
// rather than a device file.
bool lbl_socket_is_address(const char *text);

// Reads "socket://HOST[:PORT]". st_ok, st_invalid for a null text or out,
// st_format with a sentence in msg for anything else: no host, an unclosed
// bracket, a port that is not 1..65535, a path or other text after the port.
Status lbl_socket_parse(const char *text, SocketAddress *out, char *msg, size_t msg_size);

// Opens a TCP connection within timeout_ms (for every address the host name
// resolves to, in turn). st_ok with the descriptor in *fd (the caller closes
// it); st_invalid for a null address or fd; st_io with *fd -1 and a sentence
// in msg: the name does not resolve, the printer refused, cannot be reached,
// or did not answer in time.
Status lbl_socket_connect(const SocketAddress *addr, int32_t timeout_ms, int *fd, char *msg,
                          size_t msg_size);

// Sends the job over a connection of its own and waits until the printer has
// taken all of it and closed its side (a printer that acknowledged every
// byte may keep the connection open for 2 s before the job counts as
// delivered), or write_timeout_ms passes without any progress. st_ok, st_invalid for null arguments, or st_io with a sentence:
// the connection failures of lbl_socket_connect, "timed out after N of M
// bytes" or "closed the connection after N of M bytes" (N counts the bytes
// the printer acknowledged).
Status lbl_socket_send(const SocketAddress *addr, const void *data, size_t length,
                       int32_t connect_timeout_ms, int32_t write_timeout_ms, char *msg,
                       size_t msg_size);

// How long bytes that follow a whole answer are still collected: a device
// that is not the printer asked (a web server, another language) often
// sends more than the question's answer, and the more shows it.
constexpr int32_t lbl_socket_answer_settle_ms = 150;

// Sends query over a connection of its own and collects the answer into
// reply (at most capacity bytes) until complete says it is whole or
// timeout_ms passes; bytes that follow a whole answer within
// lbl_socket_answer_settle_ms (and before the time-out) are collected too.
// st_ok with *answered true when the answer is whole, st_ok with *answered
// false when the printer said nothing whole in time, st_io with a sentence
// when no connection could be made. *closed (optional) tells whether the
// other side closed the connection before the answer was whole.
Status lbl_socket_ask(const SocketAddress *addr, const void *query, size_t query_length,
                      bool (*complete)(const uint8_t *reply, size_t length), int32_t timeout_ms,
                      uint8_t *reply, size_t capacity, size_t *reply_length, bool *answered,
                      char *msg, size_t msg_size, bool *closed = nullptr);

// Writes the job into an existing file in place (a printer device such as
// /dev/usb/lp0, a FIFO, or a regular file, which is truncated first). A
// missing file is refused rather than created, so a mistyped printer name
// does not leave a job on disk. st_ok, st_invalid for null arguments, or
// st_io with a sentence.
Status lbl_device_write(const char *path, const void *data, size_t length, char *msg,
                        size_t msg_size);
