// A private CUPS scheduler for tests that print.
//
// Cupsd::start() writes a configuration into a fresh temporary folder, starts
// cupsd in the foreground on 127.0.0.1 with a port of its own plus a Unix
// socket (no browsing, no sharing, logs in the folder), waits until it
// answers, and points this process (and every child it starts) at it:
// CUPS_SERVER=localhost:PORT, an empty HOME, CUPS_SERVERROOT at an empty
// folder, no LPDEST or PRINTER. stop() (also run by the destructor) ends
// cupsd by its PID, restores the environment and removes the folder.
//
// add_queue(name) creates a raw queue whose device is the capture backend in
// DIR/bin/backend: every job it receives is written whole to DIR/jobs/<id>.bin
// (with DIR/jobs/<id>.info holding queue, title, copies and options). A fresh
// scheduler numbers jobs from 1, so the Nth job submitted is job N:
//
//     Cupsd cups;
//     std::string why;
//     ASSERT_TRUE(cups.start(&why, {"zebra"})) << why;
//     (or later: ASSERT_TRUE(cups.add_queue("tsc", &why)) << why;)
//     ... submit a raw job to "zebra" (libcups or the tagmint binary) ...
//     std::string bytes;
//     ASSERT_TRUE(cups.job_bytes(1, &bytes));
//
// The scheduler and its backend run as root (cupsd runs a backend as root
// only when it is owned by root with mode 0700); start() refuses otherwise.
#pragma once

#include <cups/cups.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli_run.h"

namespace cupsd_harness {

// Runs a program found on PATH; returns its exit status (-1 when it did not
// exit normally) and, when asked, its standard output and error together.
inline int run_quietly(const std::vector<std::string> &args, std::string *output = nullptr) {
    const char *dirs[] = {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"};
    std::string program = args.at(0);
    for (const char *d : dirs) {
        if (access((d + args[0]).c_str(), X_OK) == 0) {
            program = d + args[0];
            break;
        }
    }
    const RunResult r = run_program(program, std::vector<std::string>(args.begin() + 1, args.end()));
    if (output) *output = r.out + r.err;
    return r.status;
}

inline bool write_file(const std::string &path, const std::string &text, mode_t mode = 0600) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    return f.good() && chmod(path.c_str(), mode) == 0;
}

inline std::string read_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A port that was free a moment ago on 127.0.0.1.
inline int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    close(fd);
    return port;
}

class Cupsd {
public:
    Cupsd() = default;
    Cupsd(const Cupsd &) = delete;
    Cupsd &operator=(const Cupsd &) = delete;
    ~Cupsd() { stop(); }

    // queues: raw capture queues present from the start (written to
    // printers.conf, much faster than add_queue for many queues).
    // first_port: the port to try first instead of a free one (for the
    // harness's own test of a port taken before cupsd binds it).
    bool start(std::string *why, const std::vector<std::string> &queues = {}, int first_port = 0) {
        if (pid_ > 0) return true;
        auto fail = [&](const std::string &text) {
            if (why) *why = text;
            stop();
            return false;
        };
        if (geteuid() != 0) return fail("the private cupsd needs root (its backend runs as root)");
        char tmpl[] = "/tmp/tagmint-cupsd.XXXXXX";
        if (!mkdtemp(tmpl)) return fail("mkdtemp failed");
        dir_ = tmpl;
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const char *sub : {"bin/backend", "bin/filter", "spool", "tmp", "cache", "state", "jobs", "home",
                                "client"}) {
            fs::create_directories(dir_ + "/" + sub, ec);
            if (ec) return fail("cannot create " + dir_ + "/" + sub);
        }
        // cups-exec lives in daemon/, the notifiers in notifier/; filters are
        // linked one by one when the system has any.
        fs::create_directory_symlink("/usr/lib/cups/daemon", dir_ + "/bin/daemon", ec);
        fs::create_directory_symlink("/usr/lib/cups/notifier", dir_ + "/bin/notifier", ec);
        if (fs::is_directory("/usr/lib/cups/filter", ec)) {
            for (const auto &entry : fs::directory_iterator("/usr/lib/cups/filter", ec)) {
                fs::create_symlink(entry.path(), dir_ + "/bin/filter/" + entry.path().filename().string(), ec);
            }
        }
        const std::string files =
            "ServerRoot " + dir_ + "\nServerBin " + dir_ + "/bin\nDataDir /usr/share/cups\n" +
            "RequestRoot " + dir_ + "/spool\nTempDir " + dir_ + "/tmp\nCacheDir " + dir_ + "/cache\n" +
            "StateDir " + dir_ + "/state\nPrintcap " + dir_ + "/printcap\nAccessLog " + dir_ +
            "/access_log\nErrorLog " + dir_ + "/error_log\nPageLog " + dir_ +
            "/page_log\nSystemGroup root\nLogFileGroup root\n";
        const std::string backend = "#!/bin/sh\n[ $# -eq 0 ] && exit 0\nout='" + dir_ +
                                    "/jobs/'\"$1\"\n"
                                    "printf 'queue=%s\\ntitle=%s\\ncopies=%s\\noptions=%s\\n' \"$PRINTER\" \"$3\" "
                                    "\"$4\" \"$5\" > \"$out.info\"\n"
                                    "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; "
                                    "fi || exit 1\nmv \"$out.part\" \"$out.bin\"\n";
        if (!write_file(dir_ + "/cups-files.conf", files) ||
            !write_file(dir_ + "/bin/backend/" + backend_name, backend, 0700)) {
            return fail("cannot write the cupsd configuration");
        }
        std::string printers;
        for (const std::string &q : queues) {
            printers += "<Printer " + q + ">\nState Idle\nAccepting Yes\nDeviceURI " + backend_name + ":/" + q +
                        "\n</Printer>\n";
        }
        if (!queues.empty() && !write_file(dir_ + "/printers.conf", printers)) {
            return fail("cannot write printers.conf");
        }

