// Names and prices in many scripts, printed: on every printer language and
// at several text sizes the raster jobs read back as the label bitmap, and
// the ZPL job drawn by an independent ZPL renderer shows the bitmap's very
// dots wherever a text goes as a graphic field; tesseract reads the
// anti-aliased preview back in each script it knows.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "job_parse.h"
#include "printer/job.h"
#include "printer/job_options.h"
#include "printer/zpl.h"
#include "render/bitmap.h"
#include "render/font.h"
#include "render/render.h"
#include "render/render_internal.h"
#include "render/template.h"
#include "template_fixture.h"

namespace {

struct Sample {
    const char *language;
    const char *ocr;  // tesseract languages; null where tesseract reads none
    const char *name;
    const char *price;
};

// Names as shops in those languages write them, with the local currency.
const Sample samples[] = {
    {"German", "deu", "Fr\u00fcchtebrot \u201eWeihnachtszeit\u201c", "3,99\u202f\u20ac"},
    {"Polish", "pol", "\u017b\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144", "12,50 z\u0142"},
    {"Czech", "ces", "\u010cerstv\u00e9 \u0159e\u0159ichov\u00e9", "25 K\u010d"},
    {"Hungarian", "hun", "\u0150szibarack lekv\u00e1r", "990 Ft"},
    {"Turkish", "tur", "Taze \u015eeftali \u00c7ay\u0131", "45 \u20ba"},
    {"Vietnamese", "vie", "B\u00e1nh m\u00ec th\u1ecbt n\u01b0\u1edbng", "35.000 \u20ab"},
    {"Russian", "rus", "\u0413\u0440\u0435\u0447\u043a\u0430 \u044f\u0434\u0440\u0438\u0446\u0430", "120 \u20bd"},
    {"Ukrainian", "ukr", "\u0411\u043e\u0440\u043e\u0448\u043d\u043e \u043f\u0448\u0435\u043d\u0438\u0447\u043d\u0435",
     "42 \u20b4"},
    {"Greek", "ell", "\u03a6\u03b1\u03ba\u03ad\u03c2 \u03c8\u03b9\u03bb\u03ad\u03c2", "2,40 \u20ac"},
    {"Chinese (simplified)", "chi_sim", "\u624b\u5de5\u6c34\u997a", "\u00a5 28"},
    {"Chinese (traditional)", "chi_tra", "\u9cf3\u68a8\u9165\u79ae\u76d2", "NT$ 350"},
    {"Japanese", "jpn", "\u62b9\u8336\u306e\u304a\u83d3\u5b50", "\u00a5 680"},
    {"Korean", "kor", "\uae40\uce58 \ub77c\uba74", "\u20a9 1,500"},
    {"Thai", "tha", "\u0e02\u0e49\u0e32\u0e27\u0e2b\u0e2d\u0e21\u0e21\u0e30\u0e25\u0e34", "\u0e3f 50"},
    {"Hindi", "hin", "\u092c\u093e\u0938\u092e\u0924\u0940 \u091a\u093e\u0935\u0932", "\u20b9 99"},
    {"Symbols", nullptr, "\u0130zmir Bio\u2122 Kaffee \u00bd kg \u2022 \u2153 \u2014 \u2026 \u00ae \u00a9", "\u20aa 12"},
    {"Currencies", nullptr, "Adobo \u20b1 Suya \u20a6 \u20b8 \u20bc \u20be", "\u20a6 500"},
};

std::vector<std::vector<std::string>> sample_rows() {
    std::vector<std::vector<std::string>> rows;
    for (const Sample &s : samples) rows.push_back({s.name, s.price});
    return rows;
}

const char *proto_ids[] = {"zpl", "tspl", "brother-ql", "dymo-lw"};

bool read_back(Protocol proto, const std::string &job, int32_t w, int32_t h, std::vector<Picture> *out) {
    if (proto == proto_tspl) return parse_tspl(job, w, out);
    if (proto == proto_dymo_lw) return parse_dymo(job, w, h, out);
    std::vector<BrotherPage> pages;
    if (!parse_brother(job, w, 90, &pages)) return false;
    for (BrotherPage &p : pages) out->push_back(p.picture);
    return true;
}

std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A grey picture read from a binary PGM: ink is any pixel below 128.
struct Grey {
    int width = 0, height = 0;
    std::string pixels;
    bool ink(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && static_cast<uint8_t>(pixels[y * width + x]) < 128;
    }
};

Grey read_pgm(const std::string &path) {
    Grey g;
    const std::string s = slurp(path);
    int used = 0;
    if (std::sscanf(s.c_str(), "P5\n%d %d\n255\n%n", &g.width, &g.height, &used) == 2 && used > 0)
        g.pixels = s.substr(static_cast<size_t>(used));
    if (g.pixels.size() < static_cast<size_t>(g.width) * g.height) g.width = g.height = 0;
    return g;
}

std::string scratch_dir(const char *what) {
    const std::string dir = testing::TempDir() + what + std::to_string(getpid()) + "/";
    mkdir(dir.c_str(), 0700);
    return dir;
}

// Label stocks whose text sizes differ: 2 in labels at 203 and 300 dpi, a
// larger tag, and a 4x6 shipping label. The Brother and DYMO printers take
// the narrow ones at 300 dpi.
struct Stock {
    const char *id;
    int32_t dpi;
    float width_mm, height_mm;
    bool wide;  // wider than the Brother and DYMO printers' labels
};
const Stock stocks[] = {
    {"2x1", 203, 50.8f, 25.4f, false},
    {"2x1", 300, 50.8f, 25.4f, false},
    {"2.25x1.25", 300, 57.15f, 31.75f, false},
    {"4x6", 300, 101.6f, 152.4f, true},
};

}  // namespace

