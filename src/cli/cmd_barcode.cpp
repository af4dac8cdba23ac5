// The barcode command.
#include "cli/cli.h"

#include <cstdio>

int cmd_barcode(const CliOptions *opts, const char *value) {
    (void)opts;
    (void)value;
    std::fputs("tagmint: the barcode command is not available yet\n", stderr);
    return 2;
}
