// Entry point of the tagmint program; everything else lives in the library so
// that the tests can call the commands directly.
#include "cli/cli.h"

int main(int argc, char **argv) { return cli_main(argc, argv); }
