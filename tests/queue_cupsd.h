// The test suite's private cupsd, named the way libcups needs it for raw
// submission through cupsConnectDest.
#pragma once

#include <cups/cups.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cupsd_harness.h"

// Starts the scheduler with raw capture queues and names it "localhost:PORT".
// The scheduler calls itself localhost in every printer URI; libcups 2.4
// takes a connection to a host of any other name (such as 127.0.0.1) for a
// direct connection to the device, asks the device URI for the printer and
// fails with "The printer or class does not exist." The harness's stop
// restores the environment it saved.
inline bool start_queue_cupsd(cupsd_harness::Cupsd *cups, const std::vector<std::string> &queues,
                              std::string *why) {
    if (!cups->start(why, queues)) return false;
    const std::string server = cups->server();
    setenv("CUPS_SERVER", ("localhost" + server.substr(server.find(':'))).c_str(), 1);
    cupsSetServer(nullptr);
    return true;
}
