// The app command: Tagmint's screens in the browser, served from this
// machine. Listens on 127.0.0.1 (a free port unless --port names one),
// prints the address with a secret token made fresh at each start, opens
// the default browser unless --no-open, and stops cleanly on Ctrl-C
// (SIGINT) or SIGTERM.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "cli/app_server.h"
#include "cli/cli.h"
#include "queue/worker.h"
#include "support/settings.h"

extern char **environ;

namespace {

// Starts the desktop's opener on the address with an argument vector (no
// shell reads the address); a failure is only a note, the address is
// printed anyway. The child is reaped by a thread of its own.
void open_browser(const std::string &address) {
#ifdef __APPLE__
    const char *opener = "open";
#else
    const char *opener = "xdg-open";
#endif
    char *argv[] = {const_cast<char *>(opener), const_cast<char *>(address.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "note: could not start %s; open the address in your browser\n", opener);
        return;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace

int cmd_app(const CliOptions *opts) {
    app::ServerConfig config;
    config.port = opts->port;
    config.token = app::make_token();
    if (config.token.empty()) {
        std::fputs("tagmint: the system gave no random bytes for the app's token\n", stderr);
        return 2;
    }
    char path[1024];
    if (lbl_settings_path(path, sizeof path) == 0) config.settings_path = path;
    // TAGMINT_SEND_EMULATE=1, 2 or 3: CUPS prints are not sent but succeed,
    // succeed after 3 seconds, or fail with "cannot connect", for trying
    // the screens (and testing them) without a printer.
    char emulate[8];
    if (lbl_getenv("TAGMINT_SEND_EMULATE", emulate, sizeof emulate) == 0) lbl_send_emulate(std::atoi(emulate));

    // SIGINT and SIGTERM go to one waiting thread, not to whichever thread
    // the server happens to run; every thread started from here on inherits
    // the blocked mask.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // A browser that closes a download early must not end the program.
    signal(SIGPIPE, SIG_IGN);

    std::string why;
    const int port = app::server_bind(config, &why);
    if (port < 0) {
        std::fprintf(stderr, "tagmint: %s\n", why.c_str());
        return 2;
    }
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/?token=" + config.token;
    std::printf("Tagmint is running at %s\nPress Ctrl-C to stop it.\n", address.c_str());
    std::fflush(stdout);
    if (!opts->no_open) open_browser(address);

    std::thread waiter([&stop_signals] {
        int sig = 0;
        sigwait(&stop_signals, &sig);
        app::server_stop();
    });
    app::server_run();
    // Ended by a signal: the waiter has returned. Ended otherwise: wake it.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::puts("Tagmint stopped.");
    return 0;
}