        // free_port() lets its port go before cupsd binds it, so another
        // test may take it first: cupsd then logs that it cannot listen
        // there (and may run on without that address). Start again on a new
        // port, up to five times.
        std::string last;
        for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
            port_ = attempt == 0 && first_port > 0 ? first_port : free_port();
            if (port_ <= 0) return fail("no free port");
            const std::string conf = "LogLevel info\nListen 127.0.0.1:" + std::to_string(port_) + "\nListen " + dir_ +
                                     "/cups.sock\nBrowsing No\nBrowseLocalProtocols none\nDefaultShared No\n"
                                     "WebInterface No\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
            if (!write_file(dir_ + "/cupsd.conf", conf)) return fail("cannot write the cupsd configuration");
            std::remove((dir_ + "/error_log").c_str());
            switch (launch(&last)) {
                case Launch::up: break;
                case Launch::port_taken: stop_daemon(); break;
                case Launch::failed: return fail(last);
            }
        }
        if (pid_ <= 0) return fail("cupsd found no free port: " + last);
        const std::string host = server();

        set_env("CUPS_SERVER", host.c_str());
        set_env("HOME", (dir_ + "/home").c_str());
        set_env("CUPS_SERVERROOT", (dir_ + "/client").c_str());
        set_env("LPDEST", nullptr);
        set_env("PRINTER", nullptr);
        cupsSetServer(nullptr);  // forget a server libcups may have cached
        return true;
    }

    // Ends cupsd by its PID (SIGTERM, then SIGKILL after 5 s) and keeps the
    // folder and the environment: clients now find no scheduler.
    void stop_daemon() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 500 && !ended; ++i) {
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            ended = r == pid_ || r < 0;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }

    // Ends cupsd, restores the environment and removes the folder (kept when
    // TAGMINT_KEEP_CUPSD is set, for a look at the logs).
    void stop() {
        stop_daemon();
        for (auto it = saved_env_.rbegin(); it != saved_env_.rend(); ++it) {
            if (it->second.first) {
                setenv(it->first.c_str(), it->second.second.c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
        if (!saved_env_.empty()) cupsSetServer(nullptr);
        saved_env_.clear();
        if (!dir_.empty() && std::getenv("TAGMINT_KEEP_CUPSD") == nullptr) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
        dir_.clear();
    }

    // "localhost:PORT", the value of CUPS_SERVER while running. The scheduler
    // names itself localhost in every printer URI, and libcups 2.4 takes a
    // connection to a server of any other name (127.0.0.1 included) for a
    // direct connection to the device, so raw jobs would fail with "The
    // printer or class does not exist."
    std::string server() const { return "localhost:" + std::to_string(port_); }
    const std::string &dir() const { return dir_; }
    pid_t pid() const { return pid_; }

    // A raw queue (no driver) that hands jobs to the capture backend.
    bool add_queue(const std::string &name, std::string *why = nullptr) {
        std::string out;
        const int rc = run_quietly(
            {"lpadmin", "-h", dir_ + "/cups.sock", "-p", name, "-E", "-v", backend_name + ":/" + name}, &out);
        if (rc != 0 && why) *why = "lpadmin -p " + name + " failed: " + out;
        return rc == 0;
    }

    bool remove_queue(const std::string &name, std::string *why = nullptr) {
        std::string out;
        const int rc = run_quietly({"lpadmin", "-h", dir_ + "/cups.sock", "-x", name}, &out);
        if (rc != 0 && why) *why = "lpadmin -x " + name + " failed: " + out;
        return rc == 0;
    }

    // The bytes the backend received for job job_id, waiting for them up to
    // timeout_ms. False when they did not arrive.
    bool job_bytes(int job_id, std::string *bytes, int timeout_ms = 15000) const {
        const std::string path = dir_ + "/jobs/" + std::to_string(job_id) + ".bin";
        for (int waited = 0;; waited += 10) {
            if (access(path.c_str(), F_OK) == 0) {
                if (bytes) *bytes = read_file(path);
                return true;
            }
            if (waited >= timeout_ms) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // "queue=...\ntitle=...\ncopies=...\noptions=...\n" of a received job,
    // empty before job_bytes has seen it.
    std::string job_info(int job_id) const { return read_file(dir_ + "/jobs/" + std::to_string(job_id) + ".info"); }

    // The ids of the jobs received so far, ascending.
    std::vector<int> received_jobs() const {
        std::vector<int> ids;
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator(dir_ + "/jobs", ec)) {
            if (entry.path().extension() == ".bin") ids.push_back(std::atoi(entry.path().stem().c_str()));
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The scheduler's error log, for failure messages.
    std::string error_log() const { return read_file(dir_ + "/error_log"); }

    static inline const std::string backend_name = "tagmintcap";

private:
    enum class Launch { up, port_taken, failed };

    // Starts cupsd with the configuration in dir_ and waits until it answers
    // on its port (20 s at most).
    Launch launch(std::string *why) {
        const pid_t pid = fork();
        if (pid < 0) {
            *why = "fork failed";
            return Launch::failed;
        }
        if (pid == 0) {
            const int null_fd = open("/dev/null", O_RDONLY);
            const int log_fd = open((dir_ + "/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(null_fd, 0);
            dup2(log_fd, 1);
            dup2(log_fd, 2);
            execlp("cupsd", "cupsd", "-f", "-c", (dir_ + "/cupsd.conf").c_str(), "-s",
                   (dir_ + "/cups-files.conf").c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        pid_ = pid;
        // cupsd logs "Listening to 127.0.0.1:PORT" once it holds its port, or
        // that it could not listen there. Only then is lpstat asked over
        // that port: whoever took the port might accept and never answer.
        const std::string log_path = dir_ + "/error_log";
        const std::string bound = "Listening to 127.0.0.1:" + std::to_string(port_) + " on fd";
        const std::string host = server();
        for (int i = 0; i < 400; ++i) {
            int status = 0;
            const std::string log = read_file(log_path) + read_file(dir_ + "/cupsd.out");
            const bool taken = log.find("Unable to open listen socket") != std::string::npos ||
                               log.find("Unable to bind") != std::string::npos ||
                               log.find("Address already in use") != std::string::npos;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                *why = "cupsd ended at start: " + log;
                return taken ? Launch::port_taken : Launch::failed;
            }
            if (taken) {
                *why = "port " + std::to_string(port_) + " taken: " + log;
                return Launch::port_taken;
            }
            std::string out;
            if (log.find(bound) != std::string::npos && run_quietly({"lpstat", "-h", host, "-r"}, &out) == 0 &&
                out.find("is running") != std::string::npos)
                return Launch::up;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        *why = "cupsd did not answer: " + read_file(dir_ + "/error_log");
        return Launch::failed;
    }

    void set_env(const char *name, const char *value) {
        bool seen = false;
        for (const auto &saved : saved_env_) seen = seen || saved.first == name;
        if (!seen) {
            const char *old = std::getenv(name);
            saved_env_.push_back({name, {old != nullptr, old ? old : ""}});
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    std::string dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved_env_;
};

}  // namespace cupsd_harness
