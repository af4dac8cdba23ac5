// The qr and price-qr layouts: on every size they either fit (every object's
// ink on the label and clear of the others', the code read back by zbarimg
// or dmtxread) or are refused with a sentence; the code column; the longest
// link a 2x1 label takes; and the labels of every printer language read back
// into pictures that decode to the same data: ZPL through the suite's ZPL
// renderer, TSPL with its code commands drawn from zint's module dump (an
// independent encoder standing in for the printer), Brother QL and DYMO
// from their raster lines.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "barcode/barcode.h"
#include "catalog/catalog.h"
#include "job_parse.h"
#include "printer/job.h"
#include "printer/zpl.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "render/template.h"
#include "template_fixture.h"

namespace {

const std::string kShortUrl = "https://shop.example/p/1";
const std::string kReservedUrl = "https://shop.example:8443/p/1;v=2?q=a+b&c=%20d,e!f*g'h(i)j$k@l[m]#frag";
const std::string kUtf8 = "Gr\u00fc\u00dfe aus K\u00f6ln \u2013 \u6771\u4eac";
// 152 bytes in byte mode: the most a version-8 QR code holds at error correction M.
const std::string kLongest = "https://shop.example/" + std::string(131, 'q');
const std::string kTooLong = kLongest + "q";

std::string tmp(const std::string &name) {
    return testing::TempDir() + "qr_layouts_" + std::to_string(getpid()) + "_" + name;
}

// What zbarimg (QR) or dmtxread (DataMatrix) reads from a picture, each
// symbol's data on a line of its own, without the last line feed.
std::string read_code(const Picture &p, Symbology sym, const std::string &name) {
    if (sym == sym_qr) return zbar_read(p, name);
    const int scale = 2, border = 20;
    const int w = p.width * scale + 2 * border, h = p.height * scale + 2 * border;
    const std::string path = tmp(name + ".pgm");
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    std::fprintf(f, "P5\n%d %d\n255\n", w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = (x - border) / scale, dy = (y - border) / scale;
            const bool ink = x >= border && y >= border && dx < p.width && dy < p.height &&
                             (p.bits[static_cast<size_t>(dy) * p.stride + dx / 8] >> (7 - dx % 8) & 1);
            std::fputc(ink ? 0 : 255, f);
        }
    std::fclose(f);
    const RunResult r = run_program("/usr/bin/dmtxread", {"-N1", path});
    std::remove(path.c_str());
    return r.out;
}

// One-bit ink of object i drawn alone, on a label 20 mm larger each way.
struct Ink {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> dots;
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    bool at(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h && dots[size_t(y) * w + x]; }
};
bool ink_alone(const Template &t, int i, const Table *table, int32_t row, Ink *out) {
    Template solo = t;
    solo.width_mm += 20.0f;
    solo.height_mm += 20.0f;
    solo.object_count = 1;
    solo.objects[0] = t.objects[i];
    Bitmap bm;
    if (lbl_render_row(&solo, table, row, &bm) != st_ok) return false;
    out->w = bm.width;
    out->h = bm.height;
    out->dots.assign(size_t(bm.width) * bm.height, 0);
    for (int32_t y = 0; y < bm.height; ++y)
        for (int32_t x = 0; x < bm.width; ++x)
            if (lbl_bitmap_get(&bm, x, y)) {
                out->dots[size_t(y) * bm.width + x] = 1;
                out->x0 = std::min(out->x0, x), out->x1 = std::max(out->x1, x);
                out->y0 = std::min(out->y0, y), out->y1 = std::max(out->y1, y);
            }
    lbl_bitmap_free(&bm);
    return true;
}

bool meet(const Ink &a, const Ink &b) {
    if (a.x1 < 0 || b.x1 < 0) return false;
    for (int32_t y = std::max(a.y0 - 1, 0); y <= a.y1 + 1; ++y)
        for (int32_t x = std::max(a.x0 - 1, 0); x <= a.x1 + 1; ++x)
            if (b.at(x, y) && (a.at(x, y) || a.at(x - 1, y) || a.at(x + 1, y) || a.at(x, y - 1) || a.at(x, y + 1)))
                return true;
    return false;
}

const TemplateObject *code_of(const Template &t) {
    for (int i = 0; i < t.object_count; ++i)
        if (t.objects[i].kind == kind_barcode) return &t.objects[i];
    return nullptr;
}

struct Size {
    std::string name;
    float w, h;
    bool seed;  // one of the five sizes listed first
};

std::vector<Size> sizes() {
    std::vector<Size> out;
    for (int i = 0; i < lbl_sizes_count(); ++i) {
        const LabelSize *s = lbl_size_at(static_cast<uint32_t>(i));
        out.push_back({s->id, s->width_mm, s->height_mm, i < 5});
    }
    // Other shapes, both orientations, from 15 x 15 mm to 104 x 150 mm.
    const float custom[][2] = {{15, 15}, {20, 15}, {25, 25}, {38, 25}, {62, 29}, {29, 62}, {57.15f, 12.7f},
                               {89, 28}, {28, 89}, {62, 100}, {104, 50}, {104, 150}, {150, 104}, {15, 40}};
    for (const auto &c : custom) out.push_back({std::to_string(c[0]) + "x" + std::to_string(c[1]), c[0], c[1], false});
    return out;
}

}  // namespace

