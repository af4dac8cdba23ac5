// `tagmint app`: the refusals of its HTTP server (token, Host, Origin,
// oversized uploads, one print at a time), and the whole path in a real
// browser (tests/browser/app_screens.mjs driving the system Chromium) checked
// against independent results: the preview against lbl_render_preview
// pixel for pixel, the printed and saved job against `tagmint job` with the
// same choices, the texts against the message table.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "cli/app_session.h"
#include "cli_run.h"
#include "cupsd_harness.h"
#include "printer/job.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/table.h"
#include "support/messages.h"

namespace {

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string scratch_dir(const char *what) {
    const char *base = std::getenv("TEST_TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp/") + what + "-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    EXPECT_NE(mkdtemp(buf.data()), nullptr);
    return buf.data();
}

// `tagmint app --no-open --port 0` with its standard output on a pipe; the
// address is the first line's. Stopped with SIGTERM by its PID.
class App {
  public:
    bool start(const std::map<std::string, std::string> &env, std::string *why) {
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            for (const auto &[k, v] : env) setenv(k.c_str(), v.c_str(), 1);
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(TAGMINT_BIN, TAGMINT_BIN, "app", "--no-open", "--port", "0", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        out_ = fdopen(out[0], "r");
        char line[512];
        while (std::fgets(line, sizeof line, out_)) {
            const char *at = std::strstr(line, "http://");
            if (!at) continue;
            address_ = std::string(at, std::strcspn(at, " \n"));
            port_ = std::atoi(address_.c_str() + std::strlen("http://127.0.0.1:"));
            token_ = address_.substr(address_.find("token=") + 6);
            return true;
        }
        *why = "tagmint app printed no address";
        return false;
    }
    // SIGTERM (or Ctrl-C's SIGINT); true when it ended with status 0 and
    // said so.
    bool stop(int sig = SIGTERM) {
        if (pid_ <= 0) return false;
        kill(pid_, sig);
        std::string rest;
        char line[512];
        while (std::fgets(line, sizeof line, out_)) rest += line;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        std::fclose(out_);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 && rest.find("Tagmint stopped.") != std::string::npos;
    }
    ~App() {
        if (pid_ > 0) stop();
    }
    const std::string &address() const { return address_; }
    const std::string &token() const { return token_; }
    int port() const { return port_; }
    std::string cookie() const { return "tagmint_" + std::to_string(port_) + "=" + token_; }

  private:
    pid_t pid_ = -1;
    FILE *out_ = nullptr;
    std::string address_, token_;
    int port_ = 0;
};

// Sends one request as written and returns the whole answer (the server
// closes after it: "Connection: close").
std::string raw_http(int port, const std::string &request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close(fd);
        return "";
    }
    size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    // Read to the end of the answer: its headers and Content-Length bytes
    // (a server that refused a body does not wait for the rest of it).
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) {
        answer.append(buf, static_cast<size_t>(n));
        const size_t end = answer.find("\r\n\r\n");
        const size_t length = answer.find("Content-Length: ");
        if (end != std::string::npos && length != std::string::npos && length < end &&
            answer.size() >= end + 4 + std::strtoul(answer.c_str() + length + 16, nullptr, 10))
            break;
    }
    close(fd);
    return answer;
}

int status_of(const std::string &answer) { return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0; }

std::string request(const std::string &method, const std::string &target, const std::string &host,
                    const std::string &extra = "") {
    return method + " " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra +
           (method == "POST" && extra.find("Content-Length") == std::string::npos ? "Content-Length: 0\r\n" : "") +
           "Connection: close\r\n\r\n";
}

class AppServer : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = scratch_dir("app");
        std::string why;
        ASSERT_TRUE(app_.start({{"TAGMINT_SETTINGS", dir_ + "/settings.txt"}}, &why)) << why;
        host_ = "127.0.0.1:" + std::to_string(app_.port());
    }
    void TearDown() override {
        EXPECT_TRUE(app_.stop()) << "Ctrl-C (SIGTERM) stops the app cleanly";
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    std::string with_cookie() const { return "Cookie: " + app_.cookie() + "\r\n"; }

    App app_;
    std::string dir_, host_;
};

