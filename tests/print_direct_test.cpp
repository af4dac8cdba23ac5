// print --to and status run as a program against printers on 127.0.0.1
// (threads of this test, see fake_printer.h) and device files: what arrives,
// what the printer is asked, and every failure said in one sentence.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "cupsd_harness.h"
#include "fake_printer.h"
#include "queue/socket_print.h"

namespace {

using cupsd_harness::read_file;
using cupsd_harness::write_file;

RunResult tagmint(std::vector<std::string> args) { return run_program(TAGMINT_BIN, args); }

std::string temp(const std::string &name) {
    return testing::TempDir() + "print_direct_" + std::to_string(getpid()) + "_" + name;
}

std::string products(const std::string &name, int n) {
    std::string csv = "Name,Price,Barcode\n";
    for (int i = 0; i < n; ++i) csv += "Item " + std::to_string(i) + "," + std::to_string(i + 1) + ".99,4006381333931\n";
    const std::string path = temp(name + ".csv");
    EXPECT_TRUE(write_file(path, csv));
    return path;
}

// The bytes job --out writes for these arguments.
std::string job_bytes(std::vector<std::string> args) {
    const std::string out = temp("expected.job");
    args.insert(args.begin(), {"job", "--out", out});
    const RunResult r = tagmint(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string bytes = read_file(out);
    std::remove(out.c_str());
    return bytes;
}

// Answers as the manuals give them (see printer_status_test.cpp for the
// field tables): ~HS strings 1 to 3, and the TSPL status byte.
std::string zpl_status(int paper_out, int pause, int head_up, int labels_remaining = 0, int ribbon_out = 0) {
    char s1[64], s2[64];
    std::snprintf(s1, sizeof s1, "030,%d,%d,0203,000,0,0,0,000,0,0,0", paper_out, pause);
    std::snprintf(s2, sizeof s2, "001,0,%d,%d,0,2,6,0,%08d,1,000", head_up, ribbon_out, labels_remaining);
    return "\x02" + std::string(s1) + "\x03\r\n\x02" + s2 + "\x03\r\n\x02" + "1234,0\x03\r\n";
}
const std::string kZplReady = zpl_status(0, 0, 0);
const std::string kTsplReady(1, '\0');

// Sets an environment variable for the life of the object.
struct ScopedEnv {
    ScopedEnv(const char *name, const char *value) : name_(name) {
        const char *old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char *name_;
    bool had_ = false;
    std::string old_;
};

// Every protocol arrives byte for byte as job --out writes it; ZPL and TSPL
// printers are asked first, on a connection of its own, with exactly the
// manual's question.
TEST(PrintTo, SocketGetsExactlyTheJobBytes) {
    const std::string csv = products("exact", 3);
    const struct {
        const char *printer, *proto, *question;
    } cases[] = {{"zebra-zd230", "zpl", "~HS"},
                 {"tsc-da210", "tspl", "\x1b!?"},
                 {"brother-ql-800", "brother-ql", nullptr},
                 {"dymo-lw-450", "dymo-lw", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.proto);
        FakePrinter printer({.zpl_answer = kZplReady, .tspl_answer = kTsplReady});
        const std::vector<std::string> common = {"--csv", csv, "--printer", c.printer, "--layout", "price-barcode"};
        const std::string expected = job_bytes(common);
        std::vector<std::string> args = {"print", "--to", printer.address()};
        args.insert(args.end(), common.begin(), common.end());
        const RunResult r = tagmint(args);
        printer.stop();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "sent 3 labels (" + std::to_string(expected.size()) + " bytes of " + c.proto + ") to " +
                             printer.address() + "\n");
        const std::vector<std::string> got = printer.connections();
        ASSERT_EQ(got.size(), c.question ? 2u : 1u);
        if (c.question) {
            EXPECT_EQ(got[0], c.question);
        }
        EXPECT_TRUE(got.back() == expected) << got.back().size() << " bytes received of " << expected.size();
    }
}

// A printer that reads the whole job but keeps the connection open has it:
// the command ends (after a short grace) and says it was sent.
TEST(PrintTo, APrinterThatKeepsTheConnectionOpenHasTheJob) {
    const std::string csv = products("open", 2);
    const std::vector<std::string> common = {"--csv", csv, "--printer", "brother-ql-800"};
    const std::string expected = job_bytes(common);
    FakePrinter printer({.mode = FakePrinter::Mode::keep_open});
    std::vector<std::string> args = {"print", "--to", printer.address()};
    args.insert(args.end(), common.begin(), common.end());
    const RunResult r = tagmint(args);
    printer.stop();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "sent 2 labels (" + std::to_string(expected.size()) + " bytes of brother-ql) to " +
                         printer.address() + "\n");
    ASSERT_EQ(printer.connections().size(), 1u);
    EXPECT_TRUE(printer.connections()[0] == expected);
}

// A job that a printer cannot take: large enough that it does not fit in
// the socket buffers of both ends.
std::vector<std::string> big_job_args(const std::string &csv) {
    return {"--csv", csv, "--printer", "brother-ql-800", "--copies", "40"};
}

// The connection itself: a descriptor only with st_ok, -1 and a sentence
// otherwise, so a caller testing the Status never uses a dead descriptor.
TEST(SocketConnect, DescriptorOnlyOnSuccess) {
    FakePrinter printer({});
    ASSERT_GT(printer.port(), 0);
    SocketAddress addr;
    char msg[200] = "junk";
    ASSERT_EQ(lbl_socket_parse(printer.address().c_str(), &addr, msg, sizeof msg), st_ok);
    int fd = -7;
    ASSERT_EQ(lbl_socket_connect(&addr, 5000, &fd, msg, sizeof msg), st_ok) << msg;
    EXPECT_GE(fd, 0);
    EXPECT_STREQ(msg, "");
    close(fd);

    const std::string closed = "socket://127.0.0.1:" + std::to_string(cupsd_harness::free_port());
    ASSERT_EQ(lbl_socket_parse(closed.c_str(), &addr, msg, sizeof msg), st_ok);
    fd = -7;
    EXPECT_EQ(lbl_socket_connect(&addr, 5000, &fd, msg, sizeof msg), st_io);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(std::string(msg), "the printer at " + closed + " refused the connection");
    EXPECT_EQ(lbl_socket_connect(nullptr, 5000, &fd, msg, sizeof msg), st_invalid);
    EXPECT_EQ(fd, -1);
}

TEST(PrintTo, SocketFailuresAreOneSentence) {
    const std::string csv = products("fail", 1);
    const std::string big = job_bytes(big_job_args(csv));
    ASSERT_GT(big.size(), 1000000u);
    const std::string m = std::to_string(big.size());
    ScopedEnv quick("TAGMINT_WRITE_TIMEOUT_MS", "300");

    {
        SCOPED_TRACE("a port where nothing listens");
        const int port = cupsd_harness::free_port();
        const std::string to = "socket://127.0.0.1:" + std::to_string(port);
        const RunResult r = tagmint({"print", "--csv", csv, "--to", to});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tagmint: print failed: the printer at " + to + " refused the connection\n");
    }
    {
        SCOPED_TRACE("a printer that takes no more connections");
        // A listener that never accepts, its queue filled by this test: the
        // next connection attempt gets no answer at all.
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len), 0);
        ASSERT_EQ(listen(listener, 0), 0);
        std::vector<int> fillers;
        for (int i = 0; i < 2; ++i) {
            fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
            (void)!connect(fillers.back(), reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        }
        const std::string to = "socket://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
        ScopedEnv short_connect("TAGMINT_CONNECT_TIMEOUT_MS", "300");
        const RunResult r = tagmint({"print", "--csv", csv, "--printer", "brother-ql-800", "--to", to});
        for (int fd : fillers) close(fd);
        close(listener);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tagmint: print failed: connecting to the printer at " + to + " timed out after 300 ms\n");
    }
    {
        SCOPED_TRACE("a printer that accepts and never reads");
        FakePrinter printer({.mode = FakePrinter::Mode::never_read, .receive_buffer = 4096});
        std::vector<std::string> args = {"print", "--to", printer.address()};
        const std::vector<std::string> job = big_job_args(csv);
        args.insert(args.end(), job.begin(), job.end());
        const RunResult r = tagmint(args);
        printer.stop();
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(r.err, match,
                                     std::regex("tagmint: print failed: the printer at " + printer.address() +
                                                " timed out after ([0-9]+) of " + m + " bytes\n")))
            << r.err;
        EXPECT_LT(std::stoull(match[1]), big.size());
    }
    {
        SCOPED_TRACE("a printer that closes the connection mid-job");
        FakePrinter printer(
            {.mode = FakePrinter::Mode::close_after, .close_after = 100000, .receive_buffer = 4096});
        std::vector<std::string> args = {"print", "--to", printer.address()};
        const std::vector<std::string> job = big_job_args(csv);
        args.insert(args.end(), job.begin(), job.end());
        const RunResult r = tagmint(args);
        printer.stop();
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(r.err, match,
                                     std::regex("tagmint: print failed: the printer at " + printer.address() +
                                                " closed the connection after ([0-9]+) of " + m + " bytes\n")))
            << r.err;
        EXPECT_GE(std::stoull(match[1]), 100000u);
        EXPECT_LT(std::stoull(match[1]), big.size());
        ASSERT_EQ(printer.connections().size(), 1u);
        EXPECT_EQ(printer.connections()[0], big.substr(0, 100000));
    }
    {
        SCOPED_TRACE("addresses that cannot work");
        const struct {
            std::string to, err;
        } cases[] = {
            {"socket://printer.invalid", "tagmint: print failed: the printer name printer.invalid does not resolve ("},
            {"socket://127.0.0.1:99999",
             "tagmint: print failed: socket://127.0.0.1:99999: the port must be a number from 1 to 65535\n"},
            {"ipp://127.0.0.1/printers/x",
             "tagmint: print failed: ipp://127.0.0.1/printers/x is not a printer address (socket://HOST[:PORT] or a "
             "device file)\n"},
        };
        for (const auto &c : cases) {
            const RunResult r = tagmint({"print", "--csv", csv, "--to", c.to});
            EXPECT_EQ(r.status, 2) << c.to;
            EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
            EXPECT_EQ(r.out, "");
        }
        const RunResult r = tagmint({"print", "--csv", csv, "--to", "socket://127.0.0.1:9", "--queue", "q"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tagmint: give --queue or --to, not both\n");
    }
}

// The printer is asked before a ZPL or TSPL job and refuses are said; a
// printer that does not answer still gets the job, with a note.
TEST(PrintTo, AsksTheStatusFirst) {
    const std::string csv = products("ask", 2);
    const struct {
        const char *name, *printer;
        std::string zpl, tspl;
        bool force;
        int status;
        std::string err;
        bool sent;
        bool hang_up = false;
    } cases[] = {
        {"zpl paper out", "zebra-zd230", zpl_status(1, 0, 0), "", false, 2,
         "tagmint: print failed: the printer reports: paper out; load labels and try again\n", false},
        {"zpl head open and paused", "zebra-zd230", zpl_status(0, 1, 1), "", false, 2,
         "tagmint: print failed: the printer reports: head open, paused; close the print head, press pause to "
         "resume, then try again\n",
         false},
        {"zpl paper out, forced", "zebra-zd230", zpl_status(1, 0, 0), "", true, 0, "", true},
        {"zpl printing a batch", "zebra-zd230", zpl_status(0, 0, 0, 25), "", false, 0, "", true},
        {"tspl out of paper", "tsc-da210", "", std::string(1, '\x04'), false, 2,
         "tagmint: print failed: the printer reports: paper out; load labels and try again\n", false},
        {"tspl paused", "tsc-da210", "", std::string(1, '\x10'), false, 2,
         "tagmint: print failed: the printer reports: paused; press pause to resume and try again\n", false},
        // A problem that does not stop printing is named, and the job goes.
        {"tspl out of ribbon", "tsc-da210", "", std::string(1, '\x08'), false, 0,
         "note: the printer at ADDRESS reports: ribbon out; sending anyway\n", true},
        {"tspl paper jam", "tsc-da210", "", std::string(1, '\x02'), false, 0,
         "note: the printer at ADDRESS reports: paper jam; sending anyway\n", true},
        {"tspl cover open and too hot while printing", "tsc-da210", "", std::string(1, '\xe0'), false, 0,
         "note: the printer at ADDRESS reports: cover open, head too hot; sending anyway\n", true},
        {"zpl ribbon out", "zebra-zd230", zpl_status(0, 0, 0, 0, 1), "", false, 0,
         "note: the printer at ADDRESS reports: ribbon out; sending anyway\n", true},
        // Bytes that are not a status are no answer, said as what they are.
        {"tspl asked a web server", "tsc-da210", "", "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n", false,
         0, "note: the printer at ADDRESS gave an answer that is not a TSPL status; sending anyway\n", true},
        {"zpl cut off", "zebra-zd230", "\x02" "030,0,0,1245,000,0,0,0,000,0,0,0\x03\r\n", "", false, 0,
         "note: the printer at ADDRESS gave an answer that is not a ZPL host status; sending anyway\n", true, true},
        {"zpl hangs up", "zebra-zd230", "", "", false, 0,
         "note: the printer at ADDRESS closed the connection without answering the status question; sending "
         "anyway\n",
         true, true},
        {"tspl hangs up", "tsc-da210", "", "", false, 0,
         "note: the printer at ADDRESS closed the connection without answering the status question; sending "
         "anyway\n",
         true, true},
        {"zpl silent", "zebra-zd230", "", "", false, 0,
         "note: the printer at ADDRESS did not answer the status question within 2 s; sending anyway\n", true},
        {"zpl garbled", "zebra-zd230", "\x02" "?\x03\x02" "?\x03\x02" "?\x03", "", false, 0,
         "note: the printer at ADDRESS gave an answer that is not a ZPL host status; sending anyway\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer({.zpl_answer = c.zpl, .tspl_answer = c.tspl, .hang_up = c.hang_up});
        std::vector<std::string> args = {"print", "--csv", csv, "--printer", c.printer, "--to", printer.address()};
        if (c.force) args.push_back("--force");
        const RunResult r = tagmint(args);
        printer.stop();
        EXPECT_EQ(r.status, c.status);
        std::string err = c.err;
        const size_t at = err.find("ADDRESS");
        if (at != std::string::npos) err.replace(at, 7, printer.address());
        EXPECT_EQ(r.err, err);
        const std::vector<std::string> got = printer.connections();
        // --force sends without asking.
        ASSERT_EQ(got.size(), (c.force ? 0u : 1u) + (c.sent ? 1u : 0u));
        if (c.sent) {
            const std::string expected = job_bytes({"--csv", csv, "--printer", c.printer});
            EXPECT_TRUE(got.back() == expected);
            EXPECT_EQ(r.out, "sent 2 labels (" + std::to_string(expected.size()) + " bytes of " +
                                 (std::string(c.printer) == "tsc-da210" ? "tspl" : "zpl") + ") to " +
                                 printer.address() + "\n");
        } else {
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST(StatusCommand, SaysWhatThePrinterReports) {
    const struct {
        const char *name, *proto;
        std::string zpl, tspl;
        int status;
        const char *out;
    } cases[] = {
        {"zpl ready", "zpl", kZplReady, "", 0, "ready"},
        {"zpl batch", "zpl", zpl_status(0, 0, 0, 7), "", 0, "ready; 7 labels remaining in the batch"},
        {"zpl paper out, paused", "zpl", zpl_status(1, 1, 0, 3), "", 3,
         "paper out; paused; 3 labels remaining in the batch"},
        {"zpl head open", "zpl", zpl_status(0, 0, 1), "", 3, "head open"},
        {"tspl ready", "tspl", "", kTsplReady, 0, "ready"},
        {"tspl printing", "tspl", "", std::string(1, '\x20'), 0, "ready; printing"},
        {"tspl ribbon and paper out", "tspl", "", std::string(1, '\x0c'), 3, "paper out; ribbon out"},
        {"tspl head opened", "tspl", "", std::string(1, '\x01'), 3, "head open"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer({.zpl_answer = c.zpl, .tspl_answer = c.tspl});
        const RunResult r = tagmint({"status", "--to", printer.address(), "--proto", c.proto});
        printer.stop();
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, printer.address() + ": " + c.out + "\n");
        EXPECT_EQ(r.err, "");
        ASSERT_EQ(printer.connections().size(), 1u);
        EXPECT_EQ(printer.connections()[0], std::string(c.proto) == "zpl" ? "~HS" : "\x1b!?");
    }
    // --printer gives the protocol when --proto is not there.
    FakePrinter tsc({.tspl_answer = kTsplReady});
    RunResult r = tagmint({"status", "--to", tsc.address(), "--printer", "tsc-da310"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, tsc.address() + ": ready\n");
    tsc.stop();
}

TEST(StatusCommand, NoAnswerAndBadArguments) {
    FakePrinter silent({});
    RunResult r = tagmint({"status", "--to", silent.address(), "--proto", "zpl"});
    silent.stop();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tagmint: status failed: the printer at " + silent.address() +
                         " did not answer within 2 s (a Zebra printer stays silent while it is out of paper or "
                         "ribbon or its head is open)\n");

    const std::string closed = "socket://127.0.0.1:" + std::to_string(cupsd_harness::free_port());
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"status", "--to", closed, "--proto", "tspl"},
         "tagmint: status failed: the printer at " + closed + " refused the connection\n"},
        {{"status", "--proto", "zpl"}, "tagmint: status needs --to socket://HOST[:PORT]\n"},
        {{"status", "--to", "/dev/usb/lp0", "--proto", "zpl"}, "tagmint: status needs --to socket://HOST[:PORT]\n"},
        {{"status", "--to", closed}, "tagmint: status asks ZPL and TSPL printers: give --proto zpl or --proto tspl\n"},
        {{"status", "--to", closed, "--proto", "brother-ql"},
         "tagmint: status asks ZPL and TSPL printers: give --proto zpl or --proto tspl\n"},
        {{"status", "--to", closed, "--printer", "dymo-lw-450"},
         "tagmint: status asks ZPL and TSPL printers: give --proto zpl or --proto tspl\n"},
        {{"status", "--to", closed, "--proto", "pcl"}, "tagmint: unknown protocol pcl\n"},
        {{"status", "--to", closed, "--printer", "nope"}, "tagmint: unknown printer nope (see: tagmint printers)\n"},
        {{"status", "--to", "socket://[::1", "--proto", "zpl"},
         "tagmint: socket://[::1: the IPv6 address has no closing ]\n"},
    };
    for (const auto &c : cases) {
        r = tagmint(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

// A device file is written in place: a FIFO read by a thread stands for a
// printer device; a regular file keeps its inode; a missing one is not made.
TEST(PrintTo, DeviceFiles) {
    const std::string csv = products("device", 2);
    const std::vector<std::string> common = {"--csv", csv, "--printer", "dymo-lw-450"};
    const std::string expected = job_bytes(common);

    const std::string fifo = temp("lp0");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = read_file(fifo); });
    // The reader opens the FIFO first; a FIFO nobody reads is refused.
    for (int i = 0; i < 500; ++i) {
        std::string args_err;
        std::vector<std::string> args = {"print", "--to", fifo};
        args.insert(args.end(), common.begin(), common.end());
        const RunResult r = tagmint(args);
        if (r.status == 2 && r.err.find("nothing is attached to") != std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "sent 2 labels (" + std::to_string(expected.size()) + " bytes of dymo-lw) to " + fifo + "\n");
        break;
    }
    reader.join();
    EXPECT_TRUE(received == expected) << received.size() << " of " << expected.size();
    std::remove(fifo.c_str());

    const std::string file = temp("lp1");
    ASSERT_TRUE(write_file(file, std::string(expected.size() * 2, 'x')));
    struct stat before {}, after {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    std::vector<std::string> args = {"print", "--to", file};
    args.insert(args.end(), common.begin(), common.end());
    RunResult r = tagmint(args);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_TRUE(read_file(file) == expected);
    std::remove(file.c_str());

    const std::string missing = temp("lp9");
    args[2] = missing;
    r = tagmint(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: print failed: there is no device " + missing +
                         " (a printer on the network is socket://HOST)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_NE(access(missing.c_str(), F_OK), 0);

    const std::string fifo2 = temp("lp2");
    ASSERT_EQ(mkfifo(fifo2.c_str(), 0600), 0);
    args[2] = fifo2;
    r = tagmint(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: print failed: nothing is attached to " + fifo2 + " (No such device or address)\n");
    std::remove(fifo2.c_str());
}

}  // namespace
