// The preview command: summary line, column report, image formats, exit
// statuses, and zbarimg reading the barcode of every barcode layout's preview.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "cli_run.h"
#include "scratch_files.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/load.h"
#include "support/messages.h"

namespace {

RunResult tagmint(const std::vector<std::string> &args) { return run_program(TAGMINT_BIN, args); }

std::string temp_path(const std::string &name) { return scratch_name("preview_cmd_", name); }

std::string write_file(const std::string &name, const std::string &text) {
    return scratch_write("preview_cmd_", name, text);
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height from a PNG's IHDR chunk; {0, 0} for anything else.
std::pair<int, int> png_size(const std::string &path) {
    const std::string b = read_file(path);
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        return (int)((uint8_t)b[at] << 24 | (uint8_t)b[at + 1] << 16 | (uint8_t)b[at + 2] << 8 | (uint8_t)b[at + 3]);
    };
    return {be32(16), be32(20)};
}

const char *products =
    "Name,Price,Barcode\n"
    "\"Green tea, 20 bags\",3.49,TEA-020\n"
    "Espresso beans 250 g,7.90,ESP-250\n"
    "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 jar,4.25,CRB-001\n";

// Ink the library renders for a row of a file, for the summary line.
int32_t library_ink(const std::string &csv, const char *size_id, int32_t dpi, const char *layout, int32_t row) {
    Table table{};
    if (lbl_table_load_file(&table, csv.c_str(), nullptr, 0) != st_ok) return -1;
    const LabelSize *size = lbl_size_find(size_id);
    Template t;
    lbl_template_init(&t, size->description, dpi, size->width_mm, size->height_mm);
    lbl_template_apply(&t, layout, &table);
    Bitmap bm{};
    int32_t ink = -1;
    if (lbl_render_row(&t, &table, row, &bm) == st_ok) ink = lbl_bitmap_ink(&bm);
    lbl_bitmap_free(&bm);
    lbl_table_free(&table);
    return ink;
}

TEST(PreviewCommand, DefaultLabelSummaryAndColumns) {
    const std::string csv = write_file("products.csv", products);
    const std::string png = temp_path("label.png");
    RunResult r = tagmint({"preview", "--csv", csv, "--out", png, "--row", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const int32_t ink = library_ink(csv, "2x1", 203, "price", 2);
    ASSERT_GT(ink, 0);
    EXPECT_EQ(r.out, "2 \xC3\x97 1 in, landscape price tag: 406x203 dots at 203 dpi (50.8 x 25.4 mm), " +
                         std::to_string(ink) + " ticks of ink -> " + png +
                         "\n"
                         "  Name     <- Name\n"
                         "  Price    <- Price\n");
    // 406 dots wide: written at scale 1.
    EXPECT_EQ(png_size(png), std::make_pair(406, 203));
    std::remove(png.c_str());
}

TEST(PreviewCommand, ScaleFollowsTheBitmapWidthAndPbmFollowsTheName) {
    const std::string csv = write_file("scale.csv", products);
    struct Case {
        const char *size;
        const char *dpi;
        const char *out;
        int w, h;       // PNG pixels; 0 for PBM
        const char *pbm_header;
    } cases[] = {
        {"1x2", "203", "narrow.png", 406, 812, nullptr},   // 203 dots: scale 2
        {"2x1", "300", "wide.png", 600, 300, nullptr},     // 600 dots: scale 1
        {"2x1", "203", "x.pbm", 0, 0, "P4\n406 203\n"},
        {"1x2", "203", "n.pbm", 0, 0, "P4\n203 406\n"},   // never scaled
        {"2x1", "203", "X.PBM", 406, 203, nullptr},        // upper case: PNG data
    };
    for (const Case &c : cases) {
        const std::string out = temp_path(c.out);
        RunResult r = tagmint({"preview", "--csv", csv, "--size", c.size, "--dpi", c.dpi, "--out", out});
        ASSERT_EQ(r.status, 0) << r.err;
        if (c.pbm_header) {
            const std::string b = read_file(out);
            const size_t header = std::strlen(c.pbm_header);
            EXPECT_EQ(b.substr(0, header), c.pbm_header);
            int w = 0, h = 0;
            std::sscanf(c.pbm_header, "P4\n%d %d", &w, &h);
            EXPECT_EQ(b.size(), header + (size_t)h * ((w + 7) / 8));
        } else {
            EXPECT_EQ(png_size(out), std::make_pair(c.w, c.h)) << c.out;
        }
        std::remove(out.c_str());
    }
}

TEST(PreviewCommand, RefusalsAndExitStatuses) {
    const std::string csv = write_file("three.csv", products);
    const std::string no_price = write_file("noprice.csv", "Name,Barcode\nTea,T1\n");
    const std::string hebrew = write_file("hebrew.csv", "Name,Price\n\xD7\x93\xD7\x91\xD7\xA9,2.00\n");
    const std::string pdf = write_file("sheet.pdf", "%PDF-1.4\n");
    const std::string missing = temp_path("missing.csv");
    const std::string out = temp_path("refusal.png");
    char pdf_msg[256];
    std::snprintf(pdf_msg, sizeof pdf_msg, lbl_text(msg_file_type), ".pdf");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"preview", "--out", out}, 2, "tagmint: --csv is required\n"},
        {{"preview", "--csv", csv, "--row", "3", "--out", out}, 2, "tagmint: row 3 is outside the 3 data rows\n"},
        {{"preview", "--csv", csv, "--row", "-1", "--out", out}, 2, "tagmint: row -1 is outside the 3 data rows\n"},
        {{"preview", "--csv", no_price, "--out", out}, 3,
         "tagmint: no column for the price; the file's columns are: Name, Barcode; pick one with --price-column\n"},
        {{"preview", "--csv", hebrew, "--out", out}, 3,
         "tagmint: cannot render row 0 (line 2): Hebrew text (\"\xD7\x93\") is not printed: Tagmint does not lay out "
         "right-to-left scripts yet\n"},
        {{"preview", "--csv", pdf, "--out", out}, 2, "tagmint: " + pdf + ": " + pdf_msg + "\n"},
        {{"preview", "--csv", csv, "--size", "9x9", "--out", out}, 2, "tagmint: unknown size 9x9 (see: tagmint sizes)\n"},
    };
    for (const Case &c : cases) {
        RunResult r = tagmint(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        std::FILE *f = std::fopen(out.c_str(), "rb");
        EXPECT_EQ(f, nullptr) << c.err;
        if (f) std::fclose(f);
    }
    // A file that does not exist names the path and the loader's sentence.
    RunResult r = tagmint({"preview", "--csv", missing, "--out", out});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("tagmint: " + missing + ": ", 0), 0u) << r.err;
    EXPECT_GT(r.err.size(), ("tagmint: " + missing + ": \n").size());
    // The image cannot be written: the reason, no summary, exit 2.
    const std::string bad = temp_path("no-such-dir/label.png");
    r = tagmint({"preview", "--csv", csv, "--out", bad});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: cannot write " + bad + ": No such file or directory\n");
    EXPECT_EQ(r.out, "");
}

