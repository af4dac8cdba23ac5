// ZIP container reader: directory search, entry lookup, CRC-32 and the
// streaming of one part into a consumer.
//
// Only the central directory is trusted for sizes and CRC; the local header
// is read just far enough to find where the data starts. Unpacked bytes go
// through a running total (512 MiB per part), the CRC and the consumer, piece
// by piece, so a part is never held whole.
#include "sheet/zip.h"

#include <cstring>

#include "sheet/inflate.h"
#include "support/messages.h"

namespace {

constexpr uint32_t sig_end_of_directory = 0x06054B50;
constexpr uint32_t sig_directory_header = 0x02014B50;
constexpr uint32_t sig_local_header = 0x04034B50;
constexpr size_t end_record_size = 22;
constexpr size_t directory_header_size = 46;
constexpr size_t local_header_size = 30;
constexpr uint32_t max_search_positions = 65536;

// Row 0 is the classic byte-at-a-time CRC-32 table; rows 1-7 extend it so
// that eight bytes are folded per step (the same CRC, several times faster
// on large parts).
uint32_t crc_table[8][256];
bool crc_table_built = false;

inline uint16_t read16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t read32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Running state of one part being unpacked.
struct Unpack {
    ZipChunkFn chunk;
    void *user;
    uint64_t total;
    uint32_t crc;
    bool over_limit;
};

// Total and limit, CRC, consumer: the same steps for stored chunks and for
// the pieces the inflate decoder flushes.
int unpack_piece(void *data, const uint8_t *bytes, size_t length) {
    Unpack *u = static_cast<Unpack *>(data);
    u->total += length;
    if (u->total > zip_part_limit) {
        u->over_limit = true;
        return 1;
    }
    u->crc = zip_crc32(u->crc, bytes, length);
    return u->chunk(u->user, bytes, length);
}

int feed_xml(void *data, const uint8_t *bytes, size_t length) {
    return xml_feed(static_cast<XmlReader *>(data), reinterpret_cast<const char *>(bytes), length) != st_ok;
}

}  // namespace

void zip_crc32_init() {
    if (crc_table_built) return;
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; n++)
        for (int row = 1; row < 8; row++)
            crc_table[row][n] = crc_table[0][crc_table[row - 1][n] & 0xFF] ^ (crc_table[row - 1][n] >> 8);
    crc_table_built = true;
}

