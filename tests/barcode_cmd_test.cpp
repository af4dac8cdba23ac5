// The barcode command: its summary line, its refusals, and the PNG it writes,
// read back by zbarimg (an independent decoder) and measured for its white
// margins.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "barcode/barcode.h"
#include "cli_run.h"
#include "render/template.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

RunResult tagmint(const std::vector<std::string> &args) { return run_program(TAGMINT_BIN, args); }

std::string temp_path(const std::string &name) { return testing::TempDir() + "barcode_cmd_" + std::to_string(getpid()) + "_" + name; }

std::string zbar(const std::string &png) {
    RunResult r = run_program("/usr/bin/zbarimg", {"--nodbus", "--raw", "-q", "-Supca.enable", png});
    while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
    return r.out;
}

struct Grey {
    int width = 0, height = 0;
    std::vector<unsigned char> px;
    bool ink(int x, int y) const { return px[(size_t)y * width + x] < 128; }
};

Grey read_png(const std::string &path) {
    Grey g;
    int channels = 0;
    unsigned char *data = stbi_load(path.c_str(), &g.width, &g.height, &channels, 1);
    if (data) {
        g.px.assign(data, data + (size_t)g.width * g.height);
        stbi_image_free(data);
    }
    return g;
}

// A value typed here gets the checks of a spreadsheet cell: digits lost to
// scientific notation and a UPC-A offered as an EAN-13 are refused, spaces
// around EAN digits are not part of the symbol.
TEST(BarcodeCommand, DamagedAndAmbiguousValuesAreRefused) {
    const struct {
        const char *sym, *value;
        int status;
        const char *says;  // in the refusal, or the summary line when it prints
    } cases[] = {
        {"ean13", "036000291452", 3, "0036000291452"},
        {"code128", "4.00638E+12", 3, "scientific notation"},
        {"ean13", "4,00638E+12", 3, "scientific notation"},
        {"ean13", " 4006381333931 ", 0, "EAN-13 4006381333931: 113 modules"},
        {"ean13", "400638133393", 0, "EAN-13 4006381333931: 113 modules"},
        {"code128", "12E45", 0, "Code128 12E45:"},
    };
    for (const auto &c : cases) {
        const RunResult r = tagmint({"barcode", "--sym", c.sym, c.value});
        EXPECT_EQ(r.status, c.status) << c.value;
        const std::string &where = c.status == 0 ? r.out : r.err;
        EXPECT_NE(where.find(c.says), std::string::npos) << c.value << ": " << r.out << r.err;
        if (c.status != 0) {
            EXPECT_EQ(r.out, "") << c.value;
        }
    }
}

TEST(BarcodeCommand, Ean13WithoutCheckDigitPrintsTheComputedOne) {
    RunResult r = tagmint({"barcode", "--sym", "ean13", "400638133393"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "EAN-13 4006381333931: 113 modules, human readable \"4006381333931\"\n");
    EXPECT_EQ(r.err, "");
    r = tagmint({"barcode", "Tagmint"});  // code128 by default
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Code128 Tagmint: 132 modules, human readable \"Tagmint\"\n");
}