TEST(Scripts, EveryPrinterLanguageShowsThePreviewsDots) {
    const std::string renderer = std::string(TAGMINT_SOURCE_DIR) + "/tests/zpl";
    struct stat st{};
    ASSERT_EQ(stat((renderer + "/node_modules/zpl-renderer-js/package.json").c_str(), &st), 0)
        << "zpl-renderer-js is missing from " << renderer << "/node_modules: run tools/setup.sh";
    const std::string dir = scratch_dir("scripts_");
    TestTable tbl({"Name", "Price"}, sample_rows());
    const int32_t n = tbl.get()->rows;
    int graphic_fields = 0;
    std::vector<int32_t> sizes;
    for (const Stock &stock : stocks) {
        Template t;
        lbl_template_init(&t, stock.id, stock.dpi, stock.width_mm, stock.height_mm);
        ASSERT_EQ(lbl_template_apply(&t, "price", tbl.get()), 0);
        const int32_t W = lbl_template_width_dots(&t), H = lbl_template_height_dots(&t);
        std::vector<int> all;
        for (int32_t row = 0; row < n; ++row) all.push_back(row);
        const std::vector<Picture> want = rendered(t, tbl.get(), all);
        ASSERT_EQ(want.size(), static_cast<size_t>(n)) << stock.id;
        for (int i = 0; i < t.object_count; ++i) {
            TextLayout lay;
            if (t.objects[i].kind == kind_text && lbl_text_layout(&t, &t.objects[i], "", &lay) == st_ok)
                sizes.push_back(lay.px);
        }

        for (const char *id : proto_ids) {
            Protocol proto;
            ASSERT_TRUE(lbl_proto_parse(id, &proto));
            if ((stock.wide || stock.dpi != 300) && (proto == proto_brother_ql || proto == proto_dymo_lw)) continue;
            const std::string where = std::string(stock.id) + " " + id;
            char why[480];
            ASSERT_EQ(lbl_job_setup_verdict(proto, &t, nullptr, why, sizeof why), st_ok) << where << ": " << why;
            for (int32_t row = 0; row < n; ++row)
                EXPECT_EQ(lbl_job_row_verdict(proto, &t, tbl.get(), row, nullptr, why, sizeof why), st_ok)
                    << where << " " << samples[row].language << ": " << why;
            // The renderer takes seconds for a run of 4x6 labels: there, the
            // ZPL job holds the rows from the Chinese to the Hindi name.
            const int32_t first = proto == proto_zpl && stock.wide ? 9 : 0;
            const int32_t count = proto == proto_zpl && stock.wide ? 6 : n;
            uint8_t *data = nullptr;
            size_t length = 0;
            ASSERT_EQ(lbl_write_job_bytes_ex(proto, &t, tbl.get(), first, count, nullptr, &data, &length), st_ok)
                << where;
            const std::string job(reinterpret_cast<char *>(data), length);
            std::free(data);
            if (proto != proto_zpl) {
                std::vector<Picture> back;
                ASSERT_TRUE(read_back(proto, job, W, H, &back)) << where;
                ASSERT_EQ(back.size(), want.size()) << where;
                for (int32_t row = 0; row < n; ++row)
                    EXPECT_TRUE(back[static_cast<size_t>(row)] == want[static_cast<size_t>(row)])
                        << where << " " << samples[row].language;
                continue;
            }

            // ZPL: Windows-1252 text stays the printer's own font; all other
            // text is a graphic field, which the independent renderer must
            // draw dot for dot as the label bitmap has it.
            const std::string prefix = dir + stock.id + "_" + std::to_string(stock.dpi);
            std::ofstream(prefix + ".zpl", std::ios::binary) << job;
            char wmm[32], hmm[32];
            std::snprintf(wmm, sizeof wmm, "%.2f", stock.width_mm);
            std::snprintf(hmm, sizeof hmm, "%.2f", stock.height_mm);
            const RunResult r = run_program("/usr/bin/node", {renderer + "/render.mjs", prefix + ".zpl", prefix, wmm, hmm,
                                                              stock.dpi == 203 ? "8" : "12"});
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(r.out, std::to_string(count) + "\n");
            for (int32_t row = first; row < first + count; ++row) {
                const std::string label = prefix + "-" + std::to_string(row - first);
                Grey printed = read_pgm(label + ".pgm");
                ASSERT_GE(printed.width, W) << where;
                // The renderer centres a ^PW narrower than its whole-dots-per-mm media.
                const int shift = (printed.width - W) / 2;
                for (int i = 0; i < t.object_count; ++i) {
                    const TemplateObject *o = &t.objects[i];
                    const char *value = lbl_object_text(o, tbl.get(), row);
                    if (o->kind != kind_text || lbl_text_in_cp1252(value)) continue;
                    EXPECT_NE(job.find("^GFA,"), std::string::npos);
                    Bitmap alone;
                    ASSERT_EQ(lbl_render_text(&t, o, value, &alone), st_ok);
                    int32_t x0 = W, y0 = H, x1 = -1, y1 = -1;
                    for (int32_t y = 0; y < H; ++y)
                        for (int32_t x = 0; x < W; ++x)
                            if (lbl_bitmap_get(&alone, x, y)) {
                                x0 = std::min(x0, x), x1 = std::max(x1, x);
                                y0 = std::min(y0, y), y1 = std::max(y1, y);
                            }
                    ASSERT_GE(x1, 0) << where << " " << samples[row].language;
                    // The text's box, a dot of paper around it included.
                    int differ = 0;
                    for (int32_t y = std::max(y0 - 1, 0); y <= std::min(y1 + 1, H - 1); ++y)
                        for (int32_t x = std::max(x0 - 1, 0); x <= std::min(x1 + 1, W - 1); ++x)
                            differ += lbl_bitmap_get(&alone, x, y) != printed.ink(x + shift, y);
                    EXPECT_EQ(differ, 0) << where << " " << samples[row].language << " object " << i;
                    lbl_bitmap_free(&alone);
                    ++graphic_fields;
                }
                std::remove((label + ".pgm").c_str());
                std::remove((label + ".png").c_str());
            }
            std::remove((prefix + ".zpl").c_str());
        }
    }
    EXPECT_GT(graphic_fields, 3 * 20);
    // The stocks give at least three different text sizes.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    EXPECT_GE(sizes.size(), 3u);
}

