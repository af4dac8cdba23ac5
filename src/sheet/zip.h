// ZIP container of an .xlsx workbook held whole in memory.
//
// Finds the central directory, looks parts up by name and unpacks one part
// at a time (stored or deflated), streaming its bytes into the XML reader
// instead of materialising the part. One disk, no ZIP64, no encryption,
// methods 0 and 8 only. Every refusal is one sentence set in the
// MessageSink of the workbook read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheet/xml.h"

// A view of the workbook bytes; owns nothing.
struct ZipArchive {
    const uint8_t *bytes;
    uint64_t length;
    uint64_t directory_offset;
    uint64_t directory_size;
    uint32_t entry_count;
};

// One entry as its central directory header describes it.
struct ZipEntry {
    uint16_t flags;             // general-purpose flags; bit 0: encrypted
    uint16_t method;            // 0 stored, 8 deflated
    uint32_t crc32;
    uint32_t compressed_size;
    uint32_t uncompressed_size;
    uint64_t data_offset;       // offset of the entry's data in the workbook bytes
};

constexpr uint64_t zip_part_limit = 536870912;  // unpacked bytes per part (512 MiB)
constexpr size_t zip_stored_chunk = 65536;      // stored parts are fed in pieces of this size

// Builds the CRC-32 table if it does not exist yet (once per process).
void zip_crc32_init();
// Continues a ZIP CRC-32 (reflected 0xEDB88320, pre and post inverted) over
// bytes; start with 0. Builds the table on first use.
uint32_t zip_crc32(uint32_t crc, const uint8_t *bytes, size_t length);

// Finds the end-of-central-directory record and checks it. st_ok with
// archive filled, or st_format with a message set.
Status zip_open(ZipArchive *archive, const uint8_t *bytes, size_t length, MessageSink *sink);

// st_ok with *found true and entry filled when a part has exactly this name,
// st_ok with *found false when none has, st_format with a message set when
// the directory or the entry is damaged.
Status zip_find_entry(const ZipArchive *archive, const char *name, ZipEntry *entry, bool *found,
                      MessageSink *sink);

// Receives the unpacked bytes of a part in order, in pieces of at most
// 65,536 bytes. Returns 0 to go on; non-zero stops the part, after the
// callback has set a message in the sink.
using ZipChunkFn = int (*)(void *user, const uint8_t *bytes, size_t length);

// Unpacks the entry named name (used in messages) into chunk, checking the
// flags, the method, the 512 MiB limit, the length and the CRC. st_ok, or
// st_format with a message set.
Status zip_unpack_entry(const ZipArchive *archive, const ZipEntry *entry, const char *name,
                        ZipChunkFn chunk, void *user, MessageSink *sink);

// Unpacks the named part into the XML reader with these handlers and user
// data. st_ok on success, or when an optional part is missing; st_format
// with a message set on any failure (a required part that is missing
// included).
Status zip_read_part(const ZipArchive *archive, const char *name, const XmlHandlers *handlers, void *user,
                     MessageSink *sink, bool required);
