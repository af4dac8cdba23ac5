// Test helpers for the raster encoders: parsers that turn TSPL, Brother QL
// and DYMO jobs back into label bitmaps (undoing inversion, mirroring, line
// trimming and run-length coding), the labels of a table rendered by the row
// renderer for comparison, and zbarimg reading a label bitmap.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli_run.h"
#include "printer/job_options.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "render/template.h"
#include "scratch_files.h"
#include "sheet/table.h"
#include "support/platform.h"

// One decoded label picture, rows top to bottom, leftmost dot in the MSB,
// 1 = ink, spare bits of each row 0.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    std::vector<uint8_t> bits;
    bool operator==(const Picture &o) const {
        return width == o.width && height == o.height && stride == o.stride && bits == o.bits;
    }
};

inline Picture picture_of(const Bitmap &bm) {
    Picture p;
    p.width = bm.width;
    p.height = bm.height;
    p.stride = bm.stride;
    p.bits.assign(bm.bits, bm.bits + static_cast<size_t>(bm.stride) * bm.height);
    const int spare = bm.stride * 8 - bm.width;
    for (int32_t y = 0; y < bm.height && spare; ++y) p.bits[(y + 1) * bm.stride - 1] &= static_cast<uint8_t>(0xFF << spare);
    return p;
}

// Renders every row of rows with the row renderer; each entry repeated by
// its copies: what a job of those rows must show.
inline std::vector<Picture> rendered(const Template &t, const Table *table, const std::vector<int> &rows,
                                     const std::vector<int> &copies = {}) {
    std::vector<Picture> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        Bitmap bm;
        if (lbl_render_row(&t, table, rows[i], &bm) != st_ok) {
            ADD_FAILURE() << "row " << rows[i] << " does not render";
            continue;
        }
        const Picture p = picture_of(bm);
        lbl_bitmap_free(&bm);
        for (int c = 0; c < (copies.empty() ? 1 : copies[i]); ++c) out.push_back(p);
    }
    return out;
}

inline std::string job_string(const ByteBuffer &b) {
    return b.length ? std::string(reinterpret_cast<const char *>(b.data), b.length) : std::string();
}

