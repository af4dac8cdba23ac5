// The status command: asks a ZPL or TSPL printer on the network how it is
// and says so in plain words. Exit 0 ready, 3 the printer reports a problem,
// 2 for bad arguments or no answer in time.
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "cli/cli.h"
#include "printer/driver.h"
#include "queue/printer_status.h"
#include "queue/socket_print.h"

namespace {

constexpr int32_t kAnswerWaitMs = 2000;

}  // namespace

int cmd_status(const CliOptions *opts) {
    if (!opts) return 2;
    if (!opts->to || !lbl_socket_is_address(opts->to)) {
        std::fputs("tagmint: status needs --to socket://HOST[:PORT]\n", stderr);
        return 2;
    }
    // --proto, else the protocol of --printer.
    Protocol proto = proto_zpl;
    bool known = false;
    if (opts->proto_id) {
        if (!lbl_proto_parse(opts->proto_id, &proto)) {
            std::fprintf(stderr, "tagmint: unknown protocol %s\n", opts->proto_id);
            return 2;
        }
        known = true;
    } else if (opts->printer_id) {
        const PrinterModel *model = lbl_printer_find(opts->printer_id);
        if (!model) {
            std::fprintf(stderr, "tagmint: unknown printer %s (see: tagmint printers)\n", opts->printer_id);
            return 2;
        }
        proto = model->protocol;
        known = true;
    }
    if (!known || (proto != proto_zpl && proto != proto_tspl)) {
        std::fputs("tagmint: status asks ZPL and TSPL printers: give --proto zpl or --proto tspl\n",
                   stderr);
        return 2;
    }

    char msg[512];
    SocketAddress addr;
    if (!lbl_socket_parse(opts->to, &addr, msg, sizeof msg)) {
        std::fprintf(stderr, "tagmint: %s\n", msg);
        return 2;
    }
    PrinterStatus status;
    bool answered = false;
    const Status st = lbl_status_ask(&addr, proto, kAnswerWaitMs, &status, &answered, msg, sizeof msg);
    if (st != st_ok) {
        std::fprintf(stderr, "tagmint: status failed: %s\n", msg);
        return 2;
    }
    if (!answered) {
        std::fprintf(stderr, "tagmint: status failed: the printer at %s did not answer within %d s%s\n",
                     addr.shown, kAnswerWaitMs / 1000,
                     proto == proto_zpl ? " (a Zebra printer stays silent while it is out of paper or "
                                          "ribbon or its head is open)"
                                        : "");
        return 2;
    }
    char words[256];
    lbl_status_words(&status, "; ", words, sizeof words);
    std::printf("%s: %s\n", addr.shown, words);
    return lbl_status_problem(&status) ? 3 : 0;
}
