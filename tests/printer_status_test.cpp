// Reading what label printers answer about themselves, and printer
// addresses. The answers are built from the printer manuals' field tables,
// quoted beside each builder, not from our reader.
#include "queue/printer_status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "queue/socket_print.h"

namespace {

// ZPL II Programming Guide, ~HS (Host Status Return): the printer sends three
// strings, each "<STX> ... <ETX><CR><LF>":
//   String 1  aaa,b,c,dddd,eee,f,g,h,iii,j,k,l
//     aaa communication settings, b paper out flag (1 = paper out),
//     c pause flag (1 = pause active), dddd label length in dots,
//     eee number of formats in receive buffer, f buffer full flag,
//     g communications diagnostic mode flag, h partial format flag,
//     iii unused (always 000), j corrupt RAM flag,
//     k under temperature flag, l over temperature flag
//   String 2  mmm,n,o,p,q,r,s,t,uuuuuuuu,v,www
//     mmm function settings, n unused, o head up flag (1 = head in up
//     position), p ribbon out flag, q thermal transfer mode flag,
//     r print mode, s print width mode, t label waiting flag,
//     uuuuuuuu labels remaining in batch, v format while printing (always 1),
//     www number of graphic images stored in memory
//   String 3  xxxx,y
//     xxxx password, y static RAM installed
struct HostStatus {
    int paper_out = 0, pause = 0, formats = 0, buffer_full = 0, under_temp = 0, over_temp = 0;
    int head_up = 0, ribbon_out = 0, labels_remaining = 0;
};

std::string zpl_answer(const HostStatus &h) {
    char s1[80], s2[80];
    std::snprintf(s1, sizeof s1, "030,%d,%d,0203,%03d,%d,0,0,000,0,%d,%d", h.paper_out, h.pause, h.formats,
                  h.buffer_full, h.under_temp, h.over_temp);
    std::snprintf(s2, sizeof s2, "001,0,%d,%d,0,2,6,0,%08d,1,000", h.head_up, h.ribbon_out, h.labels_remaining);
    return "\x02" + std::string(s1) + "\x03\r\n\x02" + s2 + "\x03\r\n\x02" + "1234,0" + "\x03\r\n";
}

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

std::string words(const PrinterStatus &s, const char *separator = "; ") {
    char out[256];
    lbl_status_words(&s, separator, out, sizeof out);
    return out;
}

TEST(PrinterStatus, ZplHostStatusFields) {
    struct Case {
        HostStatus h;
        const char *words;
        bool problem, blocks;
    } cases[] = {
        {{}, "ready", false, false},
        {{.paper_out = 1}, "paper out", true, true},
        {{.pause = 1}, "paused", true, true},
        {{.head_up = 1}, "head open", true, true},
        {{.ribbon_out = 1}, "ribbon out", true, false},
        {{.buffer_full = 1}, "buffer full", true, false},
        {{.under_temp = 1}, "head too cold", true, false},
        {{.over_temp = 1}, "head too hot", true, false},
        {{.labels_remaining = 12}, "ready; 12 labels remaining in the batch", false, false},
        {{.labels_remaining = 1}, "ready; 1 label remaining in the batch", false, false},
        // The formats waiting in the buffer are no problem in themselves.
        {{.formats = 3}, "ready", false, false},
        {{.paper_out = 1, .pause = 1, .head_up = 1, .ribbon_out = 1, .labels_remaining = 40},
         "paper out; head open; paused; ribbon out; 40 labels remaining in the batch", true, true},
    };
    for (const Case &c : cases) {
        const std::string answer = zpl_answer(c.h);
        SCOPED_TRACE(answer);
        EXPECT_TRUE(lbl_status_reply_complete(proto_zpl, bytes(answer), answer.size()));
        PrinterStatus s;
        ASSERT_EQ(lbl_status_parse_zpl(bytes(answer), answer.size(), &s), st_ok);
        EXPECT_EQ(words(s), c.words);
        EXPECT_EQ(lbl_status_problem(&s), c.problem);
        EXPECT_EQ(lbl_status_blocks_printing(&s), c.blocks);
    }
}

TEST(PrinterStatus, ZplAnswersThatAreNotHostStatus) {
    const std::string good = zpl_answer({});
    const std::string cases[] = {
        "",
        good.substr(0, good.size() - 3),                       // the third string not ended
        good.substr(0, good.find("\x02", 1)),                  // one string only
        "\x02" "030,0,0\x03\r\n\x02" "001,0,0,0,0,2,6,0,00000000,1,000\x03\r\n\x02" "1234,0\x03\r\n",  // short string 1
        "\x02" "030,x,0,0203,000,0,0,0,000,0,0,0\x03\r\n\x02" "001,0,0,0,0,2,6,0,00000000,1,000\x03\r\n\x02" "1,0\x03",
        "ok\r\n",
    };
    for (const std::string &answer : cases) {
        SCOPED_TRACE(answer);
        PrinterStatus s;
        s.paper_out = true;
        EXPECT_EQ(lbl_status_parse_zpl(bytes(answer), answer.size(), &s), st_format);
        EXPECT_FALSE(s.paper_out);
    }
    // Two ETX bytes are not yet a whole answer; the third makes it one.
    EXPECT_FALSE(lbl_status_reply_complete(proto_zpl, bytes(good), good.rfind('\x03')));
    EXPECT_TRUE(lbl_status_reply_complete(proto_zpl, bytes(good), good.rfind('\x03') + 1));
}

// TSPL/TSPL2 programming manual, <ESC>!? : one byte comes back, one bit per
// condition; 0 means ready to print.
//   bit 0 head opened, 1 paper jam, 2 out of paper, 3 out of ribbon,
//   4 pause, 5 printing, 6 cover opened (option),
//   7 environment temperature over range (option)
// and its table of values: 00 normal, 01 head opened, 02 paper jam,
// 03 paper jam and head opened, 04 out of paper, 05 out of paper and head
// opened, 08 out of ribbon, 0C out of ribbon and out of paper, 10 pause,
// 20 printing.
TEST(PrinterStatus, TsplStatusByte) {
    struct Case {
        uint8_t byte;
        const char *words;
        bool problem, blocks;
    } cases[] = {
        {0x00, "ready", false, false},
        {0x01, "head open", true, true},
        {0x02, "paper jam", true, false},
        {0x03, "head open; paper jam", true, true},
        {0x04, "paper out", true, true},
        {0x05, "paper out; head open", true, true},
        {0x08, "ribbon out", true, false},
        {0x0C, "paper out; ribbon out", true, true},
        {0x10, "paused", true, true},
        {0x20, "ready; printing", false, false},
        {0x40, "cover open", true, false},
        {0x80, "head too hot", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        PrinterStatus s;
        ASSERT_EQ(lbl_status_parse_tspl(&c.byte, 1, &s), st_ok);
        EXPECT_EQ(words(s), c.words);
        EXPECT_EQ(lbl_status_problem(&s), c.problem);
        EXPECT_EQ(lbl_status_blocks_printing(&s), c.blocks);
        EXPECT_EQ(s.labels_remaining, -1);
    }
    PrinterStatus s;
    EXPECT_EQ(lbl_status_parse_tspl(nullptr, 0, &s), st_format);
    // More than the one byte is something else answering: "H" would read as
    // cover open and ribbon out.
    const std::string http = "HTTP/1.1 400 Bad Request\r\n";
    EXPECT_EQ(lbl_status_parse_tspl(reinterpret_cast<const uint8_t *>(http.data()), http.size(), &s), st_format);
    EXPECT_FALSE(lbl_status_problem(&s));
    const uint8_t two[] = {0x00, 0x00};
    EXPECT_EQ(lbl_status_parse_tspl(two, 2, &s), st_format);
    const uint8_t none = 0;
    EXPECT_FALSE(lbl_status_reply_complete(proto_tspl, &none, 0));
    EXPECT_TRUE(lbl_status_reply_complete(proto_tspl, &none, 1));
}

TEST(PrinterStatus, QuestionsAndAdvice) {
    size_t n = 0;
    EXPECT_EQ(std::string(lbl_status_query(proto_zpl, &n)), "~HS");
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(std::string(lbl_status_query(proto_tspl, &n)), "\x1b!?");
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(lbl_status_query(proto_brother_ql, &n), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(lbl_status_query(proto_dymo_lw, nullptr), nullptr);

    struct Case {
        bool paper_out, head_open, paused;
        const char *words, *advice;
    } cases[] = {
        {true, false, false, "paper out", "load labels and try again"},
        {false, true, false, "head open", "close the print head and try again"},
        {false, false, true, "paused", "press pause to resume and try again"},
        {true, true, false, "paper out, head open", "load labels, close the print head, then try again"},
        {true, true, true, "paper out, head open, paused",
         "load labels, close the print head, press pause to resume, then try again"},
    };
    for (const Case &c : cases) {
        PrinterStatus s{};
        s.paper_out = c.paper_out;
        s.head_open = c.head_open;
        s.paused = c.paused;
        s.labels_remaining = -1;
        EXPECT_EQ(words(s, ", "), c.words);
        char advice[128];
        lbl_status_advice(&s, advice, sizeof advice);
        EXPECT_STREQ(advice, c.advice);
    }
}

TEST(SocketAddress, ParsesHostAndPort) {
    struct Case {
        const char *text;
        const char *host;
        int port;
        const char *shown;
    } good[] = {
        {"socket://192.168.1.50", "192.168.1.50", 9100, "socket://192.168.1.50:9100"},
        {"socket://zebra.local:6101", "zebra.local", 6101, "socket://zebra.local:6101"},
        {"socket://[fe80::1]", "fe80::1", 9100, "socket://[fe80::1]:9100"},
        {"socket://[::1]:9101", "::1", 9101, "socket://[::1]:9101"},
        {"socket://h:1", "h", 1, "socket://h:1"},
        {"socket://h:65535", "h", 65535, "socket://h:65535"},
    };
    for (const Case &c : good) {
        SCOPED_TRACE(c.text);
        SocketAddress a;
        char msg[200] = "junk";
        ASSERT_EQ(lbl_socket_parse(c.text, &a, msg, sizeof msg), st_ok) << msg;
        EXPECT_STREQ(msg, "");
        EXPECT_STREQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
        EXPECT_STREQ(a.shown, c.shown);
    }
    struct Bad {
        const char *text;
        const char *message;
    } bad[] = {
        {"socket://", "socket:// names no printer (socket://HOST[:PORT])"},
        {"socket://:9100", "socket://:9100 names no printer (socket://HOST[:PORT])"},
        {"socket://[]:9100", "socket://[]:9100 names no printer (socket://HOST[:PORT])"},
        {"socket://[fe80::1", "socket://[fe80::1: the IPv6 address has no closing ]"},
        {"socket://h:0", "socket://h:0: the port must be a number from 1 to 65535"},
        {"socket://h:65536", "socket://h:65536: the port must be a number from 1 to 65535"},
        {"socket://h:", "socket://h:: the port must be a number from 1 to 65535"},
        {"socket://h:+91", "socket://h:+91: the port must be a number from 1 to 65535"},
        {"socket://h:9100/x", "socket://h:9100/x: unexpected \"/x\" after the printer"},
        {"socket://h/queue", "socket://h/queue: unexpected \"/queue\" after the printer"},
        {"socket://[::1]x", "socket://[::1]x: unexpected \"x\" after the printer"},
        {"socket://fe80::1", "socket://fe80::1: write an IPv6 address in brackets (socket://[ADDRESS]:PORT)"},
        {"ipp://h", "ipp://h is not a socket://HOST[:PORT] address"},
    };
    for (const Bad &c : bad) {
        SCOPED_TRACE(c.text);
        SocketAddress a;
        char msg[200];
        EXPECT_EQ(lbl_socket_parse(c.text, &a, msg, sizeof msg), st_format);
        EXPECT_STREQ(msg, c.message);
    }
    const std::string long_host = "socket://" + std::string(300, 'h');
    SocketAddress a;
    char msg[64];
    EXPECT_EQ(lbl_socket_parse(long_host.c_str(), &a, msg, sizeof msg), st_format);
    EXPECT_EQ(std::string(msg), ("the printer name in " + long_host).substr(0, sizeof msg - 1));
    EXPECT_EQ(lbl_socket_parse(nullptr, &a, nullptr, 0), st_invalid);
    EXPECT_TRUE(lbl_socket_is_address("socket://x"));
    EXPECT_FALSE(lbl_socket_is_address("/dev/usb/lp0"));
    EXPECT_FALSE(lbl_socket_is_address(nullptr));
}

}  // namespace
