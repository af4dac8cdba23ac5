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

// Decodes delimited text to UTF-8. `name` null: found from the content;
// otherwise the named encoding (a byte-order mark of that encoding is
// dropped). On st_ok *out is a new heap buffer of *out_length bytes and a
// NUL, or null when the bytes are UTF-8 already and are to be read as they
// are (a UTF-8 byte-order mark included); *encoding says how the text was
// read. st_format, with a sentence, for an unknown name or bytes that are
// not text of the named encoding (or of the one its byte-order mark
// names); out_of_memory.
Status text_decode(const char *bytes, size_t length, const char *name, TextEncoding *encoding, char **out,
                   size_t *out_length, char *message, size_t message_size);

// True when the characters of the text are not ASCII bytes, so that line
// breaks and delimiters can only be found after decoding: UTF-16 by its
// byte-order mark (no name) or a named UTF-16, UTF-32 or UCS form.
bool text_encoding_wide(const char *bytes, size_t length, const char *name);

// True when bytes that are not UTF-8 read as Chinese in GB18030: every byte
// sequence is well formed in GB18030, and either a cell of the first line
// is two or more Chinese characters (as column names such as 名称, 价格 and
// 条码 are) or at least two characters take two bytes and four in five of
// those lie in the GB2312 set of common characters and punctuation. Text in
// Windows-1252 seldom passes: an accented letter followed by a space, a
// digit or punctuation is no GB18030 sequence, and one followed by a letter
// falls outside GB2312.
bool text_reads_as_chinese(const char *bytes, size_t length);