// Every size, both layouts, 203 and 300 dpi: refused with a sentence, or
// every row fits and its code reads back, except a value too long for the
// code, which is refused with the sentence that says how much fits.
TEST(QrLayouts, FitOrRefuseOnEverySize) {
    const std::vector<std::vector<std::string>> rows = {
        {"Tea", "4.99", kShortUrl},
        {"Organic whole milk, extra creamy family pack of two litres", "\u20ac 12.999,95", kReservedUrl},
        {"Gr\u00fc\u00dfe aus K\u00f6ln \u2013 Spezialit\u00e4t", "CHF 1'249.00", kUtf8},
        {"Milk", "1.00", std::string(1200, 'w')},
    };
    TestTable tbl({"Name", "Price", "URL"}, rows);
    int fitted = 0, refused = 0, decoded = 0;
    for (const Size &size : sizes()) {
        for (const char *layout : {"qr", "price-qr"}) {
            for (int32_t dpi : {203, 300}) {
                const std::string where = size.name + " " + layout + " " + std::to_string(dpi) + " dpi";
                Template t;
                lbl_template_init(&t, "test", dpi, size.w, size.h);
                ASSERT_EQ(lbl_template_apply(&t, layout, tbl.get()), 0);
                char why[400];
                if (lbl_layout_refusal(&t, layout, why, sizeof why) != st_ok) {
                    ++refused;
                    EXPECT_NE(std::string(why).find(layout), std::string::npos) << where << ": " << why;
                    EXPECT_EQ(std::string(why).find('\n'), std::string::npos);
                    // The five sizes listed first all take both layouts.
                    EXPECT_FALSE(size.seed) << where << " refused: " << why;
                    continue;
                }
                ++fitted;
                const TemplateObject *code = code_of(t);
                ASSERT_NE(code, nullptr);
                EXPECT_EQ(code->column, 2) << "the URL column is the code's";
                EXPECT_EQ(code->symbology, sym_qr);
                const int32_t W = lbl_template_width_dots(&t), H = lbl_template_height_dots(&t);
                for (int32_t row = 0; row < tbl.get()->rows; ++row) {
                    const std::string at = where + " row " + std::to_string(row);
                    Bitmap bm;
                    const Status st = lbl_render_row(&t, tbl.get(), row, &bm);
                    if (st != st_ok) {
                        // A row is refused with its sentence: the value too
                        // long for the code at this module always, a price
                        // too wide for a narrow label's box at times.
                        char sentence[600];
                        lbl_render_explain(&t, tbl.get(), row, st, sentence, sizeof sentence);
                        const bool code = std::string(sentence).find("The QR code symbol for these") == 0;
                        EXPECT_TRUE(code || std::string(sentence).find("does not fit on one line") != std::string::npos)
                            << at << ": " << sentence;
                        // Every label that takes the layouts holds 62 characters.
                        if (code) {
                            EXPECT_GT(std::strlen(tbl.get()->cells[row * 3 + 2]), 62u) << at;
                        }
                        if (row == 3) {
                            EXPECT_TRUE(code) << at << ": " << sentence;
                        }
                        continue;
                    }
                    // A 1200-character code fits a large square at a small
                    // module; zbarimg reads it below like every other.
                    if (row == 3) {
                        EXPECT_GE(std::fmin(code->width_mm, code->height_mm), 30.0f) << at << " a 1200-character QR code fits";
                    }
                    const Picture pic = picture_of(bm);
                    lbl_bitmap_free(&bm);
                    const std::string read = read_code(pic, sym_qr, "sweep");
                    EXPECT_EQ(read, tbl.get()->cells[row * 3 + 2]) << at;
                    decoded += read.size() > 1;
                    std::vector<Ink> alone(size_t(t.object_count));
                    for (int i = 0; i < t.object_count; ++i)
                        ASSERT_TRUE(ink_alone(t, i, tbl.get(), row, &alone[size_t(i)])) << at;
                    for (int i = 0; i < t.object_count; ++i) {
                        const Ink &a = alone[size_t(i)];
                        EXPECT_TRUE(a.x1 < 0 || (a.x1 < W && a.y1 < H)) << at << " object " << i << " leaves the label";
                        for (int j = i + 1; j < t.object_count; ++j)
                            EXPECT_FALSE(meet(a, alone[size_t(j)])) << at << " objects " << i << " and " << j << " meet";
                    }
                }
            }
        }
    }
    EXPECT_GT(fitted, 60);
    EXPECT_GT(refused, 0) << "the smallest labels are refused";
    EXPECT_GT(decoded, 150);
}

