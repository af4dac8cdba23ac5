// The settings file: key=value lines remembered between runs.
#pragma once

#include <cstddef>

#include "support/messages.h"

// Path of the settings file: TAGMINT_SETTINGS when set, not empty and at most
// 1023 bytes; else on macOS
// "$HOME/Library/Application Support/Tagmint/settings.txt", elsewhere
// "$XDG_CONFIG_HOME/tagmint/settings.txt" when XDG_CONFIG_HOME is an
// absolute path, else "$HOME/.config/tagmint/settings.txt".
// 0 and the path in buf; -1 when there is no location or it does not fit.
int lbl_settings_path(char *buf, size_t size);

// Value of key in the file at path. 0 and the value (cut to size - 1 bytes,
// without a trailing carriage return); -1 when the key is missing, the file
// cannot be read or is empty, or an argument is missing (buf then holds "").
int lbl_settings_get(const char *path, const char *key, char *buf, size_t size);

// Writes or replaces key=value at the end of the file, dropping earlier lines
// of the key and empty lines. st_invalid for a key holding "=", CR or LF, a
// value holding CR or LF, or content beyond 16383 bytes; st_io when the file
// cannot be written.
Status lbl_settings_set(const char *path, const char *key, const char *value);

// 0 and the variable's value with its NUL in buf; -1 when it is unset, empty
// or does not fit.
int lbl_getenv(const char *name, char *buf, size_t size);

// Creates one folder with permission bits 0700; the result of mkdir.
int lbl_mkdir(const char *path);

// Creates every folder above the file named by path (at most 511 bytes are
// looked at); folders that exist or cannot be made are passed over.
void make_parent_folders(const char *path);