uint32_t zip_crc32(uint32_t crc, const uint8_t *bytes, size_t length) {
    zip_crc32_init();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    const uint32_t(*t)[256] = crc_table;
    while (length >= 8) {
        uint32_t lo = c ^ read32(bytes);
        uint32_t hi = read32(bytes + 4);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        bytes += 8;
        length -= 8;
    }
    while (length--) c = t[0][(c ^ *bytes++) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

Status zip_open(ZipArchive *archive, const uint8_t *bytes, size_t length, MessageSink *sink) {
    std::memset(archive, 0, sizeof *archive);
    if (!bytes || length < end_record_size) {
        message_sink_say(sink, msg_xlsx_too_short);
        return st_format;
    }
    // Backwards from the last place a record fits; a comment length that
    // runs past the end disqualifies a position and the search goes on.
    uint64_t last = length - end_record_size;
    uint64_t positions = last + 1 < max_search_positions ? last + 1 : max_search_positions;
    const uint8_t *found = nullptr;
    for (uint64_t i = 0; i < positions; i++) {
        const uint8_t *p = bytes + last - i;
        if (read32(p) != sig_end_of_directory) continue;
        if (last - i + end_record_size + read16(p + 20) > length) continue;
        found = p;
        break;
    }
    if (!found) {
        message_sink_say(sink, msg_xlsx_no_directory);
        return st_format;
    }
    uint16_t count = read16(found + 10);
    uint32_t size = read32(found + 12);
    uint32_t offset = read32(found + 16);
    if (count == 0xFFFF || size == 0xFFFFFFFFu || offset == 0xFFFFFFFFu) {
        message_sink_say(sink, msg_xlsx_zip64);
        return st_format;
    }
    if (offset > length || size > length - offset) {
        message_sink_say(sink, msg_xlsx_directory_range);
        return st_format;
    }
    archive->bytes = bytes;
    archive->length = length;
    archive->directory_offset = offset;
    archive->directory_size = size;
    archive->entry_count = count;
    return st_ok;
}

Status zip_find_entry(const ZipArchive *archive, const char *name, ZipEntry *entry, bool *found, MessageSink *sink) {
    std::memset(entry, 0, sizeof *entry);
    *found = false;
    size_t name_length = std::strlen(name);
    const uint8_t *bytes = archive->bytes;
    uint64_t at = archive->directory_offset;
    uint64_t end = archive->directory_offset + archive->directory_size;
    const uint8_t *match = nullptr;
    for (uint32_t visited = 0; visited < archive->entry_count; visited++) {
        if (end - at < directory_header_size || read32(bytes + at) != sig_directory_header) {
            message_sink_say(sink, msg_xlsx_bad_directory);
            return st_format;
        }
        const uint8_t *h = bytes + at;
        uint64_t n = read16(h + 28), e = read16(h + 30), c = read16(h + 32);
        uint64_t next = at + directory_header_size + n + e + c;
        if (next > end) {
            message_sink_say(sink, msg_xlsx_bad_directory);
            return st_format;
        }
        if (n == name_length && std::memcmp(h + directory_header_size, name, n) == 0) {
            match = h;
            break;
        }
        at = next;
    }
    if (!match) return st_ok;

    entry->flags = read16(match + 8);
    entry->method = read16(match + 10);
    entry->crc32 = read32(match + 16);
    entry->compressed_size = read32(match + 20);
    entry->uncompressed_size = read32(match + 24);
    uint32_t local = read32(match + 42);
    if (entry->compressed_size == 0xFFFFFFFFu || entry->uncompressed_size == 0xFFFFFFFFu ||
        local == 0xFFFFFFFFu) {
        message_sink_say(sink, msg_xlsx_zip64);
        return st_format;
    }
    if (archive->length < local_header_size || local > archive->length - local_header_size ||
        read32(bytes + local) != sig_local_header) {
        message_sink_say(sink, msg_xlsx_bad_entry, name);
        return st_format;
    }
    uint64_t data = uint64_t{local} + local_header_size + read16(bytes + local + 26) + read16(bytes + local + 28);
    if (data > archive->length || archive->length - data < entry->compressed_size) {
        message_sink_say(sink, msg_xlsx_entry_past_end, name);
        return st_format;
    }
    entry->data_offset = data;
    *found = true;
    return st_ok;
}

Status zip_unpack_entry(const ZipArchive *archive, const ZipEntry *entry, const char *name, ZipChunkFn chunk,
                        void *user, MessageSink *sink) {
    if (entry->flags & 1) {
        message_sink_say(sink, msg_xlsx_password);
        return st_format;
    }
    if (entry->method != 0 && entry->method != 8) {
        message_sink_say(sink, msg_xlsx_compression, name);
        return st_format;
    }
    Unpack u = {chunk, user, 0, 0, false};
    const uint8_t *data = archive->bytes + entry->data_offset;
    bool stopped = false;
    bool damaged = false;
    if (entry->method == 0) {
        for (uint64_t at = 0; at < entry->compressed_size; at += zip_stored_chunk) {
            uint64_t n = entry->compressed_size - at;
            if (n > zip_stored_chunk) n = zip_stored_chunk;
            if (unpack_piece(&u, data + at, static_cast<size_t>(n)) != 0) {
                stopped = true;
                break;
            }
        }
    } else {
        InflateState state;
        if (inflate_init(&state, data, entry->compressed_size, unpack_piece, &u) != st_ok) {
            damaged = true;
        } else {
            inflate_part(&state);
            stopped = state.error == inflate_stopped;
            damaged = state.error == inflate_bad_data;
            inflate_release(&state);
        }
    }
    if (u.over_limit) {
        message_sink_say(sink, msg_xlsx_part_too_large, name, static_cast<int>(zip_part_limit >> 20));
        return st_format;
    }
    if (stopped || (sink && sink->set)) {
        // The consumer stopped the part; its message stands.
        message_sink_say(sink, msg_xlsx_will_not_unpack, name);
        return st_format;
    }
    if (damaged) {
        message_sink_say(sink, msg_xlsx_will_not_unpack, name);
        return st_format;
    }
    if (u.total != entry->uncompressed_size || u.crc != entry->crc32) {
        message_sink_say(sink, msg_xlsx_checksum, name);
        return st_format;
    }
    return st_ok;
}

Status zip_read_part(const ZipArchive *archive, const char *name, const XmlHandlers *handlers, void *user,
                     MessageSink *sink, bool required) {
    ZipEntry entry;
    bool found = false;
    if (zip_find_entry(archive, name, &entry, &found, sink) != st_ok) return st_format;
    if (!found) {
        if (!required) return st_ok;
        message_sink_say(sink, msg_xlsx_part_missing, name);
        return st_format;
    }
    XmlReader reader;
    xml_reader_init(&reader, handlers, user, sink);
    Status result = zip_unpack_entry(archive, &entry, name, feed_xml, &reader, sink);
    if (result == st_ok) result = xml_tokenize(&reader, true);
    if (result == st_ok && !xml_rest_is_blank(&reader)) {
        message_sink_say(sink, msg_xlsx_xml_ends_early);
        result = st_format;
    }
    xml_reader_free(&reader);
    return result;
}