// The code is a link column when the file has one, else the barcode column;
// a barcode column the user names wins. Header words choose the symbology
// of a barcode column.
TEST(QrLayouts, CodeColumnAndSymbology) {
    TestTable both({"Name", "Barcode", "Price", "Website"});
    TestTable barcode_only({"Name", "Price", "EAN-8"});
    Template t;
    lbl_template_init(&t, "test", 203, 50.8f, 25.4f);
    ASSERT_EQ(lbl_template_apply(&t, "price-qr", both.get()), 0);
    EXPECT_EQ(code_of(t)->column, 3);
    ASSERT_EQ(lbl_template_apply(&t, "qr", barcode_only.get()), 0);
    EXPECT_EQ(code_of(t)->column, 2);
    EXPECT_EQ(code_of(t)->symbology, sym_qr);

    ColumnMapping map;
    lbl_column_mapping(both.get(), &map);
    EXPECT_EQ(map.link.column, 3);
    map.barcode = ColumnMatch{1, column_chosen};
    ASSERT_EQ(lbl_template_apply_mapping(&t, "qr", &map), 0);
    EXPECT_EQ(code_of(t)->column, 1);

    // In the barcode layouts an EAN-8 header chooses EAN-8.
    lbl_column_mapping(barcode_only.get(), &map);
    EXPECT_EQ(map.barcode.column, 2);
    EXPECT_EQ(map.symbology, sym_ean8);
    EXPECT_EQ(map.link.column, -1);
}

// On a 2 x 1 in label at 203 dpi the qr layouts' code box is 179 dots and its
// module 3 dots (179 / 49): a version-8 symbol (57 modules with its quiet
// zones) is the largest drawn at 3 dots, 152 bytes at error correction M.
// One more byte takes the 2-dot module (0.25 mm, the least), at which the
// box holds 89 modules; a link too long even for that is refused with the
// sentence that says how much fits, and that much prints.
TEST(QrLayouts, LongestQrOnA2x1LabelAt203Dpi) {
    const std::string huge = "https://shop.example/" + std::string(479, 'q');
    TestTable tbl({"Name", "Price", "URL"}, {{"Tea", "4.99", kLongest}, {"Tea", "4.99", kTooLong}, {"Tea", "4.99", huge}});
    for (const char *layout : {"qr", "price-qr"}) {
        Template t;
        lbl_template_init(&t, "2x1", 203, 50.8f, 25.4f);
        ASSERT_EQ(lbl_template_apply(&t, layout, tbl.get()), 0);
        ASSERT_EQ(lbl_mm_dots(code_of(t)->width_mm, 203), 179);
        ASSERT_EQ(lbl_mm_dots(code_of(t)->module_mm, 203), 3);
        for (int32_t row : {0, 1}) {
            Bitmap bm;
            ASSERT_EQ(lbl_render_row(&t, tbl.get(), row, &bm), st_ok) << layout;
            EXPECT_EQ(zbar_read(picture_of(bm), "longest"), row == 0 ? kLongest : kTooLong) << layout;
            // The symbol's finder pattern is 7 modules: 21 dots at 3 dots a
            // module, 14 at 2.
            const int32_t bx = lbl_mm_dots(code_of(t)->x_mm, 203), by = lbl_mm_dots(code_of(t)->y_mm, 203);
            int32_t run = 0, x = -1, y = by;
            for (; y < bm.height && x < 0; ++y)
                for (int32_t cx = bx; cx < bx + 179 && cx < bm.width; ++cx)
                    if (lbl_bitmap_get(&bm, cx, y)) {
                        x = cx;
                        break;
                    }
            for (--y; x >= 0 && x + run < bm.width && lbl_bitmap_get(&bm, x + run, y); ++run) {
            }
            EXPECT_EQ(run, row == 0 ? 21 : 14) << layout;
            lbl_bitmap_free(&bm);
        }
        Bitmap bm;
        const Status st = lbl_render_row(&t, tbl.get(), 2, &bm);
        ASSERT_EQ(st, st_range);
        char why[600];
        lbl_render_explain(&t, tbl.get(), 2, st, why, sizeof why);
        const std::string head = "The QR code symbol for these 500 characters is ";
        ASSERT_EQ(std::string(why).rfind(head, 0), 0u) << why;
        const char *room = std::strstr(why, " mm module, and the label has room for 22.4 mm, enough for ");
        ASSERT_NE(room, nullptr) << why;
        EXPECT_NE(std::strstr(why, "at a 0.25 mm module"), nullptr) << why;
        const int fits = std::atoi(room + std::strlen(" mm module, and the label has room for 22.4 mm, enough for "));
        // That many characters print; one more does not.
        TestTable edge({"Name", "Price", "URL"}, {{"Tea", "4.99", huge.substr(0, size_t(fits))},
                                                  {"Tea", "4.99", huge.substr(0, size_t(fits) + 1)}});
        ASSERT_EQ(lbl_render_row(&t, edge.get(), 0, &bm), st_ok) << layout << " " << fits;
        EXPECT_EQ(zbar_read(picture_of(bm), "fits"), huge.substr(0, size_t(fits))) << layout;
        lbl_bitmap_free(&bm);
        EXPECT_EQ(lbl_render_row(&t, edge.get(), 1, &bm), st_range) << layout << " " << fits;
    }
}

// ---- Every printer language ---------------------------------------------------

