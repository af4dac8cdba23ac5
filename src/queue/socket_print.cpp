// Printing without a print server: parsing a printer address, connecting
// with a deadline, sending a job over TCP and waiting until the printer has
// acknowledged every byte, a query-and-answer exchange for status requests,
// and writing a job to a device file. Sockets are non-blocking so that no
// step can hang past its timeout.
#include "queue/socket_print.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/sockios.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void say(char *msg, size_t msg_size, const char *format, ...) __attribute__((format(printf, 3, 4)));

void say(char *msg, size_t msg_size, const char *format, ...) {
    if (!msg || msg_size == 0) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(msg, msg_size, format, args);
    va_end(args);
}

void clear(char *msg, size_t msg_size) {
    if (msg && msg_size > 0) msg[0] = '\0';
}

int64_t now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Milliseconds left until deadline, never below 0.
int left_ms(int64_t deadline) {
    const int64_t left = deadline - now_ms();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Polls one descriptor, starting again after a signal, until the deadline.
// The poll result: above 0 ready, 0 timed out, below 0 failed.
int wait_for(int fd, short events, int64_t deadline, short *revents) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = poll(&p, 1, left_ms(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (revents) *revents = p.revents;
        return r;
    }
}

// Bytes of the job the printer has acknowledged: those handed to the socket
// minus those still waiting in its send queue.
size_t acknowledged(int fd, size_t handed) {
#if defined(SIOCOUTQ)
    int queued = 0;
    if (ioctl(fd, SIOCOUTQ, &queued) == 0 && queued >= 0 && static_cast<size_t>(queued) <= handed) {
        return handed - static_cast<size_t>(queued);
    }
#else
    (void)fd;
#endif
    return handed;
}

const char kScheme[] = "socket://";

// How long a printer that acknowledged the whole job may keep the
// connection open before the job counts as delivered.
constexpr int64_t kCloseGraceMs = 2000;

// The connection failure of the last address tried, as a sentence.
void say_connect_error(const SocketAddress *addr, int error, int32_t timeout_ms, char *msg,
                       size_t msg_size) {
    switch (error) {
        case ETIMEDOUT:
            if (timeout_ms % 1000 == 0) {
                say(msg, msg_size, "connecting to the printer at %s timed out after %d s", addr->shown,
                    timeout_ms / 1000);
            } else {
                say(msg, msg_size, "connecting to the printer at %s timed out after %d ms",
                    addr->shown, timeout_ms);
            }
            break;
        case ECONNREFUSED:
            say(msg, msg_size, "the printer at %s refused the connection", addr->shown);
            break;
        case ENETUNREACH:
        case EHOSTUNREACH:
        case ENETDOWN:
        case EHOSTDOWN:
        case EADDRNOTAVAIL:
            say(msg, msg_size, "the printer at %s cannot be reached (%s)", addr->shown,
                std::strerror(error));
            break;
        default:
            say(msg, msg_size, "cannot connect to the printer at %s (%s)", addr->shown,
                std::strerror(error));
            break;
    }
}

// One non-blocking connection attempt; the descriptor, or -1 with *error set.
int try_connect(const addrinfo *ai, int64_t deadline, int *error) {
    const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          ai->ai_protocol);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // A modest send queue keeps the count of acknowledged bytes close to what
    // the printer really took; a printer reads far slower than this drains.
    const int send_buffer = 64 * 1024;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &send_buffer, sizeof send_buffer);
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return fd;
    if (errno != EINPROGRESS && errno != EINTR) {
        *error = errno;
        close(fd);
        return -1;
    }
    short revents = 0;
    const int r = wait_for(fd, POLLOUT, deadline, &revents);
    if (r == 0) {
        *error = ETIMEDOUT;
        close(fd);
        return -1;
    }
    int so_error = 0;
    socklen_t len = sizeof so_error;
    if (r < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &len) != 0 || so_error != 0) {
        *error = r < 0 ? errno : (so_error != 0 ? so_error : errno);
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool lbl_socket_is_address(const char *text) {
    return text && std::strncmp(text, kScheme, sizeof kScheme - 1) == 0;
}

Status lbl_socket_parse(const char *text, SocketAddress *out, char *msg, size_t msg_size) {
    clear(msg, msg_size);
    if (!text || !out) return st_invalid;
    *out = SocketAddress{};
    if (!lbl_socket_is_address(text)) {
        say(msg, msg_size, "%s is not a socket://HOST[:PORT] address", text);
        return st_format;
    }
    const char *p = text + sizeof kScheme - 1;
    const char *host = p;
    size_t host_length = 0;
    bool bracketed = false;
    if (*p == '[') {
        const char *close_bracket = std::strchr(p, ']');
        if (!close_bracket) {
            say(msg, msg_size, "%s: the IPv6 address has no closing ]", text);
            return st_format;
        }
        host = p + 1;
        host_length = static_cast<size_t>(close_bracket - host);
        p = close_bracket + 1;
        bracketed = true;
    } else {
        host_length = std::strcspn(p, ":/");
        p += host_length;
    }
    if (host_length == 0) {
        say(msg, msg_size, "%s names no printer (socket://HOST[:PORT])", text);
        return st_format;
    }
    if (host_length >= sizeof out->host) {
        say(msg, msg_size, "the printer name in %s is too long", text);
        return st_format;
    }
    if (!bracketed && *p == ':' && std::strchr(p + 1, ':')) {
        say(msg, msg_size, "%s: write an IPv6 address in brackets (socket://[ADDRESS]:PORT)", text);
        return st_format;
    }
    long port = lbl_socket_default_port;
    if (*p == ':') {
        ++p;
        const size_t digits = std::strspn(p, "0123456789");
        port = digits > 0 && digits <= 5 ? std::strtol(p, nullptr, 10) : -1;
        if (port < 1 || port > 65535) {
            say(msg, msg_size, "%s: the port must be a number from 1 to 65535", text);
            return st_format;
        }
        p += digits;
    }
    if (*p != '\0') {
        say(msg, msg_size, "%s: unexpected \"%s\" after the printer", text, p);
        return st_format;
    }
    std::memcpy(out->host, host, host_length);
    out->host[host_length] = '\0';
    out->port = static_cast<int32_t>(port);
    const bool ipv6 = std::strchr(out->host, ':') != nullptr;
    std::snprintf(out->shown, sizeof out->shown, "socket://%s%s%s:%d", ipv6 ? "[" : "", out->host,
                  ipv6 ? "]" : "", out->port);
    return st_ok;
}

Status lbl_socket_connect(const SocketAddress *addr, int32_t timeout_ms, int *fd_out, char *msg,
                          size_t msg_size) {
    clear(msg, msg_size);
    if (fd_out) *fd_out = -1;
    if (!addr || !fd_out) return st_invalid;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    char port[8];
    std::snprintf(port, sizeof port, "%d", addr->port);
    addrinfo *found = nullptr;
    const int gai = getaddrinfo(addr->host, port, &hints, &found);
    if (gai != 0) {
        say(msg, msg_size, "the printer name %s does not resolve (%s)", addr->host,
            gai == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(gai));
        return st_io;
    }
    const int64_t deadline = now_ms() + (timeout_ms > 0 ? timeout_ms : 0);
    int error = ETIMEDOUT;
    int fd = -1;
    for (const addrinfo *ai = found; ai && fd < 0; ai = ai->ai_next) {
        if (left_ms(deadline) == 0) {
            error = ETIMEDOUT;
            break;
        }
        fd = try_connect(ai, deadline, &error);
    }
    freeaddrinfo(found);
    if (fd < 0) {
        say_connect_error(addr, error, timeout_ms, msg, msg_size);
        return st_io;
    }
    *fd_out = fd;
    return st_ok;
}

Status lbl_socket_send(const SocketAddress *addr, const void *data, size_t length,
                       int32_t connect_timeout_ms, int32_t write_timeout_ms, char *msg,
                       size_t msg_size) {
    clear(msg, msg_size);
    if (!addr || (!data && length > 0)) return st_invalid;
    int fd = -1;
    const Status connected = lbl_socket_connect(addr, connect_timeout_ms, &fd, msg, msg_size);
    if (connected != st_ok) return connected;

    const auto *bytes = static_cast<const uint8_t *>(data);
    const int quiet_ms = write_timeout_ms > 0 ? write_timeout_ms : 0;
    size_t handed = 0, acked = 0;
    int64_t deadline = now_ms() + quiet_ms;
    // Progress is any byte handed over or acknowledged; the time-out counts
    // from the last progress, so a slow printer is never cut off.
    auto progress = [&](size_t now_acked) {
        if (now_acked > acked) {
            acked = now_acked;
            deadline = now_ms() + quiet_ms;
        }
    };
    auto timed_out = [&]() {
        say(msg, msg_size, "the printer at %s timed out after %zu of %zu bytes", addr->shown, acked,
            length);
        close(fd);
        return st_io;
    };
    auto closed = [&]() {
        if (acked >= length) {
            say(msg, msg_size, "the printer at %s closed the connection before reading all %zu bytes",
                addr->shown, length);
        } else {
            say(msg, msg_size, "the printer at %s closed the connection after %zu of %zu bytes",
                addr->shown, acked, length);
        }
        close(fd);
        return st_io;
    };

    while (handed < length) {
        const ssize_t n = send(fd, bytes + handed, length - handed, MSG_NOSIGNAL);
        if (n > 0) {
            handed += static_cast<size_t>(n);
            deadline = now_ms() + quiet_ms;
            progress(acknowledged(fd, handed));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            if (errno == EPIPE || errno == ECONNRESET) return closed();
            say(msg, msg_size, "sending to the printer at %s failed after %zu of %zu bytes (%s)",
                addr->shown, acked, length, std::strerror(errno));
            close(fd);
            return st_io;
        }
        // The send queue is full: wait for room, a little at a time, so the
        // acknowledged count keeps moving while the printer reads.
        short revents = 0;
        const int64_t slice = now_ms() + 200;
        const int r = wait_for(fd, POLLOUT, slice < deadline ? slice : deadline, &revents);
        progress(acknowledged(fd, handed));
        if (r == 0 && left_ms(deadline) == 0) return timed_out();
    }

    // All of it is handed over. End the job and wait for the printer to read
    // it and close its side: bytes still queued when it closes, or a reset,
    // mean it did not take them.
    shutdown(fd, SHUT_WR);
    int64_t all_taken_at = -1;
    for (;;) {
        short revents = 0;
        const int64_t slice = now_ms() + 200;
        const int r = wait_for(fd, POLLIN, slice < deadline ? slice : deadline, &revents);
        if (r > 0) {
            char sink[512];
            const ssize_t n = recv(fd, sink, sizeof sink, 0);
            if (n == 0) {
                progress(acknowledged(fd, handed));
                break;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n < 0) return closed();
            continue;  // the printer's own chatter: ignored
        }
        progress(acknowledged(fd, handed));
        // A printer that has acknowledged every byte but keeps the
        // connection open has the whole job; it gets a short grace to close
        // (and so to refuse bytes it could not use), not the whole time-out.
        if (acked >= length && all_taken_at < 0) all_taken_at = now_ms();
        if (all_taken_at >= 0 && now_ms() - all_taken_at >= kCloseGraceMs) break;
        if (left_ms(deadline) == 0) {
            if (acked >= length) break;
            return timed_out();
        }
    }
    close(fd);
    if (acked < length) {
        say(msg, msg_size, "the printer at %s closed the connection after %zu of %zu bytes",
            addr->shown, acked, length);
        return st_io;
    }
    return st_ok;
}

Status lbl_socket_ask(const SocketAddress *addr, const void *query, size_t query_length,
                      bool (*complete)(const uint8_t *reply, size_t length), int32_t timeout_ms,
                      uint8_t *reply, size_t capacity, size_t *reply_length, bool *answered,
                      char *msg, size_t msg_size, bool *closed) {
    clear(msg, msg_size);
    if (reply_length) *reply_length = 0;
    if (answered) *answered = false;
    if (closed) *closed = false;
    if (!addr || !query || !complete || !reply || !reply_length || !answered) return st_invalid;
    int fd = -1;
    const Status connected =
        lbl_socket_connect(addr, lbl_socket_connect_timeout_ms, &fd, msg, msg_size);
    if (connected != st_ok) return connected;

    const int64_t deadline = now_ms() + (timeout_ms > 0 ? timeout_ms : 0);
    const auto *q = static_cast<const uint8_t *>(query);
    size_t sent = 0;
    while (sent < query_length) {
        const ssize_t n = send(fd, q + sent, query_length - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            wait_for(fd, POLLOUT, deadline, nullptr) > 0) {
            continue;
        }
        close(fd);
        return st_ok;  // the printer took no question, so it gave no answer
    }
    size_t got = 0;
    bool ended = false;
    // Until the answer is whole, then until the line has been quiet for the
    // settle time.
    int64_t quiet_until = -1;
    while (got < capacity) {
        const bool whole = complete(reply, got);
        if (whole && quiet_until < 0) quiet_until = std::min(deadline, now_ms() + lbl_socket_answer_settle_ms);
        if (wait_for(fd, POLLIN, whole ? quiet_until : deadline, nullptr) <= 0) break;
        const ssize_t n = recv(fd, reply + got, capacity - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
            if (quiet_until >= 0) quiet_until = std::min(deadline, now_ms() + lbl_socket_answer_settle_ms);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            ended = true;
            break;
        }
    }
    close(fd);
    *reply_length = got;
    *answered = complete(reply, got);
    if (closed) *closed = ended && !*answered;
    return st_ok;
}

Status lbl_device_write(const char *path, const void *data, size_t length, char *msg,
                        size_t msg_size) {
    clear(msg, msg_size);
    if (!path || (!data && length > 0)) return st_invalid;
    // Not blocking at open: a FIFO that nobody reads fails at once (ENXIO)
    // instead of waiting for ever. Writes block again, as a printer needs.
    const int fd = open(path, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) {
            say(msg, msg_size, "there is no device %s (a printer on the network is socket://HOST)",
                path);
        } else if (error == ENXIO || error == ENODEV) {
            say(msg, msg_size, "nothing is attached to %s (%s)", path, std::strerror(error));
        } else {
            say(msg, msg_size, "cannot open %s (%s)", path, std::strerror(error));
        }
        return st_io;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const auto *bytes = static_cast<const uint8_t *>(data);
    size_t written = 0;
    while (written < length) {
        const ssize_t n = write(fd, bytes + written, length - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int error = n < 0 ? errno : EIO;
        say(msg, msg_size, "writing to %s stopped after %zu of %zu bytes (%s)", path, written, length,
            std::strerror(error));
        close(fd);
        return st_io;
    }
    if (close(fd) != 0) {
        say(msg, msg_size, "writing to %s failed at the end (%s)", path, std::strerror(errno));
        return st_io;
    }
    return st_ok;
}
