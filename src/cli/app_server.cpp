// The HTTP side of `tagmint app` (cpp-httplib): safety checks on every
// request, the embedded page, and the API that the page calls. The work
// itself is done by app::Session.
//
// Safety: the server listens on 127.0.0.1 only. A request is served only
// when its Host header names this server (127.0.0.1:PORT or localhost:PORT,
// so a DNS-rebinding page cannot reach it), its Origin, when present, is
// this server, and it carries the start token in the cookie that the
// printed address set. Uploads are read in memory within the command line's
// 64 MiB limit; no request names a path on this machine.
#include "cli/app_server.h"

#include <dirent.h>
#include <unistd.h>
#include <sys/random.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cli/app_assets.h"
#include "cli/app_session.h"
#include "queue/socket_print.h"
#include "render/template.h"
#include "sheet/load.h"
#include "support/messages.h"

namespace app {

namespace {

std::mutex server_mu;  // guards `server` between the stop and the end of run
httplib::Server *server = nullptr;
Session *session = nullptr;
int bound_port = -1;
std::string token;
std::string cookie_name;
// Set once the user picked a language with the switch; until then every
// page load follows the browser's Accept-Language.
std::atomic<bool> language_chosen{false};

bool equal_in_constant_time(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string cookie_value(const httplib::Request &req, const std::string &name) {
    const std::string cookies = req.get_header_value("Cookie");
    size_t at = 0;
    while (at < cookies.size()) {
        size_t end = cookies.find(';', at);
        if (end == std::string::npos) end = cookies.size();
        std::string pair = cookies.substr(at, end - at);
        pair.erase(0, pair.find_first_not_of(' '));
        if (pair.compare(0, name.size() + 1, name + "=") == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return std::string();
}

void refuse(httplib::Response &res, int status, const std::string &sentence) {
    res.status = status;
    res.set_content(sentence + "\n", "text/plain; charset=utf-8");
}

// The language tags of an Accept-Language header, most wanted first.
std::vector<std::string> accepted_languages(const std::string &header) {
    struct Tag {
        std::string tag;
        double q;
        size_t order;
    };
    std::vector<Tag> tags;
    size_t at = 0;
    while (at <= header.size()) {
        size_t end = header.find(',', at);
        if (end == std::string::npos) end = header.size();
        std::string item = header.substr(at, end - at);
        double q = 1.0;
        const size_t semi = item.find(';');
        if (semi != std::string::npos) {
            const size_t qat = item.find("q=", semi);
            if (qat != std::string::npos) q = std::atof(item.c_str() + qat + 2);
            item.erase(semi);
        }
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        if (!item.empty() && q > 0) tags.push_back({item, q, tags.size()});
        at = end + 1;
    }
    std::stable_sort(tags.begin(), tags.end(), [](const Tag &a, const Tag &b) { return a.q > b.q; });
    std::vector<std::string> out;
    for (const Tag &t : tags) out.push_back(t.tag);
    return out;
}

void follow_browser_language(const httplib::Request &req) {
    if (language_chosen) return;
    const std::vector<std::string> tags = accepted_languages(req.get_header_value("Accept-Language"));
    std::vector<const char *> list;
    for (const std::string &t : tags) list.push_back(t.c_str());
    lbl_lang_set(lbl_lang_pick(list.data(), static_cast<int>(list.size())));
}

// The checks every request passes before anything else is looked at.
httplib::Server::HandlerResponse guard(const httplib::Request &req, httplib::Response &res) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; img-src 'self' blob: data:; style-src 'self'; script-src 'self'; "
                   "connect-src 'self'; frame-ancestors 'none'; form-action 'self'; base-uri 'none'");
    const std::string port = std::to_string(bound_port);
    const std::string host = req.get_header_value("Host");
    if (host != "127.0.0.1:" + port && host != "localhost:" + port) {
        refuse(res, 403, "This address is not the app's own (Host " + host + ").");
        return httplib::Server::HandlerResponse::Handled;
    }
    if (req.has_header("Origin")) {
        const std::string origin = req.get_header_value("Origin");
        if (origin != "http://127.0.0.1:" + port && origin != "http://localhost:" + port) {
            refuse(res, 403, "Requests from other sites are refused.");
            return httplib::Server::HandlerResponse::Handled;
        }
    }
    // The printed address: the token becomes a cookie, and the browser goes
    // on to the same page without it, so the address bar and the history
    // never keep the secret.
    if (req.method == "GET" && req.path == "/" && req.has_param("token")) {
        if (!equal_in_constant_time(req.get_param_value("token"), token)) {
            refuse(res, 403, "This start address is not valid any more: use the address tagmint app printed.");
            return httplib::Server::HandlerResponse::Handled;
        }
        res.set_header("Set-Cookie", cookie_name + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
        res.set_redirect("/", 303);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (!equal_in_constant_time(cookie_value(req, cookie_name), token)) {
        refuse(res, 403, "Open the address that tagmint app printed when it started.");
        return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

int32_t param_int(const httplib::Request &req, const char *name, int32_t fallback) {
    if (!req.has_param(name)) return fallback;
    const std::string v = req.get_param_value(name);
    char *end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end) return fallback;
    return static_cast<int32_t>(std::clamp<long>(n, INT32_MIN, INT32_MAX));
}

void json(httplib::Response &res, const std::string &body) { res.set_content(body, "application/json; charset=utf-8"); }

void ok_state(httplib::Response &res) { json(res, session->state_json()); }

void attachment(httplib::Response &res, const std::string &bytes, const std::string &name, const char *type) {
    res.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    res.set_content(bytes, type);
}

// The monitor's EDID, when the machine exposes one (Linux DRM): the first
// connected output's.
std::string read_edid() {
    DIR *d = opendir("/sys/class/drm");
    if (!d) return std::string();
    std::string found;
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string base = std::string("/sys/class/drm/") + e->d_name;
        std::ifstream status(base + "/status");
        std::string word;
        if (!(status >> word) || word != "connected") continue;
        std::ifstream in(base + "/edid", std::ios::binary);
        found.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (found.size() >= 128) break;
        found.clear();
    }
    closedir(d);
    return found;
}

void routes(httplib::Server &s) {
    for (int i = 0; i < app_asset_count; ++i) {
        const AppAsset &a = app_assets[i];
        const std::string path = std::strcmp(a.path, "/index.html") == 0 ? "/" : a.path;
        s.Get(path, [&a](const httplib::Request &req, httplib::Response &res) {
            if (std::strcmp(a.path, "/index.html") == 0) follow_browser_language(req);
            res.set_content(reinterpret_cast<const char *>(a.data), a.size, a.type);
        });
    }
    s.Get("/api/messages", [](const httplib::Request &, httplib::Response &res) { json(res, messages_json()); });
    s.Get("/api/state", [](const httplib::Request &, httplib::Response &res) { ok_state(res); });
    s.Post("/api/lang", [](const httplib::Request &req, httplib::Response &res) {
        Language lang;
        const std::string tag = req.get_param_value("lang");
        if (!lbl_lang_from_tag(tag.c_str(), &lang)) return refuse(res, 400, "unknown language " + tag);
        language_chosen = true;
        lbl_lang_set(lang);
        json(res, messages_json());
    });
    s.Post("/api/open", [](const httplib::Request &req, httplib::Response &res) {
        std::string why;
        const std::string name = req.get_param_value("name");
        if (!session->open_bytes(name.empty() ? "upload" : name, req.body, &why, req.get_param_value("encoding")))
            return refuse(res, 422, why);
        ok_state(res);
    });
    s.Post("/api/sample", [](const httplib::Request &, httplib::Response &res) {
        session->open_sample();
        ok_state(res);
    });
    s.Post("/api/one", [](const httplib::Request &req, httplib::Response &res) {
        std::string why;
        if (!session->open_one(req.get_param_value("name"), req.get_param_value("price"),
                               req.get_param_value("barcode"), &why))
            return refuse(res, 422, why);
        ok_state(res);
    });
    s.Post("/api/back", [](const httplib::Request &, httplib::Response &res) {
        if (!session->back()) return refuse(res, 409, "nothing to go back to");
        ok_state(res);
    });
    s.Post("/api/close", [](const httplib::Request &, httplib::Response &res) {
        session->close();
        ok_state(res);
    });
    s.Post("/api/choose", [](const httplib::Request &req, httplib::Response &res) {
        std::string why;
        if (!session->choose(req.get_param_value("key"), req.get_param_value("value"), &why))
            return refuse(res, 400, why);
        ok_state(res);
    });
    s.Post("/api/tick", [](const httplib::Request &req, httplib::Response &res) {
        if (req.has_param("all")) session->tick_all(req.get_param_value("all") == "1");
        else session->tick(param_int(req, "row", -1), req.get_param_value("on") == "1");
        ok_state(res);
    });
    s.Get("/api/rows", [](const httplib::Request &req, httplib::Response &res) {
        json(res, session->rows_json(param_int(req, "first", 0), param_int(req, "count", 50)));
    });
    s.Get("/api/labels", [](const httplib::Request &req, httplib::Response &res) {
        json(res, session->labels_json(param_int(req, "first", 0), std::clamp(param_int(req, "count", 60), 1, 500)));
    });
    s.Get("/api/printers", [](const httplib::Request &, httplib::Response &res) { json(res, session->printers_json()); });
    s.Post("/api/direct", [](const httplib::Request &req, httplib::Response &res) {
        const std::string address = req.get_param_value("address");
        SocketAddress addr;
        char msg[512];
        if (!lbl_socket_parse(address.c_str(), &addr, msg, sizeof msg)) return refuse(res, 400, msg);
        session->add_direct(addr.shown);
        json(res, session->printers_json());
    });
    s.Get("/api/preview.png", [](const httplib::Request &req, httplib::Response &res) {
        std::string png, why;
        const bool thumb = req.get_param_value("thumb") == "1";
        if (!session->preview_png(param_int(req, "row", 0), param_int(req, "width", 400), !thumb, &png, &why))
            return refuse(res, 422, why);
        res.set_content(png, "image/png");
    });
    s.Get("/api/display", [](const httplib::Request &req, httplib::Response &res) {
        // The screen's real pixels per inch from its EDID when the machine
        // exposes it, else the browser's nominal 96 per CSS inch.
        const double dpr_param = req.has_param("dpr") ? std::atof(req.get_param_value("dpr").c_str()) : 1.0;
        const float dpr = dpr_param > 0.1 && dpr_param < 10 ? static_cast<float>(dpr_param) : 1.0f;
        const std::string edid = read_edid();
        float ppi = -1;
        if (!edid.empty())
            ppi = lbl_edid_ppi(reinterpret_cast<const uint8_t *>(edid.data()), edid.size(), param_int(req, "screen", 0));
        const bool from_edid = ppi > 0;
        if (!from_edid) ppi = 96.0f * dpr;
        const float css_ppi = lbl_points_per_inch(ppi, dpr);
        char body[160];
        std::snprintf(body, sizeof body, "{\"css_ppi\":%.3f,\"px_per_mm\":%.5f,\"scale\":%.3f,\"source\":\"%s\"}",
                      static_cast<double>(css_ppi), static_cast<double>(lbl_mm_to_px(1.0f, css_ppi)),
                      static_cast<double>(lbl_dpi_scale(ppi)), from_edid ? "edid" : "browser");
        json(res, body);
    });
    s.Get("/api/job", [](const httplib::Request &req, httplib::Response &res) {
        std::string bytes, name, why;
        int32_t labels = 0;
        if (!session->job_bytes(req.get_param_value("test") == "1", &bytes, &name, &labels, &why))
            return refuse(res, 422, why);
        res.set_header("X-Labels", std::to_string(labels));
        attachment(res, bytes, name, "application/octet-stream");
    });
    s.Post("/api/print", [](const httplib::Request &req, httplib::Response &res) {
        bool busy = false;
        std::string why;
        if (!session->print(req.get_param_value("test") == "1", &busy, &why)) return refuse(res, busy ? 409 : 422, why);
        json(res, session->print_json());
    });
    s.Get("/api/print", [](const httplib::Request &, httplib::Response &res) { json(res, session->print_json()); });
    s.Get("/api/report", [](const httplib::Request &, httplib::Response &res) {
        std::string zip, subject, text, why;
        if (!session->report(&zip, &subject, &text, &why)) return refuse(res, 422, why);
        json(res, "{\"subject\":" + json_quote(subject) + ",\"text\":" + json_quote(text) + "}");
    });
    s.Get("/api/report.zip", [](const httplib::Request &, httplib::Response &res) {
        std::string zip, subject, text, why;
        if (!session->report(&zip, &subject, &text, &why)) return refuse(res, 422, why);
        attachment(res, zip, "tagmint-report.zip", "application/zip");
    });
}

}  // namespace

std::string make_token() {
    unsigned char bytes[32];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0) return std::string();
        got += static_cast<size_t>(n);
    }
    std::string hex;
    for (unsigned char b : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

int server_bind(const ServerConfig &config, std::string *why) {
    token = config.token;
    session = new Session(config.settings_path);
    server = new httplib::Server();
    server->set_payload_max_length(lbl_table_file_limit());
    server->set_pre_routing_handler(guard);
    server->set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.status == 413) {
            char line[128];
            std::snprintf(line, sizeof line, lbl_text(msg_file_too_large), static_cast<int>(lbl_table_file_limit() >> 20));
            refuse(res, 413, line);
        }
    });
    routes(*server);
    const int port = config.port > 0 ? (server->bind_to_port("127.0.0.1", config.port) ? config.port : -1)
                                     : server->bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        *why = "cannot listen on 127.0.0.1" + (config.port > 0 ? ":" + std::to_string(config.port) : std::string());
        delete server;
        delete session;
        server = nullptr;
        session = nullptr;
        return -1;
    }
    bound_port = port;
    cookie_name = "tagmint_" + std::to_string(port);
    return port;
}

void server_run() {
    if (!server) return;
    server->listen_after_bind();  // until a server_stop
    {
        std::lock_guard<std::mutex> lock(server_mu);
        delete server;
        server = nullptr;
    }
    delete session;
    session = nullptr;
}

void server_stop() {
    // A stop that comes before the server has started listening finds
    // nothing to stop yet: ask again until server_run has ended.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(server_mu);
            if (!server) return;
            server->stop();
        }
        usleep(20000);
    }
}

}  // namespace app
