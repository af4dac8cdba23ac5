// Fuzz target: the XML tokenizer fed in pieces whose sizes come from the
// input's first byte, with handlers that touch every string they get.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sheet/xml.h"

namespace {

size_t touched;

int touch_start(void *, const char *name, const XmlAttribute *attrs, int count) {
    touched += std::strlen(name);
    for (int i = 0; i < count; i++) touched += std::strlen(attrs[i].name) + std::strlen(attrs[i].value);
    return 0;
}
int touch_end(void *, const char *name) {
    touched += std::strlen(name);
    return 0;
}
int touch_text(void *, char *bytes, size_t length) {
    for (size_t i = 0; i < length; i++) touched += (unsigned char)bytes[i];
    touched += decode_x_escapes(bytes, length);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    size_t piece = 1 + data[0] % 64;
    data++, size--;
    static const XmlHandlers handlers = {touch_start, touch_end, touch_text};
    char message[64];
    MessageSink sink;
    message_sink_init(&sink, message, sizeof message);
    XmlReader reader;
    xml_reader_init(&reader, &handlers, nullptr, &sink);
    Status result = st_ok;
    for (size_t at = 0; at < size && result == st_ok; at += piece) {
        size_t n = size - at < piece ? size - at : piece;
        result = xml_feed(&reader, reinterpret_cast<const char *>(data) + at, n);
    }
    if (result == st_ok && xml_tokenize(&reader, true) == st_ok) (void)xml_rest_is_blank(&reader);
    xml_reader_free(&reader);
    return 0;
}
