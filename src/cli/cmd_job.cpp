// The job and print commands.
#include "cli/cli.h"

#include <cstdio>

int cmd_job(const CliOptions *opts) {
    (void)opts;
    std::fputs("tagmint: the job command is not available yet\n", stderr);
    return 2;
}

int cmd_print(const CliOptions *opts) {
    (void)opts;
    std::fputs("tagmint: the print command is not available yet\n", stderr);
    return 2;
}
