// The text encoding of delimited text: found from the content (byte-order
// marks, UTF-8, else a guess between GB18030 and Windows-1252) or named by
// the caller with an iconv name, and the bytes decoded to UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/messages.h"

// How the bytes of a delimited text were read.
enum TextReadHow : int32_t {
    text_read_none = 0,        // nothing was read as text (a workbook, or a refusal)
    text_read_utf8,            // valid UTF-8 without a byte-order mark
    text_read_utf8_bom,        // valid UTF-8 after its byte-order mark
    text_read_utf16le_bom,     // FF FE
    text_read_utf16be_bom,     // FE FF
    text_read_cp1252_guess,    // not UTF-8 and not Chinese: Windows-1252
    text_read_gb18030_guess,   // not UTF-8 and reads as Chinese: GB18030
    text_read_named,           // the encoding the caller named
};

struct TextEncoding {
    int32_t how;     // TextReadHow
    char name[40];   // as shown: "UTF-8", "UTF-16 LE", "Windows-1252", "GB18030", "BIG5", ...
};

// "UTF-16 LE (BOM)", "GB18030 (guessed)", "BIG5 (named)", "UTF-8"; "" for
// text_read_none.
void lbl_text_encoding_describe(const TextEncoding *encoding, char *out, size_t out_size);

// The sentence that says what was guessed (the file is not UTF-8, and
// which encoding was taken instead), in the current language; null when
// nothing was guessed.
const char *lbl_text_encoding_note(const TextEncoding *encoding);

// True when `name` is an encoding the reader can decode (the names iconv
// knows, in any case). False, with the refusal that lists a few names in
// the message buffer (optional), otherwise.
bool lbl_text_encoding_known(const char *name, char *message, size_t message_size);
