// Any byte string as a workbook container: open it, look up a few part names
// and stream them through the XML reader. Every path must end in 0 or -1
// with a message, never a crash or a read outside the bytes.
#include <cstdint>
#include <cstdlib>

#include "sheet/zip.h"

namespace {

int count_chunk(void *user, const uint8_t *, size_t length) {
    *static_cast<uint64_t *>(user) += length;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const char *const names[] = {"a.xml", "b.xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml"};
    static const XmlHandlers none = {xml_none_start, xml_none_end, xml_none_text};
    char message[256];
    MessageSink sink;
    message_sink_init(&sink, message, sizeof message);
    ZipArchive archive;
    if (zip_open(&archive, data, size, &sink) != st_ok) {
        if (!sink.set || message[0] == '\0') std::abort();
        return 0;
    }
    for (const char *name : names) {
        message_sink_init(&sink, message, sizeof message);
        Status r = zip_read_part(&archive, name, &none, nullptr, &sink, name[0] != 'b');
        if ((r != st_ok) != sink.set) std::abort();
        message_sink_init(&sink, message, sizeof message);
        ZipEntry entry;
        bool found = false;
        if (zip_find_entry(&archive, name, &entry, &found, &sink) == st_ok && found) {
            uint64_t total = 0;
            r = zip_unpack_entry(&archive, &entry, name, count_chunk, &total, &sink);
            if (r == st_ok && total != entry.uncompressed_size) std::abort();
        }
    }
    return 0;
}