TEST(Scripts, TesseractReadsThePreviewBack) {
    const std::string dir = scratch_dir("scripts_ocr_");
    TestTable tbl({"Name"}, sample_rows());
    Template t;
    lbl_template_init(&t, "4x2", 300, 101.6f, 50.8f);
    ASSERT_EQ(lbl_template_apply(&t, "name", tbl.get()), 0);
    const int32_t W = lbl_template_width_dots(&t);
    // One picture per name; one tesseract run per language, reading all of
    // its pictures from a list (a run with every language at once misreads
    // the accents one language has and another lacks), the runs side by side.
    std::vector<std::string> models;
    std::vector<std::vector<int>> rows_of;
    for (int row = 0; row < static_cast<int>(std::size(samples)); ++row) {
        if (!samples[row].ocr) continue;
        PreviewImage img;
        ASSERT_EQ(lbl_render_preview(&t, tbl.get(), row, W, &img), st_ok) << samples[row].language;
        const std::string pgm = dir + std::to_string(row) + ".pgm";
        std::ofstream f(pgm, std::ios::binary);
        f << "P5\n" << img.width << " " << img.height << "\n255\n";
        f.write(reinterpret_cast<const char *>(img.pixels), static_cast<std::streamsize>(img.width) * img.height);
        f.close();
        lbl_preview_free(&img);
        const auto at = std::find(models.begin(), models.end(), samples[row].ocr);
        if (at == models.end()) {
            models.push_back(samples[row].ocr);
            rows_of.push_back({row});
        } else {
            rows_of[static_cast<size_t>(at - models.begin())].push_back(row);
        }
    }
    std::string script;
    for (size_t m = 0; m < models.size(); ++m) {
        std::ofstream list(dir + "list" + std::to_string(m));
        for (int row : rows_of[m]) list << dir << row << ".pgm\n";
        list.close();
        script += "tesseract " + dir + "list" + std::to_string(m) + " " + dir + "read" + std::to_string(m) + " -l " +
                  models[m] + " --psm 7 2>/dev/null &\n";
    }
    script += "wait\n";
    const RunResult r = run_program("/bin/sh", {"-c", script});
    ASSERT_EQ(r.status, 0) << r.err;
    auto squeeze = [](std::string s) {
        std::string o;
        for (char c : s)
            if (c != ' ' && c != '\n' && c != '\f') o += c;
        return o;
    };
    int read_count = 0;
    for (size_t m = 0; m < models.size(); ++m) {
        // One page of text per picture, form feeds between them.
        const std::string all = slurp(dir + "read" + std::to_string(m) + ".txt");
        std::vector<std::string> pages;
        size_t from = 0;
        for (size_t ff = all.find('\f'); ff != std::string::npos; from = ff + 1, ff = all.find('\f', from))
            pages.push_back(all.substr(from, ff - from));
        pages.push_back(all.substr(from));
        ASSERT_EQ(pages.size(), rows_of[m].size()) << models[m];
        for (size_t i = 0; i < pages.size(); ++i) {
            const Sample &s = samples[rows_of[m][i]];
            // Tesseract has no glyph for the low quotation mark; the words are what counts.
            std::string want = s.name, read = pages[i];
            for (std::string *text : {&want, &read})
                for (const char *q : {"\u201e", "\u201c", "\u201d", "\"", ",,"})
                    for (size_t at = text->find(q); at != std::string::npos; at = text->find(q))
                        text->erase(at, std::strlen(q));
            EXPECT_EQ(squeeze(read), squeeze(want)) << s.language;
            ++read_count;
            std::remove((dir + std::to_string(rows_of[m][i]) + ".pgm").c_str());
        }
        std::remove((dir + "read" + std::to_string(m) + ".txt").c_str());
        std::remove((dir + "list" + std::to_string(m)).c_str());
    }
    EXPECT_GE(read_count, 12);
}

