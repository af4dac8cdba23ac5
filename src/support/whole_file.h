// Writing an output file whole or not at all.
#pragma once

#include "support/messages.h"

// Puts a file's bytes at the path it is given (through lbl_fopen); st_ok
// when every byte was written and the file closed.
using FileWriter = Status (*)(const char *path, const void *context);

// Writes the file at path with write(path-to-use, context).
//
// A new name, or an existing regular file, is written as a fresh file in the
// same folder and renamed over the name only once write() succeeded: a
// failed write leaves the old file as it was, and no file where there was
// none. The replacement keeps the old file's permission bits. A symbolic link
// keeps pointing where it did; the file it leads to is replaced.
//
// A name that exists and is not a regular file (a device such as /dev/null,
// a named pipe) is written in place, as is an existing file whose folder
// takes no new file.
//
// While it is written, the fresh file is removed if SIGINT, SIGTERM or
// SIGHUP ends the program (when the program left their action at the
// default); a SIGKILL or a power cut can leave one, named PATH.tmpPID-N.
//
// Returns st_ok; st_invalid for a null path or writer; write()'s own failure;
// st_io when the file could not be created, written or renamed. On every
// failure errno holds the system's reason (EIO when the writer left none).
Status lbl_file_write_whole(const char *path, FileWriter write, const void *context);
