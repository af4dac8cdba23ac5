// QR Code, DataMatrix, EAN-8, UPC-E and ITF-14: the patterns checked against
// the symbologies' published structure (quiet zones, guard and start/stop
// patterns, the GS1 examples' check digits, the largest symbols' capacities)
// and read back by independent decoders: zbarimg for QR Code and the bars,
// dmtxread for DataMatrix.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "barcode/barcode.h"
#include "cli_run.h"
#include "support/messages.h"
#include "support/platform.h"

namespace {

// Patterns are large (a QR matrix); the tests keep them on the heap.
std::unique_ptr<BarcodePattern> encode(Symbology sym, const std::string &value, Status *st = nullptr) {
    auto p = std::make_unique<BarcodePattern>();
    const Status s = barcode_encode(sym, value.c_str(), p.get());
    if (st) *st = s;
    return p;
}

std::string why(Symbology sym, const std::string &value) {
    char buf[512];
    auto p = std::make_unique<BarcodePattern>();
    barcode_encode_cell(sym, value.c_str(), p.get(), buf, sizeof buf);
    return buf;
}

std::string modules_string(const BarcodePattern &p) {
    std::string s;
    for (int i = 0; i < p.module_count; i++) s += p.modules[i] ? '1' : '0';
    return s;
}

// The pattern as an 8-bit grey PGM, `scale` pixels a module (bars 80 pixels
// high), read by zbarimg or, for DataMatrix, dmtxread; typed: zbarimg's
// "TYPE:data" line, UPC-A reported as such.
std::string decode(const BarcodePattern &p, const std::string &name, bool typed = false) {
    const int scale = 4;
    const int width = p.module_count * scale;
    const int height = p.rows > 0 ? p.rows * scale : 80;
    const std::string path = testing::TempDir() + "barcode_zint_" + name + "_" + std::to_string(getpid()) + ".pgm";
    FILE *f = lbl_fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (!f) return "";
    std::fprintf(f, "P5\n%d %d\n255\n", width, height);
    std::vector<unsigned char> row(static_cast<size_t>(width));
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const bool dark = p.rows > 0 ? p.matrix[(y / scale) * p.module_count + x / scale] != 0
                                         : p.modules[x / scale] != 0;
            row[x] = dark ? 0 : 255;
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
    std::string out =
        typed ? run_program("/usr/bin/zbarimg", {"--nodbus", "-q", "-Supca.enable", path}).out
        : p.rows > 0 && name.rfind("dm", 0) == 0
            ? run_program("/usr/bin/dmtxread", {path}).out
            : run_program("/usr/bin/zbarimg", {"--nodbus", "--raw", "-q", "-Supce.enable", "-Sbinary", path}).out;
    std::remove(path.c_str());
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A URL with every reserved character of RFC 3986 (gen-delims and
// sub-delims) and a percent escape.
const char kReservedUrl[] = "https://shop.example:8443/p/1;v=2?q=a+b&c=%20d,e!f*g'h(i)j$k@l[m]#frag";
const char kUtf8Text[] = "Gr\u00fc\u00dfe aus K\u00f6ln \u2013 \u6771\u4eac \u00e9t\u00e9 \u20ac";

}  // namespace

// ---- Read back by independent decoders --------------------------------------

TEST(NewerCodes, DecodersReadTheData) {
    struct Case {
        Symbology sym;
        std::string value;
        std::string read; // what the decoder gives
        std::string name;
    };
    const Case cases[] = {
        // GS1's own examples: 5512345 takes check digit 7, the UPC-E 0123456
        // (UPC-A 01234500006) check digit 5, 1540014128876 check digit 3.
        {sym_ean8, "5512345", "55123457", "ean8a"},
        {sym_ean8, "55123457", "55123457", "ean8b"},
        {sym_ean8, " 96385074 ", "96385074", "ean8c"},
        {sym_upce, "0123456", "01234565", "upcea"},
        {sym_upce, "01234565", "01234565", "upceb"},
        {sym_upce, "0654321", "06543217", "upcec"},
        {sym_itf14, "1540014128876", "15400141288763", "itfa"},
        {sym_itf14, "15400141288763", "15400141288763", "itfb"},
        {sym_itf14, "00012345600012", "00012345600012", "itfc"},
        {sym_qr, "https://shop.example/p/1", "https://shop.example/p/1", "qra"},
        {sym_qr, kReservedUrl, kReservedUrl, "qrb"},
        {sym_qr, kUtf8Text, kUtf8Text, "qrc"},
        {sym_qr, "0", "0", "qrd"},
        {sym_datamatrix, "https://shop.example/p/1", "https://shop.example/p/1", "dma"},
        // dmtxread gives the UTF-8 ECI as the byte of its number, 26, and
        // the bytes after it as they are.
        {sym_datamatrix, kUtf8Text, std::string("\x1a") + kUtf8Text, "dmb"},
        {sym_datamatrix, "A~B^C_D\"E", "A~B^C_D\"E", "dmc"},
    };
    for (const Case &c : cases) {
        auto p = std::make_unique<BarcodePattern>();
        ASSERT_EQ(barcode_encode_cell(c.sym, c.value.c_str(), p.get(), nullptr, 0), st_ok) << c.value;
        EXPECT_EQ(decode(*p, c.name), c.read) << lbl_sym_name(c.sym) << " " << c.value;
    }
}

// ---- Structure from the symbologies' definitions ----------------------------

TEST(NewerCodes, BarsQuietZonesGuardsAndBearers) {
    struct Case {
        Symbology sym;
        const char *value;
        int quiet_left, quiet_right, bars;
        const char *start, *stop; // first and last bar modules
        std::vector<BarcodeGuard> guards; // from the first bar
        int bearer;
        const char *text;
    };
    const Case cases[] = {
        // EAN-8: 67 modules, guards 101 / 01010 / 101, 7 quiet modules each side.
        {sym_ean8, "5512345", 7, 7, 67, "101", "101", {{0, 3}, {31, 36}, {64, 67}}, 0, "55123457"},
        // UPC-E: 51 modules, start 101, end 010101, quiet 9 left and 7 right.
        {sym_upce, "0123456", 9, 7, 51, "101", "010101", {{0, 3}, {45, 51}}, 0, "01234565"},
        // ITF-14: start 1010, stop (wide bar, space, bar) 11101 at 3:1, ten
        // quiet modules, 14 digits of 5 elements (2 wide) in pairs: 14 x 9 + 4 + 5.
        {sym_itf14, "1540014128876", 10, 10, 135, "1010", "11101", {}, 3, "15400141288763"},
    };
    for (const Case &c : cases) {
        auto p = encode(c.sym, c.value);
        const std::string m = modules_string(*p);
        ASSERT_EQ(p->module_count, c.quiet_left + c.bars + c.quiet_right) << c.value;
        EXPECT_EQ(p->quiet_left, c.quiet_left);
        EXPECT_EQ(m.substr(0, c.quiet_left), std::string(c.quiet_left, '0'));
        EXPECT_EQ(m.substr(c.quiet_left + c.bars), std::string(c.quiet_right, '0'));
        EXPECT_EQ(m.substr(c.quiet_left, std::strlen(c.start)), c.start);
        EXPECT_EQ(m.substr(c.quiet_left + c.bars - std::strlen(c.stop), std::strlen(c.stop)), c.stop);
        ASSERT_EQ(p->guard_count, static_cast<int32_t>(c.guards.size()));
        for (size_t g = 0; g < c.guards.size(); g++) {
            EXPECT_EQ(p->guards[g].first, c.guards[g].first + c.quiet_left);
            EXPECT_EQ(p->guards[g].end, c.guards[g].end + c.quiet_left);
        }
        EXPECT_EQ(p->bearer, c.bearer);
        EXPECT_EQ(p->rows, 0);
        EXPECT_STREQ(p->text, c.text);
    }
}

TEST(NewerCodes, MatrixSizesAndQuietZones) {
    // "0" is a version 1 QR Code (21 modules) and a 10 x 10 DataMatrix.
    struct Case {
        Symbology sym;
        const char *value;
        int side, quiet;
    };
    const Case cases[] = {{sym_qr, "0", 21, 4}, {sym_datamatrix, "0", 10, 2}, {sym_qr, kReservedUrl, 0, 4}};
    for (const Case &c : cases) {
        auto p = encode(c.sym, c.value);
        ASSERT_GT(p->rows, 0);
        EXPECT_EQ(p->rows, p->module_count) << "square";
        if (c.side) {
            EXPECT_EQ(p->rows, c.side + 2 * c.quiet);
        }
        EXPECT_EQ(p->quiet_left, c.quiet);
        EXPECT_EQ(p->text_length, 0) << "no human-readable line";
        const int n = p->module_count;
        for (int i = 0; i < n; i++) {
            for (int q = 0; q < c.quiet; q++) {
                EXPECT_EQ(p->matrix[q * n + i], 0);
                EXPECT_EQ(p->matrix[(n - 1 - q) * n + i], 0);
                EXPECT_EQ(p->matrix[i * n + q], 0);
                EXPECT_EQ(p->matrix[i * n + n - 1 - q], 0);
            }
        }
        if (c.sym == sym_qr) {
            // The top-left finder: a 7 x 7 dark ring around a light ring.
            const int q = c.quiet;
            for (int i = 0; i < 7; i++) {
                EXPECT_EQ(p->matrix[q * n + q + i], 1);
                EXPECT_EQ(p->matrix[(q + 6) * n + q + i], 1);
            }
            EXPECT_EQ(p->matrix[(q + 1) * n + q + 1], 0);
            EXPECT_EQ(p->matrix[(q + 3) * n + q + 3], 1);
        }
    }
    EXPECT_TRUE(barcode_is_2d(sym_qr) && barcode_is_2d(sym_datamatrix));
    EXPECT_FALSE(barcode_is_2d(sym_itf14) || barcode_is_2d(sym_code128));
}

// The largest symbols hold, by the symbologies' tables: QR Code version 40 at
// error correction M 2331 bytes; DataMatrix 144 x 144 3116 digits.
TEST(NewerCodes, LargestSymbolCapacity) {
    Status st;
    auto p = encode(sym_qr, std::string(2331, 'a'), &st);
    EXPECT_EQ(st, st_ok);
    EXPECT_EQ(p->rows, 177 + 8);
    encode(sym_qr, std::string(2332, 'a'), &st);
    EXPECT_EQ(st, st_range);
    EXPECT_EQ(why(sym_qr, std::string(2332, 'a')), "A QR code symbol holds at most 2331 characters of this value; it has 2332.");
    p = encode(sym_datamatrix, std::string(3116, '7'), &st);
    EXPECT_EQ(st, st_ok);
    EXPECT_EQ(p->rows, 144 + 4);
    encode(sym_datamatrix, std::string(3117, '7'), &st);
    EXPECT_EQ(st, st_range);
    // Characters, not bytes: "é" is two bytes and one character.
    std::string accents;
    for (int i = 0; i < 1200; i++) accents += "\u00e9";
    int32_t bytes = 0;
    const int32_t fit = barcode_2d_fit(sym_qr, accents.c_str(), barcode_max_matrix, &bytes);
    EXPECT_EQ(fit, 2331 / 2);
    EXPECT_EQ(bytes, 2 * fit);
    EXPECT_EQ(barcode_char_count(accents.c_str()), 1200);
    // The most that fits a smaller symbol: version 4 (33 modules, 41 with the
    // quiet zones) holds 62 bytes at error correction M.
    EXPECT_EQ(barcode_2d_fit(sym_qr, std::string(100, 'a').c_str(), 44, nullptr), 62);
    EXPECT_EQ(barcode_2d_fit(sym_qr, std::string(100, 'a').c_str(), 28, nullptr), 0);
}

// ---- Check digits and refusals ------------------------------------------------

TEST(NewerCodes, RefusalsInOneSentence) {
    struct Case {
        Symbology sym;
        const char *value;
        const char *sentence;
    };
    const Case cases[] = {
        {sym_ean8, "55123450", "The EAN-8 check digit is wrong: the last digit should be 7, not 0. Tagmint does not correct it for you."},
        {sym_ean8, "551234", "EAN-8 needs 7 digits, or 8 with the check digit; this has 6."},
        {sym_ean8, "5512345X", "EAN-8 takes digits only."},
        {sym_ean8, "", "EAN-8 needs a value, and this one is empty."},
        {sym_upce, "01234566", "The UPC-E check digit is wrong: the last digit should be 5, not 6. Tagmint does not correct it for you."},
        {sym_upce, "2123456", "UPC-E numbers begin with the number system 0 or 1; this one begins with 2."},
        {sym_upce, "012345678901", "UPC-E needs 7 digits, or 8 with the check digit; this has 12."},
        {sym_itf14, "15400141288760", "The ITF-14 check digit is wrong: the last digit should be 3, not 0. Tagmint does not correct it for you."},
        {sym_itf14, "154001412887", "ITF-14 needs 13 digits, or 14 with the check digit; this has 12."},
        {sym_itf14, "1540014128876-", "ITF-14 takes digits only."},
        {sym_itf14, "1.54001E+13", "ITF-14 cannot use 1.54001E+13: the spreadsheet wrote a long number in scientific notation, and its last digits are lost. Format the column as text before saving, so that every digit is kept."},
        {sym_qr, "", "QR code needs a value, and this one is empty."},
        {sym_datamatrix, "", "DataMatrix needs a value, and this one is empty."},
    };
    for (const Case &c : cases) {
        auto p = std::make_unique<BarcodePattern>();
        EXPECT_EQ(barcode_encode_cell(c.sym, c.value, p.get(), nullptr, 0), st_invalid) << c.value;
        EXPECT_EQ(why(c.sym, c.value), c.sentence) << c.value;
    }
}

TEST(NewerCodes, UpceExpansionByTheLastDigit) {
    // The zero-suppression rules: the sixth digit says where the zeros go.
    const char *cases[][2] = {
        {"0120003", "01200000000"}, {"0123450", "01200000345"}, {"0123451", "01210000345"},
        {"0123452", "01220000345"}, {"0123453", "01230000045"}, {"0123454", "01234000005"},
        {"0123455", "01234500005"}, {"1123459", "11234500009"}, {"01234565", "01234500006"},
    };
    for (const auto &c : cases) {
        char out[12];
        ASSERT_EQ(upce_expand(c[0], out), st_ok) << c[0];
        EXPECT_STREQ(out, c[1]) << c[0];
    }
    char out[12];
    EXPECT_EQ(upce_expand("2123456", out), st_invalid);
    EXPECT_EQ(upce_expand("012345", out), st_invalid);
    EXPECT_EQ(upce_expand("01234a5", out), st_invalid);
    EXPECT_EQ(upce_expand(nullptr, out), st_invalid);
}

// ---- The symbology a value is ------------------------------------------------

// In a column that says only "barcode", digits of a retail code's length
// with their check digit are that code, read back as such by zbarimg; the
// same lengths with a wrong check digit are refused with the digit they
// should end in (the GS1 examples' own check digits); anything else is
// Code 128 exactly as written.
TEST(GuessedCodes, EachValueIsTheCodeItIs) {
    struct Case {
        const char *value;
        Symbology sym;
        const char *read;  // zbarimg's line; "" when refused
        const char *why;   // the refusal
    };
    const Case cases[] = {
        {"4006381333931", sym_ean13, "EAN-13:4006381333931", ""},
        {" 036000291452 ", sym_upca, "UPC-A:036000291452", ""},
        {"96385074", sym_ean8, "EAN-8:96385074", ""},
        {"15400141288763", sym_itf14, "I2/5:15400141288763", ""},
        {"ABC-123", sym_code128, "CODE-128:ABC-123", ""},
        {"36000291452", sym_code128, "CODE-128:36000291452", ""},
        {"123456789", sym_code128, "CODE-128:123456789", ""},
        {"4006381333931 7", sym_code128, "CODE-128:4006381333931 7", ""},
        {"4006381333932", sym_ean13, "",
         "4006381333932 looks like an EAN-13 whose check digit is wrong: the last digit should be 1; fix it, or "
         "give --sym code128 to print it as written."},
        {"036000291453", sym_upca, "",
         "036000291453 looks like a UPC-A whose check digit is wrong: the last digit should be 2; fix it, or give "
         "--sym code128 to print it as written."},
        {"55123450", sym_ean8, "",
         "55123450 looks like an EAN-8 whose check digit is wrong: the last digit should be 7; fix it, or give "
         "--sym code128 to print it as written."},
        {" 15400141288760", sym_itf14, "",
         "15400141288760 looks like an ITF-14 whose check digit is wrong: the last digit should be 3; fix it, or "
         "give --sym code128 to print it as written."},
    };
    int n = 0;
    for (const Case &c : cases) {
        EXPECT_EQ(barcode_symbology_of(c.value), c.sym) << c.value;
        auto p = std::make_unique<BarcodePattern>();
        char buf[512];
        const Status st = barcode_encode_guessed(c.value, p.get(), buf, sizeof buf);
        EXPECT_STREQ(buf, c.why) << c.value;
        if (c.why[0]) {
            EXPECT_EQ(st, st_invalid) << c.value;
            // What the sentence offers prints the digits as written.
            ASSERT_EQ(barcode_encode_cell(sym_code128, c.value, p.get(), nullptr, 0), st_ok);
            continue;
        }
        ASSERT_EQ(st, st_ok) << c.value;
        std::string read = decode(*p, "guess" + std::to_string(n++), true);
        EXPECT_EQ(read, c.read) << c.value;
    }
    EXPECT_EQ(barcode_symbology_of(nullptr), sym_code128);
    auto p = std::make_unique<BarcodePattern>();
    char buf[64];
    EXPECT_EQ(barcode_encode_guessed("", p.get(), buf, sizeof buf), st_invalid);
    EXPECT_STREQ(buf, "Code 128 needs a value, and this one is empty.");
}

// QR Code and DataMatrix say "UTF-8" (ECI 26) when the value is not plain
// ASCII, so that a phone reads "grün" and not "grÃ¼n"; ASCII values keep
// the symbol they always had, without the designator.
TEST(NewerCodes, Utf8ValuesCarryTheUtf8Eci) {
    const std::string green = "gr\u00fcn";
    auto qr = encode(sym_qr, green);
    EXPECT_EQ(qr->eci, 26);
    // Read as text (not -Sbinary), zbarimg follows the designator.
    auto read_text = [](const BarcodePattern &p) {
        const int scale = 4;
        const std::string path = testing::TempDir() + "barcode_zint_eci_" + std::to_string(getpid()) + ".pgm";
        FILE *f = lbl_fopen(path.c_str(), "wb");
        if (!f) return std::string();
        std::fprintf(f, "P5\n%d %d\n255\n", p.module_count * scale, p.rows * scale);
        for (int y = 0; y < p.rows * scale; y++)
            for (int x = 0; x < p.module_count * scale; x++)
                std::fputc(p.matrix[(y / scale) * p.module_count + x / scale] ? 0 : 255, f);
        std::fclose(f);
        std::string out = run_program("/usr/bin/zbarimg", {"--nodbus", "--raw", "-q", path}).out;
        std::remove(path.c_str());
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    };
    EXPECT_EQ(read_text(*qr), green);
    auto dm = encode(sym_datamatrix, green);
    EXPECT_EQ(dm->eci, 26);
    EXPECT_EQ(decode(*dm, "dmeci"), "\x1a" + green);
    for (Symbology sym : {sym_qr, sym_datamatrix}) {
        auto plain = encode(sym, "https://shop.example/p/1");
        EXPECT_EQ(plain->eci, 0) << lbl_sym_name(sym);
    }
    auto plain = encode(sym_datamatrix, "gruen");
    EXPECT_EQ(decode(*plain, "dmplain"), "gruen") << "no designator before ASCII data";
}