// What the fit check measures is what is drawn: the ink of a line on the
// bitmap covers exactly the columns text_ink_span gives (each text begins
// and ends with a character from a system font, whose glyphs are kept to
// their ink; the built-in font's boxes may hold a blank column), and spaces
// of every kind are spaces.
TEST(Scripts, MeasuredAsDrawn) {
    const char *texts[] = {
        "\u0141\u00f3d\u017a \u201eok\u201c",           "\u624b\u5de5\u6c34\u997a",
        "\u0e02\u0e49\u0e32\u0e27\u0e2b\u0e2d\u0e21",      "\u092c\u093e\u0938\u092e\u0924\u0940",
        "\u1ebf Ti\u1ebfng Vi\u1ec7t e\u0301",             "\u20a9 1,500 \uae40\uce58",
    };
    for (int32_t px : {10, 24, 50, 103}) {
        for (const char *text : texts) {
            int32_t left = 0, right = 0;
            text_ink_span(text, px, &left, &right);
            Canvas c{};
            ASSERT_EQ(canvas_create(&c, lbl_text_width(text, px) + 2 * px + 40, 3 * px, 0.0f), st_ok);
            lbl_text_draw(&c, px, 2 * px, px, text, false);
            int32_t x0 = -1, x1 = -1;
            for (int32_t x = 0; x < c.bitmap.width; ++x)
                for (int32_t y = 0; y < c.bitmap.height; ++y)
                    if (lbl_bitmap_get(&c.bitmap, x, y)) {
                        if (x0 < 0) x0 = x;
                        x1 = x + 1;
                        break;
                    }
            EXPECT_EQ(x0, px + left) << text << " " << px;
            EXPECT_EQ(x1, px + right) << text << " " << px;
            lbl_bitmap_free(&c.bitmap);
        }
        // Narrow no-break, thin, em and ideographic spaces print as the space does.
        for (const char *space : {"\u202f", "\u2009", "\u2003", "\u3000"}) {
            const std::string spaced = std::string("9") + space + "99";
            EXPECT_EQ(lbl_text_width(spaced.c_str(), px), lbl_text_width("9 99", px)) << px;
            Canvas a{}, b{};
            ASSERT_EQ(canvas_create(&a, 8 * px, 2 * px, 0.0f), st_ok);
            ASSERT_EQ(canvas_create(&b, 8 * px, 2 * px, 0.0f), st_ok);
            lbl_text_draw(&a, 2, px, px, spaced.c_str(), false);
            lbl_text_draw(&b, 2, px, px, "9 99", false);
            EXPECT_EQ(picture_of(a.bitmap), picture_of(b.bitmap)) << px;
            lbl_bitmap_free(&a.bitmap);
            lbl_bitmap_free(&b.bitmap);
        }
    }
}