namespace {

// zint's module dump (rows of hex digits, each a row of modules, padded to
// whole hex digits) as rows of 0/1.
std::vector<std::string> zint_dump(const std::vector<std::string> &args) {
    std::vector<std::string> all = {"--dump"};
    all.insert(all.end(), args.begin(), args.end());
    const RunResult r = run_program("/usr/bin/zint", all);
    std::vector<std::string> rows;
    std::string bits;
    for (char c : r.out) {
        if (c == '\n') {
            if (!bits.empty()) rows.push_back(bits);
            bits.clear();
            continue;
        }
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        for (int b = 3; b >= 0; --b) bits += (v >> b) & 1 ? '1' : '0';
    }
    return rows;
}

void paint(Picture *p, int32_t x, int32_t y, int32_t w, int32_t h) {
    for (int32_t yy = std::max(y, 0); yy < y + h && yy < p->height; ++yy)
        for (int32_t xx = std::max(x, 0); xx < x + w && xx < p->width; ++xx)
            p->bits[size_t(yy) * p->stride + xx / 8] |= static_cast<uint8_t>(0x80 >> (xx % 8));
}

std::string unquote_tspl(const std::string &quoted) {
    std::string s = quoted.substr(1, quoted.size() - 2), out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 5, "\\[\"]") == 0) out += '"', i += 3;
        else out += s[i];
    }
    return out;
}

// A TSPL job of one label read back: the BITMAP picture, with QRCODE,
// DMATRIX, BARCODE and BAR drawn into it as the printer would (the codes'
// modules from zint's dump). Fails the test on anything it does not know.
Picture read_tspl(const std::string &job, int32_t width, std::vector<std::string> *commands) {
    Picture p;
    const size_t at = job.find("BITMAP 0,0,");
    int stride = 0, height = 0, used = 0;
    EXPECT_EQ(std::sscanf(job.c_str() + at, "BITMAP 0,0,%d,%d,0,%n", &stride, &height, &used), 2);
    p.width = width;
    p.height = height;
    p.stride = stride;
    for (size_t i = 0; i < size_t(stride) * height; ++i)
        p.bits.push_back(static_cast<uint8_t>(~static_cast<uint8_t>(job[at + used + i])));
    const int spare = stride * 8 - width;
    for (int y = 0; y < height && spare; ++y) p.bits[size_t(y + 1) * stride - 1] &= static_cast<uint8_t>(0xFF << spare);
    std::istringstream rest(job.substr(at + used + size_t(stride) * height + 2));
    std::string line;
    while (std::getline(rest, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("PRINT ", 0) == 0) break;
        commands->push_back(line);
        int x = 0, y = 0, cell = 0, n = 0;
        if (std::sscanf(line.c_str(), "QRCODE %d,%d,M,%d,A,0,M2,S7,%n", &x, &y, &cell, &n) == 3 && n > 0) {
            const auto rows = zint_dump({"-b", "58", "--secure=2", "--binary", "-d", unquote_tspl(line.substr(n))});
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t c = 0; c < rows[r].size(); ++c)
                    if (rows[r][c] == '1') paint(&p, x + int(c) * cell, y + int(r) * cell, cell, cell);
            continue;
        }
        int w = 0, h = 0, rr = 0, cc = 0;
        if (std::sscanf(line.c_str(), "DMATRIX %d,%d,%d,%d,x%d,%d,%d,%n", &x, &y, &w, &h, &cell, &rr, &cc, &n) == 7) {
            const auto rows = zint_dump({"-b", "71", "--square", "--binary", "-d", unquote_tspl(line.substr(n))});
            EXPECT_EQ(int(rows.size()), rr);
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t c = 0; c < rows[r].size() && int(c) < cc; ++c)
                    if (rows[r][c] == '1') paint(&p, x + int(c) * cell, y + int(r) * cell, cell, cell);
            continue;
        }
        char type[16] = {};
        int narrow = 0, wide = 0;
        if (std::sscanf(line.c_str(), "BARCODE %d,%d,\"%15[A-Z0-9]\",%d,0,0,%d,%d,%n", &x, &y, type, &h, &narrow, &wide,
                        &n) == 6) {
            const std::string kind = type;
            const std::string zint_type = kind == "EAN8" ? "13" : kind == "UPCE" ? "37" : kind == "ITF14" ? "89" : "";
            EXPECT_NE(zint_type, "") << line;
            const auto rows = zint_dump({"-b", zint_type, "-d", unquote_tspl(line.substr(n))});
            if (!rows.empty())
                for (size_t c = 0; c < rows[0].size(); ++c)
                    if (rows[0][c] == '1') paint(&p, x + int(c) * narrow, y, narrow, h);
            continue;
        }
        if (std::sscanf(line.c_str(), "BAR %d,%d,%d,%d", &x, &y, &w, &h) == 4) {
            paint(&p, x, y, w, h);
            continue;
        }
        ADD_FAILURE() << "unknown TSPL line: " << line;
    }
    return p;
}

// The suite's ZPL renderer reads ^FD bytes as Latin-1 characters and puts
// them into the QR code as UTF-8, so a UTF-8 value comes back encoded twice;
// this undoes that (each character below 256 back to its byte). Text that
// is not such a double encoding is returned as it is.
std::string undo_latin1_reading(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < s.size()) {
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(s[++i]) & 0x3F));
        } else {
            return s;
        }
    }
    return out;
}

