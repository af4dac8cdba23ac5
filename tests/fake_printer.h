// A printer on 127.0.0.1 for tests that print over a socket: a thread of the
// test process listens on a port of its own and takes connections one after
// another, the way a label printer's raw port (9100) does.
//
//     FakePrinter printer({});                       // takes every job
//     ... tagmint print --to socket://127.0.0.1:PORT ...
//     printer.stop();
//     printer.connections()  -> the bytes of each connection, in order
//
// Behaviours: take (read to the end of every connection, answering status
// questions on the way), keep_open (the same, but never close the
// connection before stop), never_read (accept and read nothing until stop)
// and close_after (read at least close_after bytes, then close with the rest
// unread, which resets the connection); hang_up closes a connection that
// asked a status question, once answered. stop() (also run by the destructor)
// wakes the thread and joins it; every socket is closed by then.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakePrinter {
public:
    enum class Mode { take, never_read, close_after, keep_open };

    struct Config {
        Mode mode = Mode::take;
        size_t close_after = 0;   // for close_after
        int receive_buffer = 0;   // SO_RCVBUF of the connections; 0 leaves the default
        std::string zpl_answer = {};   // sent after each "~HS"; empty: no answer
        std::string tspl_answer = {};  // sent after each ESC ! ?; empty: no answer
        bool hang_up = false;          // close a connection once it asked a status question (after any answer)
    };

    explicit FakePrinter(Config config) : config_(std::move(config)) {
        listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listen_fd_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) return;
        if (config_.receive_buffer > 0) {
            setsockopt(listen_fd_, SOL_SOCKET, SO_RCVBUF, &config_.receive_buffer, sizeof config_.receive_buffer);
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(listen_fd_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
            getsockname(listen_fd_, reinterpret_cast<sockaddr *>(&addr), &len) != 0 || listen(listen_fd_, 4) != 0) {
            return;
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    FakePrinter(const FakePrinter &) = delete;
    FakePrinter &operator=(const FakePrinter &) = delete;
    ~FakePrinter() { stop(); }

    int port() const { return port_; }
    std::string address() const { return "socket://127.0.0.1:" + std::to_string(port_); }

    void stop() {
        if (thread_.joinable()) {
            const char byte = 1;
            (void)!write(wake_[1], &byte, 1);
            thread_.join();
        }
        for (int *fd : {&listen_fd_, &wake_[0], &wake_[1]}) {
            if (*fd >= 0) close(*fd);
            *fd = -1;
        }
    }

    // The bytes of each connection so far, in the order they were accepted.
    std::vector<std::string> connections() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return connections_;
    }

private:
    // Waits for fd to be readable or for stop(); false on stop.
    bool wait_readable(int fd) {
        pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (;;) {
            const int r = poll(p, 2, -1);
            if (r < 0 && errno == EINTR) continue;
            return r > 0 && !(p[1].revents & POLLIN);
        }
    }

    void record(size_t index, const std::string &bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        connections_[index] = bytes;
    }

    void serve() {
        while (wait_readable(listen_fd_)) {
            const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            size_t index;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                index = connections_.size();
                connections_.emplace_back();
            }
            const bool go_on = handle(fd, index);
            close(fd);
            if (!go_on) return;
        }
    }

    // One connection; false when stop() came meanwhile.
    bool handle(int fd, size_t index) {
        if (config_.mode == Mode::never_read) {
            wait_readable(wake_[0]);  // returns on stop()
            return false;
        }
        std::string got;
        size_t answered_zpl = 0, answered_tspl = 0;
        for (;;) {
            if (!wait_readable(fd)) return false;
            char buf[16384];
            size_t want = sizeof buf;
            if (config_.mode == Mode::close_after && config_.close_after - got.size() < want) {
                want = config_.close_after - got.size();
            }
            const ssize_t n = read(fd, buf, want);
            if (n <= 0 && config_.mode == Mode::keep_open) {
                wait_readable(wake_[0]);  // returns on stop()
                return false;
            }
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
            record(index, got);
            if (config_.mode == Mode::close_after && got.size() >= config_.close_after) break;
            // A printer answers a status question wherever it appears.
            answer(fd, got, "~HS", config_.zpl_answer, &answered_zpl);
            answer(fd, got, "\x1b!?", config_.tspl_answer, &answered_tspl);
            if (config_.hang_up && (got.find("~HS") != std::string::npos || got.find("\x1b!?") != std::string::npos))
                break;
        }
        return true;
    }

    static void answer(int fd, const std::string &got, const std::string &question, const std::string &reply,
                       size_t *answered) {
        if (reply.empty()) return;
        size_t count = 0;
        for (size_t at = got.find(question); at != std::string::npos; at = got.find(question, at + 1)) ++count;
        for (; *answered < count; ++*answered) (void)!send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    Config config_;
    int listen_fd_ = -1;
    int wake_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> connections_;
};
