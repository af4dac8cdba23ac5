// The ZIP container reader on archives written by Python's zipfile and on
// archives built here byte by byte to show each damage the reader refuses.
#include "sheet/zip.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "deflate_writer.h"
#include "support/messages.h"

namespace {

using deflate_testing::BitWriter;
using deflate_testing::Bytes;
using deflate_testing::deflate_raw;

Bytes to_bytes(const std::string &s) { return Bytes(s.begin(), s.end()); }

// Low byte first, as zip stores its numbers, and bits above 16 are dropped. A signature like
// 0x06054B50 therefore comes out as P, K, 5, 6.
void put16(Bytes &b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes &b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// One entry of a hand-built archive. Fields left at their defaults are
// computed from the data; the others override what the directory says.
struct Entry {
    // The default of -1 means "work it out". The overrides are 64 bits wide so that 0xFFFFFFFF,
    // which the tests need as a real value, stays distinct from it.
    std::string name;
    Bytes data;
    uint16_t method = 8;
    uint16_t flags = 0;
    bool raw = false;  // data is already the packed form
    int64_t crc = -1, compressed = -1, uncompressed = -1, local_offset = -1;
    uint32_t local_signature = 0x04034B50;
};

// The same scheme for the record at the end of the archive. comment_length is separate from
// comment so that the stored length can disagree with the bytes that follow.
struct Layout {
    std::string comment;
    int64_t count = -1, directory_size = -1, directory_offset = -1;
    int64_t comment_length = -1;
};

Bytes build_zip(const std::vector<Entry> &entries, const Layout &layout = {}) {
    // Local headers with their data go to out while the directory grows beside it. The directory
    // is appended after the last entry, so every offset is known by the time it is written.
    Bytes out, directory;
    for (const Entry &e : entries) {
        // Only method 8 without raw is packed here. An entry with any other method keeps its bytes
        // as given, so methods 12 and 14 are merely claimed in the headers.
        Bytes packed = e.raw || e.method != 8 ? e.data : deflate_raw(e.data);
        // Computed over data as it stands. For a raw entry those are the packed bytes, so a test
        // that needs a correct checksum there has to supply it.
        uint32_t crc = e.crc >= 0 ? static_cast<uint32_t>(e.crc)
                                  : static_cast<uint32_t>(crc32(0, e.data.data(), static_cast<uInt>(e.data.size())));
        // Taken before the local header is written, because the directory must point at the
        // signature.
        uint32_t local = static_cast<uint32_t>(out.size());
        put32(out, e.local_signature);
        put16(out, 20);
        put16(out, e.flags);
        put16(out, e.method);
        put32(out, 0);  // time and date
        // The local sizes and CRC are left zero: only the directory counts.
        put32(out, 0);
        put32(out, 0);
        put32(out, 0);
        put16(out, static_cast<uint32_t>(e.name.size()));
        // The local header has four extra bytes while the directory entry below says zero. A
        // reader that used the directory's lengths to find the data would start four bytes too
        // early.
        put16(out, 4);
        out.insert(out.end(), e.name.begin(), e.name.end());
        put32(out, 0xCAFE0000);  // an extra field
        out.insert(out.end(), packed.begin(), packed.end());

        // The fixed part of a directory header is 46 bytes, with the name after it. The tests that
        // cut the directory short count on that size.
        put32(directory, 0x02014B50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, e.flags);
        put16(directory, e.method);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, e.compressed >= 0 ? static_cast<uint32_t>(e.compressed) : static_cast<uint32_t>(packed.size()));
        put32(directory,
              e.uncompressed >= 0 ? static_cast<uint32_t>(e.uncompressed) : static_cast<uint32_t>(e.data.size()));
        put16(directory, static_cast<uint32_t>(e.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, e.local_offset >= 0 ? static_cast<uint32_t>(e.local_offset) : local);
        directory.insert(directory.end(), e.name.begin(), e.name.end());
    }
    uint32_t offset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    // The end record takes 22 bytes without its comment, which makes 22 the smallest possible
    // archive.
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    uint32_t count = layout.count >= 0 ? static_cast<uint32_t>(layout.count) : static_cast<uint32_t>(entries.size());
    // Written twice: the entries on this disk and the entries in total, which are equal in a
    // single-file archive.
    put16(out, count);
    put16(out, count);
    put32(out, layout.directory_size >= 0 ? static_cast<uint32_t>(layout.directory_size)
                                          : static_cast<uint32_t>(directory.size()));
    put32(out, layout.directory_offset >= 0 ? static_cast<uint32_t>(layout.directory_offset) : offset);
    put16(out, layout.comment_length >= 0 ? static_cast<uint32_t>(layout.comment_length)
                                          : static_cast<uint32_t>(layout.comment.size()));
    out.insert(out.end(), layout.comment.begin(), layout.comment.end());
    return out;
}

// XML events written out as a compact trace.
struct Trace {
    std::string events;
    bool keep = true;         // false: only count the text bytes
    uint64_t text_bytes = 0;
    MessageSink *sink = nullptr;
    const char *fail_on = nullptr;  // element name whose start fails
};

// Refuses before adding the element, so the trace ends just ahead of the element that failed.
int trace_start(void *user, const char *name, const XmlAttribute *attrs, int count) {
    Trace *t = static_cast<Trace *>(user);
    if (t->fail_on && std::strcmp(name, t->fail_on) == 0) {
        message_sink_set(t->sink, "handler refused %s", name);
        return 1;
    }
    t->events += "<" + std::string(name);
    for (int i = 0; i < count; i++) t->events += " " + std::string(attrs[i].name) + "=" + attrs[i].value;
    t->events += ">";
    return 0;
}
int trace_end(void *user, const char *name) {
    static_cast<Trace *>(user)->events += "</" + std::string(name) + ">";
    return 0;
}
int trace_text(void *user, char *bytes, size_t length) {
    Trace *t = static_cast<Trace *>(user);
    // Counted whether or not the text is kept, so a huge part can be measured without storing it.
    // With keep off, tags are still recorded.
    t->text_bytes += length;
    if (t->keep) t->events += std::string(bytes, length);
    return 0;
}
const XmlHandlers trace_handlers = {trace_start, trace_end, trace_text};

struct Read {
    Status result;
    std::string message;
    std::string events;
    uint64_t text_bytes;
};

// Opens the archive and reads one part through the XML tokenizer, gathering the outcome in one
// value. Whichever step refuses, opening, lookup, unpacking or parsing, its status and message end
// up in the same two fields.
Read read_part(const Bytes &zip, const char *name, bool required = true, const char *fail_on = nullptr,
               bool keep = true) {
    char message[256];
    MessageSink sink;
    message_sink_init(&sink, message, sizeof message);
    Trace trace;
    trace.sink = &sink;
    trace.fail_on = fail_on;
    trace.keep = keep;
    ZipArchive archive;
    Read r;
    r.result = zip_open(&archive, zip.data(), zip.size(), &sink);
    // Skipped when opening failed, since the archive is then not usable and the sink already has
    // its message.
    if (r.result == st_ok) r.result = zip_read_part(&archive, name, &trace_handlers, &trace, &sink, required);
    r.message = message;
    r.events = trace.events;
    r.text_bytes = trace.text_bytes;
    // Checked on every read: a failure must leave a message and a success must not.
    EXPECT_EQ(r.result != st_ok, sink.set);
    return r;
}

std::string text(MessageId id) { return lbl_text(id); }
// Builds the expected sentence from the same message table that the reader uses, so a change of
// wording there needs no change in these tests.
std::string text(MessageId id, const char *arg) {
    char buf[512];
    std::snprintf(buf, sizeof buf, lbl_text(id), arg);
    return buf;
}

const std::string sheet_xml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<x:worksheet xmlns:x=\"main\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c>"
    "</x:row></x:sheetData></x:worksheet>\n";
// The declaration disappears, and the line breaks after it and at the end stay as text. Prefixes
// go, so the attribute xmlns:x is traced as x=main.
const std::string sheet_trace = "\n<worksheet x=main><sheetData><row r=1><c r=A1 t=s><v>0</v></c></row></sheetData></worksheet>\n";

// ---- archives written by Python's zipfile ----

Bytes python_zip(const std::string &script_body) {
    // The process id keeps test processes that run at the same time apart. Calls within one
    // process use the same directory in turn, as each removes it at the end.
    auto dir = std::filesystem::temp_directory_path() / ("zip_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto script = dir / "make.py";
    auto archive = dir / "out.zip";
    {
        // The inner block closes the stream before Python starts. Without it the script could
        // still sit unwritten in the buffer.
        std::ofstream s(script);
        s << "import sys, zipfile, io\n"
          << "SHEET = " << "'''" << sheet_xml << "'''\n"
          << script_body;
    }
    std::string cmd = "/usr/bin/python3 " + script.string() + " " + archive.string();
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(archive, std::ios::binary);
    // The extra parentheses around the first argument are needed, or the line would declare a
    // function.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The archive is in memory by now, so the directory can go.
    std::filesystem::remove_all(dir);
    return bytes;
}

TEST(Zip, ReadsArchivesWrittenByPythonZipfile) {
    // Deflated and stored entries, an archive comment, and an archive written
    // to a stream that cannot seek (sizes in data descriptors after the data).
    Bytes seekable = python_zip(
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('[Content_Types].xml', '<Types/>', zipfile.ZIP_STORED)\n"
        "    z.writestr('xl/worksheets/sheet1.xml', SHEET, zipfile.ZIP_DEFLATED)\n"
        "    z.writestr('xl/stored.xml', SHEET * 3000, zipfile.ZIP_STORED)\n"
        "    z.comment = b'made by zipfile'\n");
    // Pipe offers write but no seek, so zipfile cannot go back to fill in the local header. It
    // sets flag bit 3 and puts the sizes and CRC after the data, and the reader has to take them
    // from the directory.
    Bytes streamed = python_zip(
        "class Pipe(io.RawIOBase):\n"
        "    def __init__(self, f): self.f = f\n"
        "    def writable(self): return True\n"
        "    def write(self, b): return self.f.write(b)\n"
        "with open(sys.argv[1], 'wb') as f:\n"
        "    with zipfile.ZipFile(Pipe(f), 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "        with z.open('xl/worksheets/sheet1.xml', 'w') as e: e.write(SHEET.encode())\n"
        "        with z.open('xl/stored.xml', 'w') as e: e.write((SHEET * 3000).encode())\n");
    std::string many;
    // The large part is the sheet 3000 times over, declarations and root elements included, and
    // all of it must come through in order. Having more than one root is no error for this reader.
    for (int i = 0; i < 3000; i++) many += sheet_trace;
    for (const Bytes *zip : {&seekable, &streamed}) {
        ASSERT_GT(zip->size(), 100u);
        Read r = read_part(*zip, "xl/worksheets/sheet1.xml");
        EXPECT_EQ(r.result, st_ok) << r.message;
        EXPECT_EQ(r.events, sheet_trace);
        r = read_part(*zip, "xl/stored.xml");
        EXPECT_EQ(r.result, st_ok) << r.message;
        // A plain comparison in EXPECT_TRUE, so a failure does not print both long strings.
        EXPECT_TRUE(r.events == many);
    }
    // The streamed archive really has data descriptors (flag bit 3).
    ZipArchive a;
    ZipEntry e;
    MessageSink sink;
    message_sink_init(&sink, nullptr, 0);
    bool found = false;
    ASSERT_EQ(zip_open(&a, streamed.data(), streamed.size(), &sink), st_ok);
    ASSERT_EQ(zip_find_entry(&a, "xl/stored.xml", &e, &found, &sink), st_ok);
    ASSERT_TRUE(found);
    EXPECT_TRUE(e.flags & 8);
    EXPECT_EQ(e.method, 8);
    // The size is right although the local header was written before it was known.
    EXPECT_EQ(e.uncompressed_size, sheet_xml.size() * 3000);
}

TEST(Zip, Crc32MatchesZlib) {
    Bytes data(100000);
    // The shifted term changes the pattern every 512 bytes, so the data does not simply repeat and
    // a skipped or swapped block would alter the checksum.
    for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
    EXPECT_EQ(zip_crc32(0, nullptr, 0), 0u);
    EXPECT_EQ(zip_crc32(0, data.data(), data.size()), crc32(0, data.data(), static_cast<uInt>(data.size())));
    // The checksum of the first 777 bytes goes in as the starting value for the rest. The unpacker
    // gets its output in pieces, so chaining has to match a single pass.
    uint32_t split = zip_crc32(zip_crc32(0, data.data(), 777), data.data() + 777, data.size() - 777);
    EXPECT_EQ(split, crc32(0, data.data(), static_cast<uInt>(data.size())));
    const char *check = "123456789";
    // 0xCBF43926 is the standard check value for this CRC over the nine digits, which tests the
    // function without relying on zlib.
    EXPECT_EQ(zip_crc32(0, reinterpret_cast<const uint8_t *>(check), 9), 0xCBF43926u);
}

// ---- finding the directory ----

TEST(Zip, DirectorySearch) {
    std::vector<Entry> one = {{"a.xml", to_bytes("<a/>")}};
    // A comment of the largest size is still found.
    Layout longest;
    // 65,535 is the most that the 16-bit comment length can express.
    longest.comment = std::string(65535, 'c');
    EXPECT_EQ(read_part(build_zip(one, longest), "a.xml").events, "<a></a>");

    // A record-like signature in the comment whose comment length runs past
    // the end is skipped; the real record before it wins.
    Layout decoy;
    // The false record has all 22 bytes: signature, 16 zeros and a comment length of 0x7FFF, which
    // is 32,767. Only the four bytes of "tail" follow, so the length cannot be true. A search from
    // the end meets this one first and must go on past it.
    decoy.comment = std::string("xx") + std::string("PK\x05\x06", 4) + std::string(16, '\0') + "\xFF\x7F" + "tail";
    Read r = read_part(build_zip(one, decoy), "a.xml");
    EXPECT_EQ(r.result, st_ok) << r.message;

    // Too short, no record, a record whose comment is longer than the file.
    const struct {
        Bytes zip;
        MessageId id;
    } cases[] = {
        {Bytes(21, 0), msg_xlsx_too_short},
        {Bytes(22, 0), msg_xlsx_no_directory},
        {to_bytes(std::string(5000, 'x')), msg_xlsx_no_directory},
        {[&] {
             Layout l;
             l.comment_length = 10;
             return build_zip(one, l);
         }(),
         msg_xlsx_no_directory},
    };
    for (const auto &c : cases) {
        Read r = read_part(c.zip, "a.xml");
        EXPECT_EQ(r.result, st_format);
        EXPECT_EQ(r.message, text(c.id));
    }
    // A record more than 65,535 bytes of comment from the end is not seen.
    Bytes far = build_zip(one);
    far.insert(far.end(), 65536, 'z');
    EXPECT_EQ(read_part(far, "a.xml").message, text(msg_xlsx_no_directory));
}

TEST(Zip, Zip64AndRangeRefusals) {
    std::vector<Entry> one = {{"a.xml", to_bytes("<a/>")}};
    // Starts from a default layout each time, so every case differs from a valid archive in
    // exactly one field. The parameter is auto because each lambda has a type of its own.
    auto with = [&](auto change) {
        Layout l;
        change(l);
        return build_zip(one, l);
    };
    auto entry = [&](auto change) {
        std::vector<Entry> e = one;
        change(e[0]);
        return build_zip(e);
    };
    // The largest value of a 16-bit or 32-bit field is the mark that the real number is in a zip64
    // record. It must be recognised before the range checks, or 0xFFFFFFFF would be reported as a
    // bad range. A local offset of 5 lies inside the file but not on a signature.
    const struct {
        Bytes zip;
        std::string message;
    } cases[] = {
        {with([](Layout &l) { l.count = 0xFFFF; }), text(msg_xlsx_zip64)},
        {with([](Layout &l) { l.directory_size = 0xFFFFFFFF; }), text(msg_xlsx_zip64)},
        {with([](Layout &l) { l.directory_offset = 0xFFFFFFFF; }), text(msg_xlsx_zip64)},
        {entry([](Entry &e) { e.compressed = 0xFFFFFFFF; }), text(msg_xlsx_zip64)},
        {entry([](Entry &e) { e.uncompressed = 0xFFFFFFFF; }), text(msg_xlsx_zip64)},
        {entry([](Entry &e) { e.local_offset = 0xFFFFFFFF; }), text(msg_xlsx_zip64)},
        {with([](Layout &l) { l.directory_offset = 100000; }), text(msg_xlsx_directory_range)},
        {with([](Layout &l) { l.directory_size = 1000; }), text(msg_xlsx_directory_range)},
        {entry([](Entry &e) { e.local_offset = 5; }), text(msg_xlsx_bad_entry, "a.xml")},
        {entry([](Entry &e) { e.local_signature = 0x04034B51; }), text(msg_xlsx_bad_entry, "a.xml")},
        {entry([](Entry &e) { e.compressed = 5000; }), text(msg_xlsx_entry_past_end, "a.xml")},
    };
    for (const auto &c : cases) {
        Read r = read_part(c.zip, "a.xml");
        EXPECT_EQ(r.result, st_format);
        EXPECT_EQ(r.message, c.message);
    }
    // A directory that ends before its headers do.
    Layout cut;
    // Less than the 46 bytes of one fixed header.
    cut.directory_size = 40;
    EXPECT_EQ(read_part(build_zip(one, cut), "a.xml").message, text(msg_xlsx_bad_directory));
    Layout cut_name;
    // The fixed header fits this time, but only two of the five bytes of "a.xml" do.
    cut_name.directory_size = 46 + 2;
    EXPECT_EQ(read_part(build_zip(one, cut_name), "a.xml").message, text(msg_xlsx_bad_directory));
}

TEST(Zip, EntryLookup) {
    std::vector<Entry> three = {{"a.xml", to_bytes("<a/>")}, {"b.xml", to_bytes("<b/>")}, {"c.xml", to_bytes("<c/>")}};
    // The count says 5 but only 3 headers are there.
    Layout five;
    five.count = 5;
    Bytes zip = build_zip(three, five);
    // The walk stops at the match, so a count that is too high does no harm to a name that is
    // present. It shows only when the walk runs off the end looking for d.xml.
    EXPECT_EQ(read_part(zip, "c.xml").events, "<c></c>");
    Read r = read_part(zip, "d.xml");
    EXPECT_EQ(r.result, st_format);
    EXPECT_EQ(r.message, text(msg_xlsx_bad_directory));
    // The count says 2: the third header is never visited.
    Layout two;
    two.count = 2;
    EXPECT_EQ(read_part(build_zip(three, two), "c.xml").message, text(msg_xlsx_part_missing, "c.xml"));

    // Names are compared byte for byte; the first of two equal names wins.
    zip = build_zip({{"xl/Workbook.xml", to_bytes("<w/>")},
                     {"xl/workbook.xml", to_bytes("<first/>")},
                     {"xl/workbook.xml", to_bytes("<second/>")}});
    // The entry with the capital W comes first and is passed over.
    EXPECT_EQ(read_part(zip, "xl/workbook.xml").events, "<first></first>");
    EXPECT_EQ(read_part(zip, "xl/WORKBOOK.xml").message, text(msg_xlsx_part_missing, "xl/WORKBOOK.xml"));
    // An optional part that is missing reads nothing and is fine.
    r = read_part(zip, "xl/styles.xml", false);
    EXPECT_EQ(r.result, st_ok);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.events, "");
    // An empty directory finds nothing.
    r = read_part(build_zip({}), "xl/workbook.xml");
    EXPECT_EQ(r.message, text(msg_xlsx_part_missing, "xl/workbook.xml"));
}

TEST(Zip, EntryRefusals) {
    Bytes sheet = to_bytes(sheet_xml);
    // Each case begins with a good sheet entry and changes it before the archive is built, so the
    // message can be put down to that one change.
    auto one = [&](auto change) {
        Entry e{"xl/worksheets/sheet1.xml", sheet};
        change(e);
        return build_zip({e});
    };
    const char *name = "xl/worksheets/sheet1.xml";
    const struct {
        Bytes zip;
        std::string message;
    } cases[] = {
        {one([](Entry &e) { e.flags = 1; }), text(msg_xlsx_password)},
        {one([](Entry &e) { e.method = 12; }), text(msg_xlsx_compression, name)},
        {one([](Entry &e) { e.method = 14; }), text(msg_xlsx_compression, name)},
        // Altered stored bytes; a length that differs from the directory's.
        {one([](Entry &e) {
             e.method = 0;
             // Must come before the change below, so that the directory holds the checksum of the
             // unaltered bytes.
             e.crc = crc32(0, e.data.data(), static_cast<uInt>(e.data.size()));
             // Byte 40 is the n of standalone in the XML declaration and becomes an o. The
             // tokenizer has nothing to object to there, so only the checksum can reveal it.
             e.data[40] ^= 1;
         }),
         text(msg_xlsx_checksum, name)},
        {one([](Entry &e) { e.uncompressed = static_cast<int64_t>(e.data.size()) + 1; }), text(msg_xlsx_checksum, name)},
        {one([](Entry &e) {
             e.method = 0;
             // The data is whole and its checksum is right. The length alone is enough for a
             // refusal.
             e.uncompressed = static_cast<int64_t>(e.data.size()) - 1;
         }),
         text(msg_xlsx_checksum, name)},
        {one([](Entry &e) { e.crc = 12345; }), text(msg_xlsx_checksum, name)},
        // Not deflate data at all; deflate data cut short.
        {one([](Entry &e) {
             e.raw = true;
             // The first three bits of 0xFF announce a final block of type 3, which deflate
             // reserves, so unpacking fails at the very start.
             e.data = Bytes(50, 0xFF);
         }),
         text(msg_xlsx_will_not_unpack, name)},
        {one([](Entry &e) {
             // The checksum and size are taken while data still holds the plain XML. After the
             // packing below they could only describe the packed bytes.
             e.crc = crc32(0, e.data.data(), static_cast<uInt>(e.data.size()));
             e.uncompressed = static_cast<int64_t>(e.data.size());
             e.raw = true;
             e.data = deflate_raw(e.data);
             // The archive records the halved length as the packed size, so the stream stops early
             // inside an entry that is itself well placed.
             e.data.resize(e.data.size() / 2);
         }),
         text(msg_xlsx_will_not_unpack, name)},
        // XML that ends inside a tag or a short comment.
        {one([](Entry &e) { e.data = to_bytes("<a><b x='1'"); }), text(msg_xlsx_xml_ends_early)},
        {one([](Entry &e) { e.data = to_bytes("<a/><!--x-->"); }), text(msg_xlsx_xml_ends_early)},
        {one([](Entry &e) { e.data = to_bytes("<!DOCTYPE a><a/>"); }), text(msg_xlsx_xml_declaration)},
    };
    for (const auto &c : cases) {
        Read r = read_part(c.zip, name);
        EXPECT_EQ(r.result, st_format);
        EXPECT_EQ(r.message, c.message);
    }
    // Blanks after the last element are fine; so is a stored entry.
    Read r = read_part(one([](Entry &e) { e.data = to_bytes("<a/>\r\n\t  \n"); }), name);
    EXPECT_EQ(r.result, st_ok) << r.message;
    r = read_part(one([](Entry &e) { e.method = 0; }), name);
    EXPECT_EQ(r.result, st_ok) << r.message;
    EXPECT_EQ(r.events, sheet_trace);
    // A handler's own sentence is the one that stands.
    r = read_part(one([](Entry &) {}), name, true, "row");
    EXPECT_EQ(r.result, st_format);
    EXPECT_EQ(r.message, "handler refused row");
}

// ---- the 512 MiB limit ----

// XML of `size` bytes: blocks of 16,380 spaces and "<b/>", plus `extra`
// spaces. About 13 KB of fixed-code deflate per MiB.
Bytes bomb_stream(uint64_t size, int extra) {
    BitWriter w;
    // One bit marks the final block and the next two select the fixed codes, so no code tables
    // have to be written.
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixed(' ');
    // One space copied 16,379 times from distance 1 makes 16,380, and the four bytes of the
    // element round the block up to 16,384.
    w.copy(16379, 1);
    for (char c : std::string("<b/>")) w.fixed(static_cast<uint8_t>(c));
    // Repeats the block from 16,384 bytes back, which is inside deflate's 32 KiB window. size has
    // to be a multiple of 16,384, or the last block would be cut inside its blanks or its element.
    w.copy(size - 16384, 16384);
    for (int i = 0; i < extra; i++) w.fixed(' ');
    // 256 is the end-of-block code, not a byte of output.
    w.fixed(256);
    return w.finish();
}

// Receives unpacked bytes directly, with no XML parsing in between, and returns 0 so that
// unpacking goes on.
int count_only(void *user, const uint8_t *, size_t length) {
    *static_cast<uint64_t *>(user) += length;
    return 0;
}

// ru_maxrss is in KiB on Linux and is a high-water mark that never falls. A difference between two
// calls shows only growth beyond the highest use so far.
long peak_rss_kib() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(Zip, PartLimitIsExactly512MiB) {
    const uint64_t limit = 536870912;
    // The first round has exactly 512 MiB and must pass, the second has one byte more and must
    // not.
    for (int extra : {0, 1}) {
        Entry e{"xl/worksheets/sheet1.xml", bomb_stream(limit, extra)};
        e.raw = true;
        e.uncompressed = static_cast<int64_t>(limit + extra);
        uint32_t crc = 0;
        // Only the round that succeeds gets as far as the checksum. The other is refused for its
        // size first, so zero will do there.
        if (extra == 0) {
            Bytes block(16384, ' ');
            std::memcpy(block.data() + 16380, "<b/>", 4);
            // Goes over the same 16,384-byte block 32,768 times, which makes 536,870,912 bytes
            // without ever allocating them.
            for (int i = 0; i < 32768; i++) crc = static_cast<uint32_t>(crc32(crc, block.data(), 16384));
        }
        // Set even when it is zero, because build_zip would otherwise take the checksum of the
        // packed stream.
        e.crc = crc;
        Bytes zip = build_zip({e});
        ZipArchive a;
        ZipEntry entry;
        char message[256];
        MessageSink sink;
        message_sink_init(&sink, message, sizeof message);
        bool found = false;
        ASSERT_EQ(zip_open(&a, zip.data(), zip.size(), &sink), st_ok);
        ASSERT_EQ(zip_find_entry(&a, e.name.c_str(), &entry, &found, &sink), st_ok);
        ASSERT_TRUE(found);
        uint64_t total = 0;
        Status result = zip_unpack_entry(&a, &entry, e.name.c_str(), count_only, &total, &sink);
        if (extra == 0) {
            EXPECT_EQ(result, st_ok) << message;
            EXPECT_EQ(total, limit);
        } else {
            EXPECT_EQ(result, st_format);
            // The full 512 MiB was handed over and the byte beyond it was not, so the limit acts
            // while unpacking and not on the size in the directory.
            EXPECT_EQ(total, limit);
            char want[256];
            std::snprintf(want, sizeof want, lbl_text(msg_xlsx_part_too_large), e.name.c_str(), 512);
            EXPECT_STREQ(message, want);
        }
    }
}

TEST(Zip, DeflateBombIsRefusedWithoutHoldingIt) {
    const uint64_t limit = 536870912;
    long before = peak_rss_kib();
    Entry e{"xl/worksheets/sheet1.xml", bomb_stream(limit, 1)};
    e.raw = true;
    // The directory claims 1000 bytes for a part of more than 512 MiB, so only counting the real
    // output can stop it.
    e.uncompressed = 1000;
    // Shows the disproportion: less than 8 MiB packed.
    EXPECT_LT(e.data.size(), 8u << 20);
    // keep is false, since a trace holding the text would itself use the memory that this test
    // measures.
    Read r = read_part(build_zip({e}), e.name.c_str(), true, nullptr, false);
    EXPECT_EQ(r.result, st_format);
    char want[256];
    std::snprintf(want, sizeof want, lbl_text(msg_xlsx_part_too_large), e.name.c_str(), 512);
    EXPECT_EQ(r.message, want);
    // The XML handlers saw the whole 512 MiB go by...
    EXPECT_EQ(r.text_bytes, 32768u * 16380);
    // Each block leaves "<b></b>" in the trace, seven bytes, so it stays below a quarter of a MiB.
    EXPECT_EQ(r.events.size(), 32768u * 7);
    // ...while the process grew by far less than the part.
    EXPECT_LT(peak_rss_kib() - before, 200 * 1024);
}

}  // namespace
