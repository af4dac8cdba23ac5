// Streaming XML tokenizer for the parts of an .xlsx workbook, the message
// record shared by the whole workbook read, and the decoder of the _xHHHH_
// escapes that workbooks use inside text.
//
// The reader is fed the unpacked bytes of one part in pieces. It keeps only
// the tail that does not yet form a complete construct; names, attribute
// values and text are cut and decoded in place in its buffer and handed to
// three callbacks. It knows elements, attributes, character data, CDATA,
// comments and processing instructions, drops namespace prefixes, decodes
// the five predefined entities and numeric references and refuses document
// type declarations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/messages.h"

// First-failure-wins message record of one workbook read. The sentence of
// the first failure is the one the user sees; later (outer) failures only
// mark the record as set.
struct MessageSink {
    char *buffer;  // caller's message buffer, may be null
    size_t size;   // its size in bytes
    bool set;      // a message has been set
};

// Points the sink at the buffer, clears the flag and empties the buffer.
void message_sink_init(MessageSink *sink, char *buffer, size_t size);
// Formats into the buffer (snprintf semantics) unless a message was set
// already or there is no buffer; marks the sink as set in every case.
void message_sink_set(MessageSink *sink, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// message_sink_set with the text of a message id in the current language.
void message_sink_say(MessageSink *sink, uint32_t id, ...);

// One attribute as handed to a start callback: local name and decoded value.
struct XmlAttribute {
    const char *name;
    const char *value;
};

// Callbacks return 0 to go on; non-zero stops the tokenizer, after the
// callback has set a message in the sink. All pointers point into the
// reader's buffer and are valid only during the call. Text is not
// NUL-terminated and may be changed in place by the callback.
using XmlStartFn = int (*)(void *user, const char *name, const XmlAttribute *attrs, int count);
using XmlEndFn = int (*)(void *user, const char *name);
using XmlTextFn = int (*)(void *user, char *bytes, size_t length);

struct XmlHandlers {
    XmlStartFn start;
    XmlEndFn end;
    XmlTextFn text;
};

// Value of the attribute with this local name (first match), or null.
const char *xml_attribute(const XmlAttribute *attrs, int count, const char *name);

// Callbacks that do nothing and go on, for parts that need only some events.
int xml_none_start(void *user, const char *name, const XmlAttribute *attrs, int count);
int xml_none_end(void *user, const char *name);
int xml_none_text(void *user, char *bytes, size_t length);

constexpr size_t xml_max_construct = 4194304;  // largest unfinished construct
constexpr int xml_max_attributes = 24;         // attributes passed to start

// One reader per part being read.
struct XmlReader {
    XmlHandlers handlers;
    void *user;
    MessageSink *sink;
    char *buffer;     // owned, grows from 65,536 bytes by doubling
    size_t length;    // bytes in the buffer
    size_t capacity;  // size of the buffer
    size_t consumed;  // first byte not yet tokenized
};

// Sets up a reader with an empty buffer (nothing is allocated yet).
void xml_reader_init(XmlReader *reader, const XmlHandlers *handlers, void *user, MessageSink *sink);
// Frees the buffer and zeroes the reader.
void xml_reader_free(XmlReader *reader);

// Appends bytes and tokenizes everything complete. st_ok, or st_format (or
// out_of_memory) with a message.
Status xml_feed(XmlReader *reader, const char *bytes, size_t length);
// Tokenizes from the consumed offset. With final false it stops at the first
// construct that may still be incomplete; with final true text at the end is
// delivered too. st_ok, or st_format with a message.
Status xml_tokenize(XmlReader *reader, bool final);
// True when every byte left unconsumed is blank (space, tab, LF, CR); after
// the final pass anything else means the part ended inside a construct.
bool xml_rest_is_blank(const XmlReader *reader);

// Decodes the predefined entities and numeric references in place; returns
// the new length (never longer).
size_t xml_decode_entities(char *bytes, size_t length);
// Decodes the _xHHHH_ escapes in place; returns the new length.
size_t decode_x_escapes(char *bytes, size_t length);