// What zbarimg (or dmtxread) reads from each label the ZPL renderer draws
// of a job, one render for the whole job.
std::vector<std::string> read_zpl(const std::string &job, size_t labels, float w_mm, float h_mm, int32_t dpi,
                                  Symbology sym) {
    const std::string dir = std::string(TAGMINT_SOURCE_DIR) + "/tests/zpl";
    struct stat st{};
    EXPECT_EQ(stat((dir + "/node_modules/zpl-renderer-js/package.json").c_str(), &st), 0)
        << "zpl-renderer-js is missing: run tools/setup.sh";
    const std::string prefix = tmp("zpl");
    std::ofstream(prefix + ".zpl", std::ios::binary) << job;
    char wb[32], hb[32];
    std::snprintf(wb, sizeof wb, "%g", static_cast<double>(w_mm));
    std::snprintf(hb, sizeof hb, "%g", static_cast<double>(h_mm));
    const RunResult r =
        run_program("/usr/bin/node", {dir + "/render.mjs", prefix + ".zpl", prefix, wb, hb, dpi == 203 ? "8" : "12"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::to_string(labels) + "\n");
    std::remove((prefix + ".zpl").c_str());
    std::vector<std::string> out;
    for (size_t i = 0; i < labels; ++i) {
        const std::string png = prefix + "-" + std::to_string(i) + ".png";
        RunResult read;
        if (sym == sym_qr)
            read = run_program("/usr/bin/zbarimg", {"--nodbus", "--raw", "-q", "-Sbinary", png});
        else
            read = run_program("/usr/bin/dmtxread", {"-N1", png});
        std::remove(png.c_str());
        std::remove((prefix + "-" + std::to_string(i) + ".pgm").c_str());
        std::string text = read.out;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        out.push_back(sym == sym_qr ? undo_latin1_reading(text) : text);
    }
    return out;
}

}  // namespace