// What zbarimg reads from the picture (each symbol's data on its own line,
// "" for none), drawn 2 pixels per dot with a white border.
inline std::string zbar_read(const Picture &p, const std::string &name, bool typed = false) {
    const int scale = 2, border = 20;
    const int w = p.width * scale + 2 * border, h = p.height * scale + 2 * border;
    const std::string path = scratch_name("zbar_", name + ".pgm");
    FILE *f = lbl_fopen(path.c_str(), "wb");
    if (!f) return "";
    std::fprintf(f, "P5\n%d %d\n255\n", w, h);
    std::vector<unsigned char> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = (x - border) / scale, dy = (y - border) / scale;
            const bool ink = x >= border && y >= border && dx < p.width && dy < p.height &&
                             ((p.bits[static_cast<size_t>(dy) * p.stride + dx / 8] >> (7 - dx % 8)) & 1);
            row[x] = ink ? 0 : 255;
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
    const RunResult r = typed ? run_program("/usr/bin/zbarimg", {"-q", "-Supca.enable", path})
                              : run_program("/usr/bin/zbarimg", {"--raw", "-q", "-Supca.enable", path});
    std::remove(path.c_str());
    std::string out = r.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A cursor over job bytes; every read past the end fails the parse.
struct Reader {
    const std::string &s;
    size_t pos = 0;
    bool ok = true;
    explicit Reader(const std::string &bytes) : s(bytes) {}
    bool at_end() const { return pos >= s.size(); }
    int u8() {
        if (pos >= s.size()) {
            ok = false;
            return -1;
        }
        return static_cast<uint8_t>(s[pos++]);
    }
    bool expect(const std::string &text) {
        if (s.compare(pos, text.size(), text) != 0) return ok = false;
        pos += text.size();
        return true;
    }
    std::string line() {
        const size_t e = s.find('\n', pos);
        if (e == std::string::npos) {
            ok = false;
            return "";
        }
        std::string l = s.substr(pos, e - pos);
        pos = e + 1;
        return l;
    }
};

// TSPL: SIZE, GAP, DIRECTION, REFERENCE, CLS, BITMAP (inverted rows), CRLF,
// PRINT n,1 per block. Each picture is repeated by its PRINT count; the
// width is taken from the first block's SIZE via width_dots.
inline bool parse_tspl(const std::string &job, int32_t width_dots, std::vector<Picture> *out,
                       std::string *setup = nullptr) {
    Reader r(job);
    while (!r.at_end()) {
        std::string head;
        for (int i = 0; i < 5; ++i) head += r.line() + "\n";
        if (setup) *setup = head;
        int stride = 0, height = 0, used = 0;
        if (std::sscanf(r.s.c_str() + r.pos, "BITMAP 0,0,%d,%d,0,%n", &stride, &height, &used) != 2 || used == 0)
            return false;
        r.pos += static_cast<size_t>(used);
        Picture p;
        p.width = width_dots;
        p.height = height;
        p.stride = stride;
        if (stride != (width_dots + 7) / 8 || r.pos + static_cast<size_t>(stride) * height > job.size()) return false;
        const int spare = stride * 8 - width_dots;
        for (int y = 0; y < height; ++y) {
            for (int i = 0; i < stride; ++i) {
                uint8_t b = static_cast<uint8_t>(~static_cast<uint8_t>(job[r.pos++]));
                if (i == stride - 1) {
                    // Dots past the edge must be sent white (1).
                    if (spare && (b & ((1u << spare) - 1u))) return false;
                }
                p.bits.push_back(b);
            }
        }
        int n = 0;
        if (!r.expect("\r\n")) return false;
        const std::string print = r.line();
        if (std::sscanf(print.c_str(), "PRINT %d,1", &n) != 1 || print != "PRINT " + std::to_string(n) + ",1")
            return false;
        for (int c = 0; c < n; ++c) out->push_back(p);
    }
    return r.ok;
}

// Brother QL: header, then pages of print information and raster lines of
// line_bytes, mirrored; the picture is width dots wide.
struct BrotherPage {
    Picture picture;
    uint8_t info[10];
};
inline bool parse_brother(const std::string &job, int32_t width, int line_bytes, std::vector<BrotherPage> *out) {
    Reader r(job);
    if (!r.expect(std::string("\x1b\x40\x1b\x69\x61\x01\x1b\x69\x61\x01", 10))) return false;
    bool any = false;
    while (!r.at_end()) {
        if (any) {
            if (r.u8() == 0x1A && r.at_end()) return true;
            --r.pos;
            if (r.u8() != 0x0C) return false;
        }
        BrotherPage page{};
        if (!r.expect(std::string("\x1b\x69\x53\x1b\x69\x7a", 6))) return false;
        for (uint8_t &b : page.info) b = static_cast<uint8_t>(r.u8());
        if (!r.expect(std::string("\x1b\x69\x4d\x40\x1b\x69\x41\x01\x1b\x69\x4b\x08\x1b\x69\x64", 15))) return false;
        r.u8();
        r.u8();
        const int lines = page.info[4] | page.info[5] << 8 | page.info[6] << 16 | page.info[7] << 24;
        Picture &p = page.picture;
        p.width = width;
        p.height = lines;
        p.stride = (width + 7) / 8;
        p.bits.assign(static_cast<size_t>(p.stride) * lines, 0);
        for (int y = 0; y < lines; ++y) {
            if (r.u8() != 0x67 || r.u8() != 0x00 || r.u8() != line_bytes) return false;
            for (int v = 0; v < line_bytes * 8; v += 8) {
                const int b = r.u8();
                for (int k = 0; k < 8; ++k) {
                    if (!((b >> (7 - k)) & 1)) continue;
                    const int x = width - 1 - (v + k);
                    if (x < 0) return false;  // ink beyond the picture
                    p.bits[static_cast<size_t>(y) * p.stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
        }
        if (!r.ok) return false;
        out->push_back(page);
        any = true;
    }
    return !any;  // pages must end with 0x1A
}

// DYMO: 156 ESC, ESC Q 0 0, ESC B 0, ESC h, ESC e; labels of ESC L, skips,
// dot tabs, line widths and raw or run-length lines; ESC G between labels,
// ESC E at the end. Each picture is stride bytes wide and height rows high
// (trailing blank rows are not sent). lengths gets each label's ESC L value.
inline bool parse_dymo(const std::string &job, int32_t width, int32_t height, std::vector<Picture> *out,
                       std::vector<int> *lengths = nullptr) {
    Reader r(job);
    if (!r.expect(std::string(156, '\x1b') + std::string("\x1b\x51\x00\x00\x1b\x42\x00\x1b\x68\x1b\x65", 11)))
        return false;
    const int32_t stride = (width + 7) / 8;
    bool any = false;
    while (!r.at_end()) {
        if (r.u8() != 0x1B) return false;
        const int cmd = r.u8();
        if (cmd == 0x45) return any && r.at_end();
        if (any && cmd != 0x47) return false;
        if (any && (r.u8() != 0x1B || r.u8() != 0x4C)) return false;
        if (!any && cmd != 0x4C) return false;
        const int length = r.u8() << 8 | r.u8();
        if (lengths) lengths->push_back(length);
        Picture p;
        p.width = width;
        p.height = height;
        p.stride = stride;
        p.bits.assign(static_cast<size_t>(stride) * height, 0);
        int y = 0, lead = -1, span = -1;
        while (r.ok && !r.at_end()) {
            const int c = r.u8();
            if (c == 0x1B) {
                const int k = r.u8();
                if (k == 0x66) {
                    if (r.u8() != 1) return false;
                    y += r.u8();
                } else if (k == 0x42) {
                    lead = r.u8();
                } else if (k == 0x44) {
                    span = r.u8();
                } else {
                    r.pos -= 2;  // ESC G or ESC E: the label ends here
                    break;
                }
            } else if (c == 0x16 || c == 0x17) {
                if (lead < 0 || span < 1 || y >= height || lead + span > stride) return false;
                std::vector<uint8_t> line;
                if (c == 0x16) {
                    for (int i = 0; i < span; ++i) line.push_back(static_cast<uint8_t>(r.u8()));
                } else {
                    // Runs until span * 8 bits are filled; it must be shorter.
                    int bits = 0, bytes = 0;
                    line.assign(static_cast<size_t>(span), 0);
                    while (bits < span * 8) {
                        const int run = r.u8();
                        if (run < 0) return false;
                        ++bytes;
                        for (int i = 0; i <= (run & 0x7F); ++i, ++bits) {
                            if (bits >= span * 8) return false;
                            if (run & 0x80) line[bits / 8] |= static_cast<uint8_t>(0x80 >> (bits % 8));
                        }
                    }
                    if (bytes >= span) return false;
                }
                for (int i = 0; i < span; ++i) p.bits[static_cast<size_t>(y) * stride + lead + i] = line[i];
                ++y;
                lead = -1;  // every line names its dot tab
            } else {
                return false;
            }
        }
        out->push_back(p);
        any = true;
    }
    return false;  // no ESC E
}