// zbarimg must read the barcode of every preview where the symbol fits: both
// barcode layouts, every label size (portrait ones turn the symbol 90
// degrees), 203 and 300 dpi, and a Code 128, EAN-13 and UPC-A column.
TEST(PreviewCommand, BarcodesInPreviewsDecode) {
    struct Column {
        const char *header, *value, *decoded;
    } columns[] = {
        {"Barcode", "TM-0042", "TM-0042"},
        {"EAN", "5901234123457", "5901234123457"},
        {"UPC", "036000291452", "036000291452"},
    };
    int decoded = 0, too_long = 0;
    for (const Column &col : columns) {
        const std::string csv = write_file(std::string("zbar_") + col.header + ".csv",
                                           std::string("Name,Price,") + col.header + "\nOat milk,1.99," + col.value + "\n");
        std::vector<std::string> pngs, names;
        for (const char *layout : {"price-barcode", "barcode"}) {
            for (int s = 0; s < lbl_sizes_count(); s++) {
                // The price tags and address labels; fit_test reads the
                // barcodes of every size.
                if (lbl_size_at(s)->kind != size_kind_tag) continue;
                const char *size = lbl_size_at(s)->id;
                for (const char *dpi : {"203", "300"}) {
                    const std::string what = std::string(col.header) + " " + layout + " " + size + " " + dpi;
                    const std::string png = temp_path("zbar_" + std::to_string(pngs.size()) + ".png");
                    RunResult r = tagmint({"preview", "--csv", csv, "--layout", layout, "--size", size, "--dpi", dpi,
                                           "--out", png});
                    if (r.status == 3) {
                        // Only a symbol longer than the label may refuse.
                        EXPECT_NE(r.err.find("symbol for this value is"), std::string::npos) << what << r.err;
                        too_long++;
                        continue;
                    }
                    ASSERT_EQ(r.status, 0) << what << r.err;
                    pngs.push_back(png);
                    names.push_back(what);
                }
            }
        }
        // One zbarimg run reads them all, one line per image; on a mismatch
        // each image is read alone to name the one that failed.
        std::vector<std::string> args = {"--nodbus", "--raw", "-q", "-Supca.enable"};
        args.insert(args.end(), pngs.begin(), pngs.end());
        std::string want;
        for (size_t i = 0; i < pngs.size(); i++) want += std::string(col.decoded) + "\n";
        if (run_program("/usr/bin/zbarimg", args).out != want) {
            for (size_t i = 0; i < pngs.size(); i++) {
                RunResult z = run_program("/usr/bin/zbarimg", {"--nodbus", "--raw", "-q", "-Supca.enable", pngs[i]});
                EXPECT_EQ(z.out, std::string(col.decoded) + "\n") << names[i];
            }
        }
        decoded += (int)pngs.size();
        for (const std::string &png : pngs) std::remove(png.c_str());
    }
    // At a 0.25 mm module every one of these symbols fits every label.
    EXPECT_EQ(decoded, 60);
    EXPECT_EQ(too_long, 0);
}

}  // namespace
