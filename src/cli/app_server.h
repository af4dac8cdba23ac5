// The HTTP side of `tagmint app`: a server on 127.0.0.1 that serves the
// embedded page and the app's API to the one browser that holds the start
// token, and refuses everyone else.
#pragma once

#include <cstdint>
#include <string>

namespace app {

struct ServerConfig {
    int32_t port = 0;           // 0: any free port
    std::string token;          // the secret the printed address carries
    std::string settings_path;  // empty: choices are not remembered
};

// Binds to 127.0.0.1 (the chosen port or a free one). Returns the port, or
// -1 with the reason in *why.
int server_bind(const ServerConfig &config, std::string *why);
// Serves until server_stop(), then releases the server and the session.
void server_run();
// Stops the server from another thread (the signal-waiting one) and returns
// once server_run has ended; at once when no server runs.
void server_stop();

// A fresh secret of 32 random bytes from the system, as 64 hex digits;
// empty when the system has no randomness to give.
std::string make_token();

}  // namespace app
