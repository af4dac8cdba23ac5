// Command-line front end: options, dispatch and the command handlers.
#pragma once

int cli_main(int argc, char **argv);