TEST(QrLayouts, EveryPrinterLanguageCarriesTheSameData) {
    struct Printer {
        const char *id;
        Protocol proto;
        int32_t dpi;
        int line_bytes;
    };
    const Printer printers[] = {
        {"zebra-zd230", proto_zpl, 203, 0},       {"zebra-zd421-300", proto_zpl, 300, 0},
        {"tsc-da210", proto_tspl, 203, 0},        {"tsc-da310", proto_tspl, 300, 0},
        {"brother-ql-800", proto_brother_ql, 300, 90}, {"dymo-lw-450", proto_dymo_lw, 300, 84},
    };
    const std::vector<std::string> values = {kShortUrl, kReservedUrl, kUtf8, kLongest};
    std::vector<std::vector<std::string>> rows;
    for (const std::string &v : values) rows.push_back({"Green tea, 20 bags", "3.49", v});
    TestTable tbl({"Name", "Price", "Link"}, rows);
    for (const Printer &pr : printers) {
        for (const char *layout : {"qr", "price-qr"}) {
            for (Symbology sym : {sym_qr, sym_datamatrix}) {
                for (const char *size_id : {"2x1", "1.25x2.25"}) {
                    const LabelSize *size = lbl_size_find(size_id);
                    Template t;
                    lbl_template_init(&t, size->description, pr.dpi, size->width_mm, size->height_mm);
                    t.gap_mm = size->gap_mm;
                    ASSERT_EQ(lbl_template_apply(&t, layout, tbl.get()), 0);
                    for (int i = 0; i < t.object_count; ++i)
                        if (t.objects[i].kind == kind_barcode) t.objects[i].symbology = sym;
                    const int32_t W = lbl_template_width_dots(&t), H = lbl_template_height_dots(&t);
                    std::string zpl_jobs;
                    std::vector<std::string> zpl_values, zpl_where;
                    for (int32_t row = 0; row < tbl.get()->rows; ++row) {
                        const std::string &value = values[size_t(row)];
                        const std::string at = std::string(pr.id) + " " + layout + " " + size_id + " " +
                                               lbl_sym_name(sym) + " row " + std::to_string(row);
                        uint8_t *data = nullptr;
                        size_t length = 0;
                        const Status st = lbl_write_job_bytes_ex(pr.proto, &t, tbl.get(), row, 1, nullptr, &data, &length);
                        Bitmap preview;
                        const Status drawn = lbl_render_row(&t, tbl.get(), row, &preview);
                        if (drawn == st_ok) lbl_bitmap_free(&preview);
                        // What the preview refuses (the longest link on the
                        // smaller square) the job refuses too.
                        ASSERT_EQ(st == st_ok, drawn == st_ok) << at;
                        if (st != st_ok) {
                            std::free(data);
                            continue;
                        }
                        const std::string job(reinterpret_cast<const char *>(data), length);
                        std::free(data);
                        std::string read;
                        const bool ascii = std::all_of(value.begin(), value.end(),
                                                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
                        // dmtxread gives the UTF-8 ECI of a value that is
                        // not ASCII as the byte of its number, 26.
                        const std::string want = sym == sym_datamatrix && !ascii ? "\x1a" + value : value;
                        if (pr.proto == proto_zpl) {
                            // The printer's commands cannot declare the ECI:
                            // such a code goes as the renderer's graphic.
                            const std::string cmd = !ascii ? "^GFA," : sym == sym_qr ? "^BQN,2," : "^BXN,";
                            EXPECT_NE(job.find(cmd), std::string::npos) << at;
                            zpl_jobs += job;
                            zpl_values.push_back(want);
                            zpl_where.push_back(at);
                            continue;
                        } else {
                            Picture p;
                            if (pr.proto == proto_tspl) {
                                std::vector<std::string> commands;
                                p = read_tspl(job, W, &commands);
                                // QRCODE and DMATRIX cannot declare the ECI
                                // either: such a code is in the picture.
                                ASSERT_EQ(commands.size(), ascii ? 1u : 0u) << at;
                                if (ascii) {
                                    EXPECT_EQ(commands[0].rfind(sym == sym_qr ? "QRCODE " : "DMATRIX ", 0), 0u) << at;
                                }
                            } else if (pr.proto == proto_brother_ql) {
                                std::vector<BrotherPage> pages;
                                ASSERT_TRUE(parse_brother(job, W, pr.line_bytes, &pages)) << at;
                                ASSERT_EQ(pages.size(), 1u);
                                p = pages[0].picture;
                            } else {
                                std::vector<Picture> labels;
                                ASSERT_TRUE(parse_dymo(job, W, H, &labels)) << at;
                                ASSERT_EQ(labels.size(), 1u);
                                p = labels[0];
                            }
                            read = read_code(p, sym, "proto");
                        }
                        EXPECT_EQ(read, want) << at;
                    }
                    if (zpl_values.empty()) continue;
                    const std::vector<std::string> read =
                        read_zpl(zpl_jobs, zpl_values.size(), size->width_mm, size->height_mm, pr.dpi, sym);
                    for (size_t i = 0; i < zpl_values.size() && i < read.size(); ++i)
                        EXPECT_EQ(read[i], zpl_values[i]) << zpl_where[i];
                }
            }
        }
    }
}

// EAN-8, UPC-E and ITF-14 in the barcode layouts: the raster languages'
// pictures read back through zbarimg; ZPL carries ^B8, ^B9 and ^B2 (the
// suite's ZPL renderer draws ^B2 only) and TSPL its BARCODE lines.
TEST(NewerCodesPrint, BarsOnEveryPrinterLanguage) {
    struct Case {
        Symbology sym;
        const char *header, *value, *read, *zpl, *tspl;
    };
    const Case cases[] = {
        {sym_ean8, "EAN-8", "5512345", "55123457", "^B8N,", "BARCODE "},
        {sym_upce, "UPC-E", "0123456", "01234565", "^B9N,", "BARCODE "},
        {sym_itf14, "ITF-14", "1540014128876", "15400141288763", "^B2N,", "BARCODE "},
    };
    for (const Case &c : cases) {
        TestTable tbl({"Name", "Price", c.header}, {{"Tea", "4.99", c.value}});
        Template t;
        lbl_template_init(&t, "2.25x1.25", 300, 57.15f, 31.75f);
        ASSERT_EQ(lbl_template_apply(&t, "barcode", tbl.get()), 0);
        ASSERT_EQ(code_of(t)->symbology, c.sym) << "chosen by the header";
        const int32_t W = lbl_template_width_dots(&t), H = lbl_template_height_dots(&t);
        for (Protocol proto : {proto_zpl, proto_tspl, proto_brother_ql, proto_dymo_lw}) {
            const std::string at = std::string(c.header) + " " + lbl_proto_name(proto);
            uint8_t *data = nullptr;
            size_t length = 0;
            ASSERT_EQ(lbl_write_job_bytes_ex(proto, &t, tbl.get(), 0, 1, nullptr, &data, &length), st_ok) << at;
            const std::string job(reinterpret_cast<const char *>(data), length);
            std::free(data);
            Picture p;
            if (proto == proto_zpl) {
                EXPECT_NE(job.find(c.zpl), std::string::npos) << at << "\n" << job;
                if (c.sym == sym_itf14) {
                    EXPECT_EQ(std::count(job.begin(), job.end(), 'G'), 2) << "two bearer bars: " << job;
                    const std::string prefix = tmp("itf");
                    std::ofstream(prefix + ".zpl", std::ios::binary) << job;
                    const std::string dir = std::string(TAGMINT_SOURCE_DIR) + "/tests/zpl";
                    ASSERT_EQ(run_program("/usr/bin/node", {dir + "/render.mjs", prefix + ".zpl", prefix, "57.15",
                                                           "31.75", "12"})
                                  .status,
                              0);
                    EXPECT_EQ(run_program("/usr/bin/zbarimg", {"--nodbus", "--raw", "-q", prefix + "-0.png"}).out,
                              std::string(c.read) + "\n");
                    for (const char *ext : {".zpl", "-0.png", "-0.pgm"}) std::remove((prefix + ext).c_str());
                }
                continue;
            }
            if (proto == proto_tspl) {
                std::vector<std::string> commands;
                p = read_tspl(job, W, &commands);
                ASSERT_FALSE(commands.empty()) << at;
                EXPECT_EQ(commands[0].rfind(c.tspl, 0), 0u) << at;
            } else if (proto == proto_brother_ql) {
                std::vector<BrotherPage> pages;
                ASSERT_TRUE(parse_brother(job, W, 90, &pages)) << at;
                p = pages.at(0).picture;
            } else {
                std::vector<Picture> labels;
                ASSERT_TRUE(parse_dymo(job, W, H, &labels)) << at;
                p = labels.at(0);
            }
            // With UPC-A enabled zbarimg reports a UPC-E as the UPC-A it stands for.
            const std::string want = c.sym == sym_upce ? "012345000065" : c.read;
            EXPECT_EQ(zbar_read(p, "bars"), want) << at;
        }
    }
}

namespace {

// Pictures one above the other, 40 dots apart: one decoder run reads them all.
Picture stacked(const std::vector<Picture> &pictures) {
    Picture out;
    for (const Picture &p : pictures) out.width = std::max(out.width, p.width);
    out.stride = (out.width + 7) / 8;
    for (const Picture &p : pictures) {
        for (int32_t y = 0; y < p.height; ++y) {
            out.bits.insert(out.bits.end(), p.bits.begin() + size_t(y) * p.stride,
                            p.bits.begin() + size_t(y + 1) * p.stride);
            out.bits.insert(out.bits.end(), size_t(out.stride - p.stride), 0);
        }
        out.bits.insert(out.bits.end(), size_t(out.stride) * 40, 0);
        out.height += p.height + 40;
    }
    return out;
}

std::vector<std::string> sorted_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

// A column headed only "Barcode" prints each value as the code it is, in
// every printer language, read back with zbarimg's name of the symbology:
// the raster languages' pictures, TSPL with the codes it draws itself
// painted from zint, ZPL through the suite's renderer (which draws ^BE, ^B2
// and ^BC; ^BU and ^B8 are checked as commands).
TEST(NewerCodesPrint, AGenericBarcodeColumnPrintsEachValueAsWhatItIs) {
    TestTable tbl({"Name", "Price", "Barcode"}, {{"Milk", "1.99", "4006381333931"},
                                                {"Tea", "2.50", "036000291452"},
                                                {"Jam", "3.00", "96385074"},
                                                {"Case", "9.00", "15400141288763"},
                                                {"Tag", "1.00", "AB-123"}});
    const std::vector<std::string> want = sorted_lines(
        "EAN-13:4006381333931\nUPC-A:036000291452\nEAN-8:96385074\nI2/5:15400141288763\nCODE-128:AB-123\n");
    Template t;
    lbl_template_init(&t, "2.25x1.25", 300, 57.15f, 31.75f);
    ASSERT_EQ(lbl_template_apply(&t, "barcode", tbl.get()), 0);
    ASSERT_EQ(code_of(t)->by_value, 1);
    const int32_t W = lbl_template_width_dots(&t), H = lbl_template_height_dots(&t);
    for (Protocol proto : {proto_zpl, proto_tspl, proto_brother_ql, proto_dymo_lw}) {
        const std::string at = lbl_proto_name(proto);
        std::vector<Picture> pictures;
        std::string zpl;
        for (int32_t row = 0; row < tbl.get()->rows; ++row) {
            uint8_t *data = nullptr;
            size_t length = 0;
            ASSERT_EQ(lbl_write_job_bytes_ex(proto, &t, tbl.get(), row, 1, nullptr, &data, &length), st_ok) << at;
            const std::string job(reinterpret_cast<const char *>(data), length);
            std::free(data);
            if (proto == proto_zpl) {
                zpl += job;
            } else if (proto == proto_tspl) {
                std::vector<std::string> commands;
                pictures.push_back(read_tspl(job, W, &commands));
            } else if (proto == proto_brother_ql) {
                std::vector<BrotherPage> pages;
                ASSERT_TRUE(parse_brother(job, W, 90, &pages)) << at;
                pictures.push_back(pages.at(0).picture);
            } else {
                std::vector<Picture> labels;
                ASSERT_TRUE(parse_dymo(job, W, H, &labels)) << at;
                pictures.push_back(labels.at(0));
            }
        }
        if (proto != proto_zpl) {
            EXPECT_EQ(sorted_lines(zbar_read(stacked(pictures), "generic", true)), want) << at;
            continue;
        }
        for (const char *cmd : {"^BEN,", "^BUN,", "^B8N,", "^B2N,", "^BCN,"})
            EXPECT_NE(zpl.find(cmd), std::string::npos) << cmd << "\n" << zpl;
        const std::string prefix = tmp("generic");
        std::ofstream(prefix + ".zpl", std::ios::binary) << zpl;
        const std::string dir = std::string(TAGMINT_SOURCE_DIR) + "/tests/zpl";
        ASSERT_EQ(run_program("/usr/bin/node", {dir + "/render.mjs", prefix + ".zpl", prefix, "57.15", "31.75", "12"})
                      .status,
                  0);
        std::vector<std::string> args = {"--nodbus", "-q"};
        for (int i = 0; i < 5; ++i) args.push_back(prefix + "-" + std::to_string(i) + ".png");
        const std::string read = run_program("/usr/bin/zbarimg", args).out;
        for (const char *line : {"EAN-13:4006381333931\n", "I2/5:15400141288763\n", "CODE-128:AB-123\n"})
            EXPECT_NE(read.find(line), std::string::npos) << line << read;
        std::remove((prefix + ".zpl").c_str());
        for (int i = 0; i < 5; ++i)
            for (const char *ext : {".png", ".pgm"}) std::remove((prefix + "-" + std::to_string(i) + ext).c_str());
    }
}

// A value that is not plain ASCII reaches a reader as UTF-8 from every
// printer language: where the printer's own QR and DataMatrix commands
// cannot declare the UTF-8 ECI (ZPL ^BQ/^BX, TSPL QRCODE/DMATRIX), the
// code goes as the renderer's modules: a ^GF graphic in ZPL (drawn by the
// suite's renderer), part of the label picture in TSPL; ASCII values keep
// the printer's commands.
TEST(QrLayouts, Utf8CodesAreGraphicsWhereThePrinterCannotSayUtf8) {
    const std::string green = "https://shop.example/gr\u00fcn";
    TestTable tbl({"Name", "Price", "Link"}, {{"Tea", "3.49", green}, {"Tea", "3.49", kShortUrl}});
    for (Symbology sym : {sym_qr, sym_datamatrix}) {
        Template t;
        lbl_template_init(&t, "2x1", 203, 50.8f, 25.4f);
        ASSERT_EQ(lbl_template_apply(&t, "qr", tbl.get()), 0);
        for (int i = 0; i < t.object_count; ++i)
            if (t.objects[i].kind == kind_barcode) t.objects[i].symbology = sym;
        const int32_t W = lbl_template_width_dots(&t);
        const std::string at = lbl_sym_name(sym);
        // The preview the job is checked against.
        Bitmap preview;
        ASSERT_EQ(lbl_render_row(&t, tbl.get(), 0, &preview), st_ok);
        const Picture drawn = picture_of(preview);
        lbl_bitmap_free(&preview);
        const std::string want = sym == sym_qr ? green : "\x1a" + green;
        EXPECT_EQ(read_code(drawn, sym, "eci_preview"), want) << at;

        uint8_t *data = nullptr;
        size_t length = 0;
        ASSERT_EQ(lbl_write_job_bytes_ex(proto_tspl, &t, tbl.get(), 0, 2, nullptr, &data, &length), st_ok);
        const std::string tspl(reinterpret_cast<const char *>(data), length);
        std::free(data);
        const size_t second = tspl.find("SIZE ", 1);
        std::vector<std::string> commands;
        const Picture first = read_tspl(tspl.substr(0, second), W, &commands);
        EXPECT_TRUE(commands.empty()) << at << ": the code is in the picture";
        EXPECT_TRUE(first == drawn) << at << ": the picture is the preview's";
        read_tspl(tspl.substr(second), W, &commands);
        EXPECT_EQ(commands.size(), 1u) << at << ": an ASCII value keeps the printer's command";

        ASSERT_EQ(lbl_write_job_bytes_ex(proto_zpl, &t, tbl.get(), 0, 2, nullptr, &data, &length), st_ok);
        const std::string zpl(reinterpret_cast<const char *>(data), length);
        std::free(data);
        const size_t label2 = zpl.find("^XA", 1);
        EXPECT_NE(zpl.substr(0, label2).find("^GFA,"), std::string::npos) << at;
        EXPECT_EQ(zpl.substr(0, label2).find(sym == sym_qr ? "^BQ" : "^BX"), std::string::npos) << at;
        EXPECT_NE(zpl.substr(label2).find(sym == sym_qr ? "^BQ" : "^BX"), std::string::npos) << at;
        // Read as text, zbarimg follows the designator.
        const std::string prefix = tmp("eci");
        std::ofstream(prefix + ".zpl", std::ios::binary) << zpl.substr(0, label2);
        const std::string dir = std::string(TAGMINT_SOURCE_DIR) + "/tests/zpl";
        ASSERT_EQ(
            run_program("/usr/bin/node", {dir + "/render.mjs", prefix + ".zpl", prefix, "50.8", "25.4", "8"}).status,
            0);
        const std::string png = prefix + "-0.png";
        const RunResult read = sym == sym_qr ? run_program("/usr/bin/zbarimg", {"--nodbus", "--raw", "-q", png})
                                             : run_program("/usr/bin/dmtxread", {"-N1", png});
        std::string text = read.out;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        EXPECT_EQ(text, want) << at;
        for (const char *ext : {".zpl", "-0.png", "-0.pgm"}) std::remove((prefix + ext).c_str());
    }
}

// check names the column the code is read from.
TEST(QrLayouts, CheckCommandReportsTheCodeColumn) {
    const std::string csv = tmp("links.csv");
    std::ofstream(csv) << "Name,Price,Barcode,Website\nTea,4.99,5512345,https://shop.example/p/1\n";
    RunResult r = run_program(TAGMINT_BIN, {"check", "--csv", csv, "--layout", "price-qr"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  Barcode  <- Website\n"), std::string::npos) << r.out;
    r = run_program(TAGMINT_BIN, {"check", "--csv", csv, "--layout", "qr", "--barcode-column", "Barcode"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  Barcode  <- Barcode (--barcode-column)\n"), std::string::npos) << r.out;
    std::remove(csv.c_str());
}