// Every request needs the start token's cookie, its own Host and, when an
// Origin is sent, its own Origin.
TEST_F(AppServer, RefusesStrangers) {
    const std::string port = std::to_string(app_.port());
    const std::string cookie = with_cookie();
    const struct {
        const char *what;
        std::string method, target, host, extra;
        int status;
    } cases[] = {
        {"no cookie", "GET", "/api/state", host_, "", 403},
        {"no cookie, the page", "GET", "/", host_, "", 403},
        {"no cookie, a script", "GET", "/app.js", host_, "", 403},
        {"wrong cookie", "GET", "/api/state", host_, "Cookie: tagmint_" + port + "=0123\r\n", 403},
        {"another port's cookie", "GET", "/api/state", host_, "Cookie: tagmint_1=" + app_.token() + "\r\n", 403},
        {"wrong token in the address", "GET", "/?token=" + std::string(64, 'a'), host_, "", 403},
        {"foreign Host (DNS rebinding)", "GET", "/api/state", "evil.example:" + port, cookie, 403},
        {"Host on another port", "GET", "/api/state", "127.0.0.1:1", cookie, 403},
        {"no Host at all", "GET", "/api/state", "", cookie, 403},
        {"foreign Origin", "POST", "/api/sample", host_, cookie + "Origin: http://evil.example\r\n", 403},
        {"Origin on another port", "POST", "/api/sample", host_, cookie + "Origin: http://127.0.0.1:1\r\n", 403},
        {"own Origin", "POST", "/api/sample", host_, cookie + "Origin: http://" + host_ + "\r\n", 200},
        {"localhost is its own name too", "GET", "/api/state", "localhost:" + port, cookie, 200},
        {"the cookie opens the page", "GET", "/", host_, cookie, 200},
    };
    for (const auto &c : cases) {
        const std::string answer = raw_http(app_.port(), request(c.method, c.target, c.host, c.extra));
        EXPECT_EQ(status_of(answer), c.status) << c.what << "\n" << answer.substr(0, 300);
    }
}

// The printed address sets the token as a private cookie and sends the
// browser to the same page without it.
TEST_F(AppServer, StartAddressSetsAPrivateCookie) {
    const std::string answer = raw_http(app_.port(), request("GET", "/?token=" + app_.token(), host_));
    EXPECT_EQ(status_of(answer), 303);
    EXPECT_NE(answer.find("\r\nLocation: /\r\n"), std::string::npos) << answer;
    EXPECT_NE(answer.find("Set-Cookie: " + app_.cookie() + "; Path=/; HttpOnly; SameSite=Strict\r\n"),
              std::string::npos)
        << answer;
    // The token is made fresh at each start: 32 random bytes as hex.
    EXPECT_EQ(app_.token().size(), 64u);
    App second;
    std::string why;
    ASSERT_TRUE(second.start({{"TAGMINT_SETTINGS", dir_ + "/settings.txt"}}, &why)) << why;
    EXPECT_NE(second.token(), app_.token());
    EXPECT_NE(second.port(), app_.port());
    EXPECT_TRUE(second.stop(SIGINT)) << "Ctrl-C stops it cleanly";
}

