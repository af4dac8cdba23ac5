// The preview command.
#include "cli/cli.h"

#include <cstdio>

int cmd_preview(const CliOptions *opts) {
    (void)opts;
    std::fputs("tagmint: the preview command is not available yet\n", stderr);
    return 2;
}
