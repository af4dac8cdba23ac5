// Test helpers that measure a rendered label: the ink of a bitmap, the ink
// of one template object drawn alone (so ink beyond the label's edges
// shows), bounding boxes, the quiet zones each symbology keeps, and zbarimg
// run once over many label images.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "cli_run.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "render/template.h"

// A one-bit image of w x h dots, 1 = ink.
struct Ink {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> dots;
    bool at(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h && dots[size_t(y) * w + x]; }
    int64_t count() const { return std::count(dots.begin(), dots.end(), 1); }
};

inline Ink ink_of(const Bitmap &bm) {
    Ink k;
    k.w = bm.width;
    k.h = bm.height;
    k.dots.resize(size_t(k.w) * k.h);
    for (int32_t y = 0; y < k.h; ++y)
        for (int32_t x = 0; x < k.w; ++x) k.dots[size_t(y) * k.w + x] = lbl_bitmap_get(&bm, x, y) ? 1 : 0;
    return k;
}

// Object i drawn alone on a label 20 mm wider and taller than t's, so that
// ink beyond the real label's right and bottom edges shows. Every layout
// object has a box width of its own, so the wider label moves nothing.
inline bool render_alone(const Template &t, int i, const Table *table, int32_t row, Ink *out, bool bars_only = false) {
    Template solo = t;
    solo.width_mm += 20.0f;
    solo.height_mm += 20.0f;
    solo.object_count = 1;
    solo.objects[0] = t.objects[i];
    if (bars_only) solo.objects[0].human_readable = 0;
    Bitmap bm;
    if (lbl_render_row(&solo, table, row, &bm) != st_ok) return false;
    *out = ink_of(bm);
    lbl_bitmap_free(&bm);
    return true;
}

struct Box {
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;  // inclusive
    bool empty() const { return x1 < 0; }
};
inline Box box_of(const Ink &k) {
    Box b;
    for (int32_t y = 0; y < k.h; ++y)
        for (int32_t x = 0; x < k.w; ++x)
            if (k.dots[size_t(y) * k.w + x]) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Quiet modules before and after the bars.
inline void quiet_zones(Symbology sym, int *before, int *after) {
    *before = *after = 10;
    if (sym == sym_ean13) *before = 11, *after = 7;
    if (sym == sym_upca) *before = *after = 9;
}

struct ZbarExpect {
    std::string path, value, what;
};

inline void write_pgm(const Bitmap &bm, const std::string &path) {
    // 2 pixels per dot, 20 pixels of white around, as zbar_read draws it.
    const int scale = 2, border = 20;
    const int w = bm.width * scale + 2 * border, h = bm.height * scale + 2 * border;
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fprintf(f, "P5\n%d %d\n255\n", w, h);
    std::vector<unsigned char> line(size_t(w), 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = (x - border) / scale, dy = (y - border) / scale;
            line[size_t(x)] = x >= border && y >= border && dx < bm.width && dy < bm.height &&
                                      lbl_bitmap_get(&bm, dx, dy)
                                  ? 0
                                  : 255;
        }
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
}

// Runs zbarimg once over all the files and returns, per file, the data of
// every symbol it read.
inline std::map<std::string, std::vector<std::string>> zbar_batch(const std::vector<std::string> &files) {
    std::map<std::string, std::vector<std::string>> read;
    for (size_t first = 0; first < files.size(); first += 400) {
        std::vector<std::string> args = {"--xml", "-q", "-Supca.enable"};
        for (size_t i = first; i < files.size() && i < first + 400; ++i) args.push_back(files[i]);
        const RunResult r = run_program("/usr/bin/zbarimg", args);
        std::string source;
        for (size_t pos = 0; pos < r.out.size();) {
            const size_t s = r.out.find("<source href='", pos), d = r.out.find("<data><![CDATA[", pos);
            if (s == std::string::npos && d == std::string::npos) break;
            if (s != std::string::npos && (d == std::string::npos || s < d)) {
                const size_t b = s + 14, e = r.out.find('\'', b);
                source = r.out.substr(b, e - b);
                pos = e;
            } else {
                const size_t b = d + 15, e = r.out.find("]]></data>", b);
                read[source].push_back(r.out.substr(b, e - b));
                pos = e;
            }
        }
    }
    return read;
}