TEST(BarcodeCommand, RefusalsAreOneSentenceAndExit3) {
    struct Case {
        const char *sym;
        std::string value;
        Symbology s;
    } cases[] = {
        {"code128", "", sym_code128},
        {"code128", "caf\xC3\xA9", sym_code128},
        {"code128", "tab\there", sym_code128},
        {"code128", std::string(100, 'A'), sym_code128},
        {"code128", std::string(10000, '7'), sym_code128},
        {"ean13", "12345", sym_ean13},
        {"ean13", "40063813339X", sym_ean13},
        {"ean13", "4006381333932", sym_ean13},
        {"upca", "036000291453", sym_upca},
        {"upca", "0360002914", sym_upca},
    };
    for (const Case &c : cases) {
        char want[200];
        ASSERT_NE(barcode_message(c.s, c.value.c_str(), want, sizeof want), st_ok);
        ASSERT_NE(want[0], '\0');
        RunResult r = tagmint({"barcode", "--sym", c.sym, c.value, "--out", temp_path("refused.png")});
        EXPECT_EQ(r.status, 3) << c.value.substr(0, 20);
        EXPECT_EQ(r.err, std::string("tagmint: ") + want + "\n");
        EXPECT_EQ(r.out, "");
        const std::string sentence = want;
        EXPECT_EQ(sentence.find('\n'), std::string::npos);
    }
    std::FILE *f = std::fopen(temp_path("refused.png").c_str(), "rb");
    EXPECT_EQ(f, nullptr);  // nothing written for a refused value
    if (f) std::fclose(f);
    // The check digit sentence names the right digit.
    RunResult r = tagmint({"barcode", "--sym", "ean13", "4006381333932"});
    EXPECT_NE(r.err.find("should be 1, not 2"), std::string::npos) << r.err;

    r = tagmint({"barcode", "--sym", "EAN13", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: --sym code128|ean13|upca|qr|datamatrix|ean8|upce|itf14\n");
}

// Each written symbol decodes to its value in zbarimg.
TEST(BarcodeCommand, WrittenSymbolsDecode) {
    struct Case {
        const char *sym, *value, *decoded;
    } cases[] = {
        {"code128", "1234567890", "1234567890"},            // start C
        {"code128", "Tagmint label", "Tagmint label"},      // start B
        {"code128", "AB12345678CD", "AB12345678CD"},        // B -> C -> B
        {"code128", "X1234", "X1234"},                      // B, then C for the even run
        {"ean13", "5901234123457", "5901234123457"},        // with its check digit
        {"ean13", "590123412345", "5901234123457"},         // check digit computed
        {"upca", "036000291452", "036000291452"},
        {"upca", "03600029145", "036000291452"},
    };
    for (const Case &c : cases) {
        const std::string png = temp_path(std::string(c.sym) + "_" + c.value + ".png");
        RunResult r = tagmint({"barcode", "--sym", c.sym, c.value, "--out", png});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("wrote " + png + "\n"), std::string::npos);
        EXPECT_EQ(zbar(png), c.decoded) << c.value;
        std::remove(png.c_str());
    }
}

// The image is the symbol on a label module_count x 0.25 + 6 mm wide and
// 20 mm high, the bars starting 3 mm in, each dot 2 x 2 pixels: the white
// margins hold the symbol's quiet zones plus 3 mm on either side.
TEST(BarcodeCommand, ImageSizeAndQuietZones) {
    struct Case {
        const char *sym, *value;
        int32_t dpi;
        Symbology s;
    } cases[] = {
        {"code128", "Tagmint", 203, sym_code128},
        {"code128", "1234567890", 300, sym_code128},
        {"ean13", "5901234123457", 203, sym_ean13},
        {"upca", "036000291452", 300, sym_upca},
    };
    for (const Case &c : cases) {
        BarcodePattern p;
        ASSERT_EQ(barcode_encode(c.s, c.value, &p), st_ok);
        int quiet_right = 0;
        while (!p.modules[p.module_count - 1 - quiet_right]) quiet_right++;
        const std::string png = temp_path(std::string("quiet_") + c.value + ".png");
        // --module and --size are ignored by this command.
        RunResult r = tagmint({"barcode", "--sym", c.sym, c.value, "--out", png, "--dpi", std::to_string(c.dpi),
                               "--module", "0.5", "--size", "1x2"});
        ASSERT_EQ(r.status, 0) << r.err;
        Grey g = read_png(png);
        std::remove(png.c_str());
        const int32_t md = lbl_mm_dots(0.25f, c.dpi);
        EXPECT_EQ(g.width, 2 * lbl_mm_dots(p.module_count * 0.25f + 6.0f, c.dpi)) << c.value;
        EXPECT_EQ(g.height, 2 * lbl_mm_dots(20.0f, c.dpi)) << c.value;
        // Scan the middle of the bars for the first and last black pixel.
        const int y = 2 * (lbl_mm_dots(2.0f, c.dpi) + lbl_mm_dots(6.0f, c.dpi));
        int first = -1, last = -1;
        for (int x = 0; x < g.width; x++)
            if (g.ink(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        const int left_margin = first, right_margin = g.width - 1 - last;
        const int x0 = lbl_mm_dots(3.0f, c.dpi);
        EXPECT_EQ(left_margin, 2 * (x0 + p.quiet_left * md)) << c.value;
        const int label_w = lbl_mm_dots(p.module_count * 0.25f + 6.0f, c.dpi);
        EXPECT_EQ(right_margin, 2 * (label_w - x0 - p.module_count * md + quiet_right * md)) << c.value;
        // At least the symbology's quiet zone: 10 modules for Code 128, 7 for EAN/UPC.
        const int min_quiet = c.s == sym_code128 ? 10 : 7;
        EXPECT_GE(left_margin, 2 * min_quiet * md);
        EXPECT_GE(right_margin, 2 * min_quiet * md);
        // The whole top strip above the bars is white.
        for (int yy = 0; yy < 2 * lbl_mm_dots(2.0f, c.dpi); yy++)
            for (int x = 0; x < g.width; x++) ASSERT_FALSE(g.ink(x, yy)) << c.value;
    }
}

// The newer symbologies: each written symbol decodes (zbarimg; dmtxread for
// DataMatrix), a 2D symbol's summary gives its modules, and a refusal is
// the one sentence of the encoder.
TEST(BarcodeCommand, NewerSymbologiesDecode) {
    struct Case {
        const char *sym, *value, *decoded, *summary;
    } cases[] = {
        {"qr", "https://shop.example/p/1", "https://shop.example/p/1",
         "QR https://shop.example/p/1: 33 x 33 modules\n"},
        {"qr", "Gr\u00fc\u00dfe \u6771\u4eac", "Gr\u00fc\u00dfe \u6771\u4eac", nullptr},
        {"datamatrix", "https://shop.example/p/1", "https://shop.example/p/1", nullptr},
        {"ean8", "5512345", "55123457", "EAN-8 55123457: 81 modules, human readable \"55123457\"\n"},
        {"upce", "0123456", "01234565", "UPC-E 01234565: 67 modules, human readable \"01234565\"\n"},
        {"itf14", "1540014128876", "15400141288763", nullptr},
    };
    for (const Case &c : cases) {
        const std::string png = temp_path(std::string("newer_") + c.sym + ".png");
        RunResult r = tagmint({"barcode", "--sym", c.sym, c.value, "--out", png});
        ASSERT_EQ(r.status, 0) << r.err;
        if (c.summary) {
            EXPECT_EQ(r.out, c.summary + ("wrote " + png + "\n"));
        }
        std::string read;
        if (std::strcmp(c.sym, "datamatrix") == 0) {
            read = run_program("/usr/bin/dmtxread", {"-n", png}).out;
        } else {
            read = run_program("/usr/bin/zbarimg", {"--nodbus", "--raw", "-q", "-Supce.enable", "-Sbinary", png}).out;
        }
        while (!read.empty() && read.back() == '\n') read.pop_back();
        EXPECT_EQ(read, c.decoded) << c.sym;
        std::remove(png.c_str());
    }
    // A QR text longer than an object's fixed text (95 bytes) is drawn whole.
    const std::string long_url = "https://shop.example/" + std::string(300, 'p');
    const std::string png = temp_path("long_qr.png");
    ASSERT_EQ(tagmint({"barcode", "--sym", "qr", long_url, "--out", png}).status, 0);
    RunResult read = run_program("/usr/bin/zbarimg", {"--nodbus", "--raw", "-q", png});
    EXPECT_EQ(read.out, long_url + "\n");
    std::remove(png.c_str());

    RunResult r = tagmint({"barcode", "--sym", "upce", "01234566"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: The UPC-E check digit is wrong: the last digit should be 5, not 6. Tagmint does not "
                     "correct it for you.\n");
}

TEST(BarcodeCommand, AlwaysPngAndWriteFailures) {
    const std::string pbm = temp_path("code.pbm");
    RunResult r = tagmint({"barcode", "TAG-1", "--out", pbm});
    EXPECT_EQ(r.status, 0);
    std::FILE *f = std::fopen(pbm.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    std::remove(pbm.c_str());
    EXPECT_EQ(std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8), 0);

    const std::string bad = temp_path("no-such-dir/x.png");
    r = tagmint({"barcode", "TAG-1", "--out", bad});
    EXPECT_EQ(r.status, 2);
    // Nothing was made: no summary, only the sentence.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tagmint: cannot write " + bad + ": No such file or directory\n");
}

}  // namespace
