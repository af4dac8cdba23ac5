// The check command.
#include "cli/cli.h"

#include <cstdio>

int cmd_check(const CliOptions *opts) {
    (void)opts;
    std::fputs("tagmint: the check command is not available yet\n", stderr);
    return 2;
}