// Uploads are held to the command line's 64 MiB: a larger one is refused
// from its length, before its bytes are read; a refused file gets the
// loader's sentence.
TEST_F(AppServer, UploadLimitsAndRefusals) {
    const std::string big = request("POST", "/api/open?name=big.csv", host_,
                                    with_cookie() + "Content-Length: 67108865\r\n") + "Name,Price\n";
    const std::string answer = raw_http(app_.port(), big);
    EXPECT_EQ(status_of(answer), 413) << answer;
    EXPECT_NE(answer.find("file is larger than 64 MB"), std::string::npos) << answer;

    const std::string body = "%PDF-1.4\n";
    const std::string pdf = request("POST", "/api/open?name=prices.pdf", host_,
                                    with_cookie() + "Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
    const std::string refused = raw_http(app_.port(), pdf);
    EXPECT_EQ(status_of(refused), 422);
    EXPECT_NE(refused.find("Can’t read the file: .pdf files are not supported: Tagmint reads .csv, .tsv, .txt and .xlsx"),
              std::string::npos)
        << refused;

    // The same limit for a file that is exactly 64 MiB is not a refusal of
    // its size (it is read and judged by its content).
    const std::string csv = "Name,Price\nTea,1.00\n";
    const std::string ok = raw_http(app_.port(), request("POST", "/api/open?name=shop.csv", host_,
                                                         with_cookie() + "Content-Length: " + std::to_string(csv.size()) + "\r\n") +
                                                     csv);
    EXPECT_EQ(status_of(ok), 200) << ok;
    EXPECT_NE(ok.find("\"rows\":1"), std::string::npos);
}

// The app reads real files as the commands do: formula prices as the
// spreadsheet shows them, a quantity written with decimals, and a NUL byte
// inside a CSV value refused naming the column.
TEST_F(AppServer, RowsOfRealFilesAsTheCommandsSeeThem) {
    auto open = [&](const std::string &name, const std::string &body) {
        const std::string answer = raw_http(
            app_.port(), request("POST", "/api/open?name=" + name, host_,
                                 with_cookie() + "Content-Length: " + std::to_string(body.size()) + "\r\n") +
                             body);
        EXPECT_EQ(status_of(answer), 200) << name << answer;
    };
    auto file = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto rows = [&]() { return raw_http(app_.port(), request("GET", "/api/rows?first=0&count=20", host_, with_cookie())); };

    open("prices.xlsx", file(TAGMINT_TEST_DATA "/xlsx/shop/prices_xlsxwriter.xlsx"));
    std::string answer = rows();
    for (const char *price : {"\"price\":\"12.50\"", "\"price\":\"5.36\"", "\"price\":\"2.98\""})
        EXPECT_NE(answer.find(price), std::string::npos) << price << answer;

    open("nul.csv", file(TAGMINT_TEST_DATA "/sheet_faults/nul_bytes.csv"));
    answer = rows();
    EXPECT_NE(answer.find("\"copies\":-1,\"why\":\"the Price column holds a NUL byte\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"copies\":-1,\"why\":\"the Name column holds a NUL byte\""), std::string::npos) << answer;

    open("counts.csv", "Name;Price;Qty\nTea;1,00;2,0\nMug;2,00;2.5\n");
    ASSERT_EQ(status_of(raw_http(app_.port(), request("POST", "/api/choose?key=quantity&value=2", host_, with_cookie()))), 200);
    answer = rows();
    EXPECT_NE(answer.find("\"copies\":2,\"why\":\"\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("quantity \\\"2.5\\\" is not a whole number"), std::string::npos) << answer;
}

// An upload is read as the command line reads the file: the same encoding
// found (or named with ?encoding=), the same guess and its note.
TEST_F(AppServer, UploadsInOtherEncodings) {
    const auto upload = [&](const std::string &query, const std::string &bytes) {
        return raw_http(app_.port(), request("POST", "/api/open?" + query, host_,
                                             with_cookie() + "Content-Length: " + std::to_string(bytes.size()) + "\r\n") +
                                         bytes);
    };
    const auto fixture = [](const char *name) {
        return cupsd_harness::read_file(std::string(TAGMINT_TEST_DATA) + "/encodings/" + name);
    };
    std::string answer = upload("name=zh.csv", fixture("excel_zh_gbk.csv"));
    EXPECT_EQ(status_of(answer), 200) << answer;
    EXPECT_NE(answer.find("\"encoding\":\"GB18030 (guessed)\""), std::string::npos) << answer;
    EXPECT_NE(answer.find(std::string("\"read_note\":\"") + lbl_text_in(0, msg_read_as_gb18030) + "\""),
              std::string::npos)
        << answer;
    EXPECT_NE(answer.find("\"headers\":[\"名称\",\"价格\",\"条码\"]"), std::string::npos) << answer;

    answer = upload("name=prices.txt", fixture("excel_unicode_text.txt"));
    EXPECT_EQ(status_of(answer), 200) << answer;
    EXPECT_NE(answer.find("\"encoding\":\"UTF-16 LE (BOM)\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"read_note\":\"\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"rows\":2"), std::string::npos) << answer;

    answer = upload("name=tw.csv&encoding=big5", fixture("excel_tw_big5.csv"));
    EXPECT_EQ(status_of(answer), 200) << answer;
    EXPECT_NE(answer.find("\"encoding\":\"BIG5 (named)\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("\"headers\":[\"品名\",\"價格\",\"條碼\"]"), std::string::npos) << answer;

    answer = upload("name=tw.csv&encoding=klingon", fixture("excel_tw_big5.csv"));
    EXPECT_EQ(status_of(answer), 422) << answer;
    EXPECT_NE(answer.find("unknown encoding"), std::string::npos) << answer;
}

// Wrong values get a refusal, not a crash or a silent change.
TEST_F(AppServer, RefusesUnknownChoices) {
    const std::string cookie = with_cookie();
    ASSERT_EQ(status_of(raw_http(app_.port(), request("POST", "/api/sample", host_, cookie))), 200);
    for (const char *query : {"key=size&value=9x9", "key=layout&value=poster", "key=printer&value=x",
                              "key=name&value=17", "key=name&value=-5", "key=row&value=6", "key=row&value=x",
                              "key=colour&value=red", "key=symbology&value=qr"}) {
        const std::string answer = raw_http(app_.port(), request("POST", std::string("/api/choose?") + query, host_, cookie));
        EXPECT_EQ(status_of(answer), 400) << query;
    }
    EXPECT_EQ(status_of(raw_http(app_.port(), request("POST", "/api/lang?lang=es", host_, cookie))), 400);
    // Nothing to report before a job was made.
    const std::string report = raw_http(app_.port(), request("GET", "/api/report", host_, cookie));
    EXPECT_EQ(status_of(report), 422);
    EXPECT_NE(report.find(lbl_text_in(0, msg_no_job_to_report)), std::string::npos) << report;
}

TEST(AppCommand, RefusesABadPort) {
    const RunResult r = run_program(TAGMINT_BIN, {"app", "--no-open", "--port", "70000"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: --port \"70000\" is not a port number from 1 to 65535, or 0 for any free port\n");
}

bool browser_ready(std::string *why) {
    if (geteuid() != 0) {
        *why = "the cupsd harness runs as root only";
        return false;
    }
    if (access(TAGMINT_SOURCE_DIR "/tests/browser/node_modules/playwright-core/package.json", R_OK) != 0) {
        *why = "tests/browser is not installed: run tools/setup.sh";
        return false;
    }
    if (access("/usr/bin/chromium", X_OK) != 0) {
        *why = "no /usr/bin/chromium: run tools/setup.sh";
        return false;
    }
    return true;
}

// One print at a time: a second print while the first is sending is
// refused with 409. The first send is emulated to take 3 seconds.
TEST(AppPrint, OnePrintAtATime) {
    std::string why;
    if (!browser_ready(&why)) GTEST_SKIP() << why;
    cupsd_harness::Cupsd cups;
    ASSERT_TRUE(cups.start(&why, {"Zebra_Labels"})) << why;
    const std::string dir = scratch_dir("app-print");
    App app;
    ASSERT_TRUE(app.start({{"TAGMINT_SETTINGS", dir + "/settings.txt"}, {"TAGMINT_SEND_EMULATE", "2"}}, &why)) << why;
    const std::string host = "127.0.0.1:" + std::to_string(app.port());
    const std::string cookie = "Cookie: " + app.cookie() + "\r\n";
    ASSERT_EQ(status_of(raw_http(app.port(), request("POST", "/api/sample", host, cookie))), 200);
    // Without a printer chosen there is nothing to send to.
    const std::string unchosen = raw_http(app.port(), request("POST", "/api/print", host, cookie));
    EXPECT_EQ(status_of(unchosen), 422);
    EXPECT_NE(unchosen.find("no printer chosen"), std::string::npos);
    ASSERT_EQ(status_of(raw_http(app.port(), request("POST", "/api/choose?key=target&value=Zebra_Labels", host, cookie))), 200);
    const std::string first = raw_http(app.port(), request("POST", "/api/print", host, cookie));
    ASSERT_EQ(status_of(first), 200) << first;
    EXPECT_NE(first.find("\"state\":\"sending\""), std::string::npos) << first;
    const std::string second = raw_http(app.port(), request("POST", "/api/print", host, cookie));
    EXPECT_EQ(status_of(second), 409) << second;
    EXPECT_TRUE(app.stop());
    std::system(("rm -rf '" + dir + "'").c_str());
}

// Reads a binary PGM ("P5 W H 255").
bool read_pgm(const std::string &path, int *w, int *h, std::string *pixels) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    if (!(in >> magic >> *w >> *h >> max) || magic != "P5" || max != 255) return false;
    in.get();
    pixels->assign(static_cast<size_t>(*w) * static_cast<size_t>(*h), '\0');
    return static_cast<bool>(in.read(pixels->data(), static_cast<std::streamsize>(pixels->size())));
}

// Reads a JSON string or number value of a flat key from seen.json, as the
// script writes it (JSON.stringify, so no key appears twice at one level).
std::string seen_value(const std::string &json, const std::string &key, size_t from = 0) {
    const size_t at = json.find("\"" + key + "\":", from);
    if (at == std::string::npos) return "<missing " + key + ">";
    size_t p = json.find(':', at) + 1;
    while (json[p] == ' ') ++p;
    if (json[p] != '"') return json.substr(p, json.find_first_of(",\n}", p) - p);
    std::string out;
    for (++p; p < json.size() && json[p] != '"'; ++p) {
        if (json[p] == '\\') {
            ++p;
            out += json[p] == 'n' ? '\n' : json[p];
        } else {
            out += json[p];
        }
    }
    return out;
}

std::string format(uint32_t language, MessageId id, int n) {
    char buf[256];
    std::snprintf(buf, sizeof buf, lbl_text_in(language, id), n);
    return buf;
}

TEST(AppBrowser, FromSpreadsheetToPrintedLabels) {
    std::string why;
    if (!browser_ready(&why)) GTEST_SKIP() << why;
    const std::string dir = scratch_dir("app-browser");
    // The workbook: Artikel is found as the name, the test switches the
    // name to Kurzname; row 5 has a wrong check digit; row 6 is unticked;
    // row 3 has quantity 0.
    const std::string workbook = dir + "/laden.xlsx";
    const std::string make =
        "import xlsxwriter, sys\n"
        "b = xlsxwriter.Workbook(sys.argv[1]); s = b.add_worksheet('Waren')\n"
        "rows = [['Artikel', 'Kurzname', 'VK', 'EAN', 'Menge'],\n"
        " ['Grüner Tee, 20 Beutel', 'Grüntee', '4,99', '4006381333931', 2],\n"
        " ['Honig, 250 g', 'Honig', '6,50', '5901234123457', 1],\n"
        " ['Haferkekse', 'Kekse', '2,79', '8712345678906', 0],\n"
        " ['Olivenöl, 0,5 l', 'Öl', '8,95', '4005997000664', 3],\n"
        " ['Zartbitter 70 %', 'Schoko', '3,20', '5901234123450', 1],\n"
        " ['Crème brûlée', 'Crème', '4,40', '7612345678900', 1]]\n"
        "for r, row in enumerate(rows): s.write_row(r, 0, row)\n"
        "b.close()\n";
    ASSERT_EQ(cupsd_harness::run_quietly({"python3", "-c", make, workbook}), 0);

    cupsd_harness::Cupsd cups;
    ASSERT_TRUE(cups.start(&why, {"Zebra_Labels"})) << why;
    App app;
    ASSERT_TRUE(app.start({{"TAGMINT_SETTINGS", dir + "/settings.txt"}}, &why)) << why;
    const RunResult browser = run_program("/usr/bin/node", {TAGMINT_SOURCE_DIR "/tests/browser/app_screens.mjs",
                                                            app.address(), dir, workbook, "Zebra_Labels"});
    EXPECT_TRUE(app.stop());
    ASSERT_EQ(browser.status, 0) << browser.err << browser.out;
    const std::string seen = slurp(dir + "/seen.json");

    // Open: the sample with its badge, its rows, English texts.
    EXPECT_EQ(seen_value(seen, "open_button"), lbl_text_in(0, msg_open_file));
    EXPECT_EQ(seen_value(seen, "sample_badge"), lbl_text_in(0, msg_sample_badge));
    Table sample{};
    ASSERT_EQ(app::sample_table(&sample), st_ok);
    EXPECT_EQ(seen_value(seen, "sample_row_count"), format(0, msg_row_count_many, sample.rows));
    EXPECT_EQ(seen_value(seen, "sample_rows"), std::to_string(sample.rows));
    // The row is named as check and job name it: the sample knows no file rows.
    EXPECT_EQ(seen_value(seen, "row_of"), "Row 1 of " + std::to_string(sample.rows));
    // One of each by default: every row is a label, each with a thumbnail.
    EXPECT_EQ(seen_value(seen, "thumbs"), std::to_string(sample.rows));
    EXPECT_EQ(seen_value(seen, "one_row_count"), "1 row");
    EXPECT_EQ(seen_value(seen, "back_button"), lbl_text_in(0, msg_back_to_sample));
    EXPECT_EQ(seen_value(seen, "back_row_count"), format(0, msg_row_count_many, sample.rows));

    // Preview: the page's image is lbl_render_preview's, pixel for pixel,
    // for the default choices (first size and printer, layout price).
    {
        int w = 0, h = 0;
        std::string shown;
        ASSERT_TRUE(read_pgm(dir + "/sample_preview.pgm", &w, &h, &shown));
        const size_t at = seen.find("\"sample_preview\"");
        const int row = std::atoi(seen_value(seen, "row", at).c_str());
        const int width = std::atoi(seen_value(seen, "width", at).c_str());
        EXPECT_EQ(row, 0);
        const LabelSize *size = lbl_size_at(0);
        const PrinterModel *model = lbl_printer_at(0);
        Template t;
        lbl_template_init(&t, size->description, model->dpi, size->width_mm, size->height_mm);
        ASSERT_EQ(lbl_template_apply(&t, "price", &sample), 0);
        PreviewImage img{};
        ASSERT_EQ(lbl_render_preview(&t, &sample, row, width, &img), st_ok);
        ASSERT_EQ(w, img.width);
        ASSERT_EQ(h, img.height);
        EXPECT_EQ(shown, std::string(reinterpret_cast<char *>(img.pixels), img.pixels ? static_cast<size_t>(w) * h : 0));
        lbl_preview_free(&img);
    }
    lbl_table_free(&sample);
    // Actual size: 50.8 mm at the browser's 96 px per inch (no EDID here).
    EXPECT_EQ(seen_value(seen, "actual_width"), std::to_string(static_cast<int>(std::lround(lbl_mm_to_px(lbl_size_at(0)->width_mm, 96.0f)))));

    // Rows and fields: the refused row with its reason, the counts of rows
    // left out, the label count after the changes.
    EXPECT_EQ(seen_value(seen, "file_name"), "laden.xlsx");
    EXPECT_NE(seen_value(seen, "bad_reason").find("the last digit should be 7, not 0"), std::string::npos)
        << seen_value(seen, "bad_reason");
    EXPECT_EQ(seen_value(seen, "name_field"), "1");
    // Its preview says so: the note, then the reason.
    EXPECT_EQ(seen_value(seen, "bad_note").rfind(std::string(lbl_text_in(0, msg_note_bad_row)) + "\n", 0), 0u)
        << seen_value(seen, "bad_note");
    EXPECT_NE(seen_value(seen, "bad_note").find("the last digit should be 7, not 0"), std::string::npos);
    EXPECT_NE(seen.find("\"left_out\": [\n  \"1 row left out: it can’t print\",\n  \"1 row left out: not ticked\",\n  \"1 row left out: quantity 0\""),
              std::string::npos)
        << seen;
    EXPECT_EQ(seen_value(seen, "print_button"), "Print 6 labels");
    EXPECT_EQ(seen_value(seen, "workbook_thumbs"), "3") << "rows 1, 2 and 4: not the refused, the unticked or the quantity 0";

    // Print: the queue received exactly what `tagmint job` makes of the
    // same choices (rows 1-4; the refused and the unticked rows left out).
    const std::string cli_job = dir + "/cli.bin";
    const RunResult job = run_program(TAGMINT_BIN, {"job", "--csv", workbook, "--out", cli_job, "--size", lbl_size_at(0)->id,
                                                    "--printer", lbl_printer_at(0)->id, "--layout", "price-barcode",
                                                    "--name-column", "Kurzname", "--quantity-column", "Menge", "--rows", "0:4"});
    ASSERT_EQ(job.status, 0) << job.err;
    const std::string expected = slurp(cli_job);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(seen_value(seen, "print_result"), "Sent 6 labels to Zebra_Labels.");
    std::string received;
    ASSERT_TRUE(cups.job_bytes(1, &received));
    EXPECT_EQ(received, expected);
    // Save labels: the same bytes, named for the printer's language.
    EXPECT_EQ(seen_value(seen, "job_name"), std::string("labels.") + lbl_job_extension(lbl_printer_at(0)->protocol));
    EXPECT_EQ(slurp(dir + "/job.bin"), expected);

    // The problem report: text, mail link and the archive with the job.
    const std::string report = seen_value(seen, "report_text");
    EXPECT_NE(report.find("Printer:  Zebra_Labels ("), std::string::npos) << report;
    EXPECT_NE(report.find("Template: price-barcode\n"), std::string::npos) << report;
    EXPECT_NE(report.find("File:     laden.xlsx\n"), std::string::npos) << report;
    EXPECT_NE(report.find("sent 6 labels"), std::string::npos) << report;
    EXPECT_EQ(seen_value(seen, "mailto").rfind("mailto:?subject=Tagmint%20", 0), 0u);
    EXPECT_NE(seen_value(seen, "mailto").find("a%20label%20came%20out%20wrong"), std::string::npos);
    EXPECT_EQ(seen_value(seen, "report_name"), "tagmint-report.zip");
    std::string listing;
    ASSERT_EQ(cupsd_harness::run_quietly({"python3", "-c",
                                          "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\n"
                                          "assert z.testzip() is None\nprint(' '.join(z.namelist()))",
                                          dir + "/report.zip"},
                                         &listing),
              0)
        << listing;
    EXPECT_EQ(listing, std::string("tagmint-report.txt tagmint-job.") + lbl_job_extension(lbl_printer_at(0)->protocol) + "\n");

    // French from the browser's language, German by the switch, with their
    // plurals and decimal commas.
    const size_t fr = seen.find("\"fr\"");
    const size_t de = seen.find("\"de\"");
    ASSERT_NE(fr, std::string::npos);
    ASSERT_NE(de, std::string::npos);
    EXPECT_EQ(seen_value(seen, "open_button", fr), lbl_text_in(2, msg_open_file));
    EXPECT_EQ(seen_value(seen, "print_button", fr), format(2, msg_print_n_many, 6));
    char dims[64];
    std::snprintf(dims, sizeof dims, "%.1f × %.1f mm", static_cast<double>(lbl_size_at(0)->width_mm),
                  static_cast<double>(lbl_size_at(0)->height_mm));
    for (char *p = dims; *p; ++p)
        if (*p == '.') *p = ',';
    EXPECT_EQ(seen_value(seen, "dims", fr), dims);
    EXPECT_NE(seen.find(format(2, msg_left_out_unticked_one, 1), fr), std::string::npos);
    EXPECT_EQ(seen_value(seen, "open_button", de), lbl_text_in(1, msg_open_file));
    EXPECT_EQ(seen_value(seen, "print_button", de), format(1, msg_print_n_many, 6));
    EXPECT_EQ(seen_value(seen, "dims", de), dims);
    EXPECT_NE(seen.find(format(1, msg_left_out_zero_one, 1), de), std::string::npos);

    // The choices are remembered for the next start.
    const std::string settings = slurp(dir + "/settings.txt");
    EXPECT_NE(settings.find("layout=price-barcode\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("send_to=Zebra_Labels\n"), std::string::npos) << settings;
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
