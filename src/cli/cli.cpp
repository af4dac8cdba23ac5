#include "cli/cli.h"

#include <cstdio>

int cli_main(int argc, char **argv) {
    (void)argc;
    (void)argv;
    std::fputs("tagmint: not built yet\n", stderr);
    return 2;
}
