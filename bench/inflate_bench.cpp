// Inflate throughput on the sheet XML of the 100,000-row benchmark workbook:
// our decoder against zlib's inflate on the same raw deflate stream, both
// streaming into a 64 KiB buffer that is not kept.
//
// The workbook is read from TAGMINT_BENCH_WORKBOOK, or written to
// /tmp/tagmint_bench_100k.xlsx by bench/make_workbook.py when missing.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sheet/inflate.h"
#include "sheet/zip.h"

namespace {

struct Part {
    std::vector<uint8_t> workbook;
    ZipArchive archive;
    ZipEntry entry;
    bool ok = false;
};

const Part &sheet_part() {
    static Part part = [] {
        Part p;
        const char *env = std::getenv("TAGMINT_BENCH_WORKBOOK");
        std::string path = env && *env ? env : "/tmp/tagmint_bench_100k.xlsx";
        if (!std::filesystem::exists(path)) {
            std::string script = (std::filesystem::path(__FILE__).parent_path() / "make_workbook.py").string();
            std::string cmd = "/usr/bin/python3 " + script + " " + path;
            if (std::system(cmd.c_str()) != 0) return p;
        }
        std::ifstream in(path, std::ios::binary);
        p.workbook.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        MessageSink sink;
        message_sink_init(&sink, nullptr, 0);
        bool found = false;
        p.ok = zip_open(&p.archive, p.workbook.data(), p.workbook.size(), &sink) == st_ok &&
               zip_find_entry(&p.archive, "xl/worksheets/sheet1.xml", &p.entry, &found, &sink) == st_ok && found &&
               p.entry.method == 8;
        return p;
    }();
    return part;
}

int count_piece(void *user, const uint8_t *bytes, size_t length) {
    benchmark::DoNotOptimize(bytes[length - 1]);
    *static_cast<uint64_t *>(user) += length;
    return 0;
}

void BM_TagmintInflate(benchmark::State &state) {
    const Part &p = sheet_part();
    if (!p.ok) {
        state.SkipWithError("benchmark workbook not available");
        return;
    }
    const uint8_t *data = p.workbook.data() + p.entry.data_offset;
    for (auto _ : state) {
        uint64_t total = 0;
        InflateState s;
        inflate_init(&s, data, p.entry.compressed_size, count_piece, &total);
        inflate_part(&s);
        if (s.error != 0 || total != p.entry.uncompressed_size) state.SkipWithError("inflate failed");
        inflate_release(&s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * p.entry.uncompressed_size);
}
BENCHMARK(BM_TagmintInflate)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State &state) {
    const Part &p = sheet_part();
    if (!p.ok) {
        state.SkipWithError("benchmark workbook not available");
        return;
    }
    std::vector<uint8_t> out(65536);
    for (auto _ : state) {
        z_stream z;
        std::memset(&z, 0, sizeof z);
        inflateInit2(&z, -15);
        z.next_in = const_cast<uint8_t *>(p.workbook.data() + p.entry.data_offset);
        z.avail_in = p.entry.compressed_size;
        uint64_t total = 0;
        int r;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            r = inflate(&z, Z_NO_FLUSH);
            size_t n = out.size() - z.avail_out;
            if (n) count_piece(&total, out.data(), n);
        } while (r == Z_OK);
        if (r != Z_STREAM_END || total != p.entry.uncompressed_size) state.SkipWithError("zlib failed");
        inflateEnd(&z);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * p.entry.uncompressed_size);
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

// The whole unpacking step of the ZIP reader: inflate, 512 MiB count and
// CRC-32, into a consumer that only counts.
void BM_TagmintUnpackEntry(benchmark::State &state) {
    const Part &p = sheet_part();
    if (!p.ok) {
        state.SkipWithError("benchmark workbook not available");
        return;
    }
    for (auto _ : state) {
        uint64_t total = 0;
        MessageSink sink;
        message_sink_init(&sink, nullptr, 0);
        if (zip_unpack_entry(&p.archive, &p.entry, "sheet", count_piece, &total, &sink) != st_ok)
            state.SkipWithError("unpack failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * p.entry.uncompressed_size);
}
BENCHMARK(BM_TagmintUnpackEntry)->Unit(benchmark::kMillisecond);

// zlib's inflate and crc32 together, for the same step.
void BM_ZlibInflateCrc(benchmark::State &state) {
    const Part &p = sheet_part();
    if (!p.ok) {
        state.SkipWithError("benchmark workbook not available");
        return;
    }
    std::vector<uint8_t> out(65536);
    for (auto _ : state) {
        z_stream z;
        std::memset(&z, 0, sizeof z);
        inflateInit2(&z, -15);
        z.next_in = const_cast<uint8_t *>(p.workbook.data() + p.entry.data_offset);
        z.avail_in = p.entry.compressed_size;
        uLong crc = 0;
        int r;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            r = inflate(&z, Z_NO_FLUSH);
            crc = crc32(crc, out.data(), static_cast<uInt>(out.size() - z.avail_out));
        } while (r == Z_OK);
        if (r != Z_STREAM_END || crc != p.entry.crc32) state.SkipWithError("zlib failed");
        inflateEnd(&z);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * p.entry.uncompressed_size);
}
BENCHMARK(BM_ZlibInflateCrc)->Unit(benchmark::kMillisecond);

}  // namespace