// The fonts are chosen in the tool's own order whatever the user's font
// configuration prefers: a configuration that puts DejaVu Sans first for
// every family changes no dot of the preview.
TEST(Scripts, UserFontSettingsChangeNothing) {
    const std::string dir = scratch_dir("scripts_fc_");
    std::ofstream(dir + "fonts.conf")
        << "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
           "<dir>/usr/share/fonts</dir><match target=\"pattern\"><edit name=\"family\" mode=\"prepend\" "
           "binding=\"strong\"><string>DejaVu Sans</string></edit></match></fontconfig>\n";
    std::ofstream(dir + "names.csv") << "Name,Price\n\u0141\u00f3d\u017a \u0413\u0440\u0435\u0447\u043a\u0430 "
                                        "\u03a6\u03b1\u03ba\u03ad\u03c2,12 \u20bd\n";
    const RunResult plain = run_program("/usr/bin/env", {"-u", "FONTCONFIG_FILE", TAGMINT_BIN, "preview", "--csv",
                                                         dir + "names.csv", "--out", dir + "plain.png"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const RunResult steered =
        run_program("/usr/bin/env", {"FONTCONFIG_FILE=" + dir + "fonts.conf", "XDG_CONFIG_HOME=" + dir, TAGMINT_BIN,
                                     "preview", "--csv", dir + "names.csv", "--out", dir + "steered.png"});
    ASSERT_EQ(steered.status, 0) << steered.err;
    const std::string a = slurp(dir + "plain.png"), b = slurp(dir + "steered.png");
    EXPECT_GT(a.size(), 100u);
    EXPECT_EQ(a, b);
    // fc-match, the user's view, does take DejaVu Sans with that file.
    const RunResult fc = run_program("/usr/bin/env", {"FONTCONFIG_FILE=" + dir + "fonts.conf", "fc-match", "Noto Sans"});
    EXPECT_NE(fc.out.find("DejaVu"), std::string::npos) << fc.out;
}
