// Code 128, EAN-13 and UPC-A encoders: symbol sequences, exact module rows,
// refusal messages, ZPL field data, hostile values, and two independent
// checks: zint's module rows and zbarimg decoding a rasterised pattern.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "barcode/barcode.h"
#include "barcode/barcode_internal.h"
#include "code128_zint.h"
#include "support/messages.h"
#include "support/platform.h"

namespace {

constexpr Symbology code128 = sym_code128, ean13 = sym_ean13, upca = sym_upca;
constexpr Symbology sym_unknown = static_cast<Symbology>(lbl_sym_count);

std::string modules_string(const BarcodePattern &p) {
    std::string s;
    for (int i = 0; i < p.module_count; i++) s += p.modules[i] ? '1' : '0';
    return s;
}

std::vector<int32_t> symbols(const char *value) {
    int32_t out[code128_max_symbols];
    int32_t count = -1;
    EXPECT_EQ(code128_symbols(value, out, &count), st_ok) << value;
    return std::vector<int32_t>(out, out + count);
}

std::string message(Symbology sym, const char *value, size_t size = 256) {
    std::vector<char> buf(size + 1, 'x');
    barcode_message(sym, value, buf.data(), size);
    EXPECT_EQ(buf[size], 'x') << "wrote past the buffer";
    return std::string(buf.data());
}

// Runs argv[0] with the given arguments, stdout captured and stderr
// discarded; waits for that process by its id. Returns its exit status, or
// -1 when it could not run.
int run_capture(const std::vector<std::string> &args, std::string *out) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(fds[1], 1);
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char *> argv;
        for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    out->clear();
    char chunk[4096];
    ssize_t got;
    while ((got = read(fds[0], chunk, sizeof chunk)) > 0) out->append(chunk, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// zint's module row for a value, as '0'/'1', without quiet zones. Its dump
// prints the row as hex bytes padded with zero bits to a whole byte.
std::string zint_row(int zint_type, const std::string &value) {
    std::string out;
    int rc = run_capture({"zint", "--dump", "-b", std::to_string(zint_type), "-d", value}, &out);
    EXPECT_EQ(rc, 0) << "zint failed for " << value;
    std::string bits;
    for (size_t i = 0; i < out.size(); i++) {
        char c = out[i];
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c == '\n') break;  // one row is all we need
        else continue;
        for (int b = 3; b >= 0; b--) bits += (v >> b) & 1 ? '1' : '0';
    }
    return bits;
}

// The symbol of a pattern without its quiet zones.
std::string bars_only(const BarcodePattern &p, int trailing_quiet) {
    return modules_string(p).substr(p.quiet_left, p.module_count - p.quiet_left - trailing_quiet);
}

void expect_matches_zint(Symbology sym, int zint_type, int trailing_quiet, const std::string &value) {
    BarcodePattern p;
    ASSERT_EQ(barcode_encode(sym, value.c_str(), &p), st_ok) << value;
    std::string ours = bars_only(p, trailing_quiet);
    std::string theirs = zint_row(zint_type, value);
    ASSERT_GE(theirs.size(), ours.size()) << value;
    EXPECT_EQ(theirs.substr(0, ours.size()), ours) << value;
    EXPECT_EQ(theirs.find('1', ours.size()), std::string::npos) << "zint symbol longer for " << value;
    EXPECT_LT(theirs.size() - ours.size(), 8u) << value;
}

// Writes the pattern as an 8-bit grey PGM, `scale` pixels per module, and
// returns what zbarimg reads from it ("" when it reads nothing).
std::string zbar_decode(const BarcodePattern &p, const std::string &name) {
    const int scale = 3, height = 80;
    const int width = p.module_count * scale;
    std::string path = testing::TempDir() + "barcode_test_" + name + ".pgm";
    FILE *f = lbl_fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (!f) return "";
    std::fprintf(f, "P5\n%d %d\n255\n", width, height);
    std::vector<unsigned char> row(static_cast<size_t>(width));
    for (int x = 0; x < width; x++) row[x] = p.modules[x / scale] ? 0 : 255;
    for (int y = 0; y < height; y++) std::fwrite(row.data(), 1, row.size(), f);
    std::fclose(f);
    std::string out;
    run_capture({"zbarimg", "--raw", "-q", "-Supca.enable", path}, &out);
    std::remove(path.c_str());
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

int leading_spaces(const BarcodePattern &p) {
    int n = 0;
    while (n < p.module_count && !p.modules[n]) n++;
    return n;
}

int trailing_spaces(const BarcodePattern &p) {
    int n = 0;
    while (n < p.module_count && !p.modules[p.module_count - 1 - n]) n++;
    return n;
}

bool all_zero(const BarcodePattern &p) {
    const unsigned char *b = reinterpret_cast<const unsigned char *>(&p);
    for (size_t i = 0; i < sizeof p; i++)
        if (b[i]) return false;
    return true;
}

}  // namespace

// ---- Code 128 ------------------------------------------------------------

TEST(Code128, SymbolSequencesCheckValuesAndModuleCounts) {
    struct Case {
        const char *value;
        std::vector<int32_t> values;
        int check;
        int modules;
    };
    const Case cases[] = {
        {"12345678", {105, 12, 34, 56, 78}, 47, 99},
        {"1234", {105, 12, 34}, 82, 77},
        {"123", {104, 17, 18, 19}, 8, 88},
        {"12345", {104, 99, 12, 34, 100, 21}, 10, 110},
        {"1234567", {104, 99, 12, 34, 56, 100, 23}, 58, 121},
        {"A12345B", {104, 33, 99, 12, 34, 100, 21, 34}, 32, 132},
        {"AB1234C", {104, 33, 34, 99, 12, 34, 100, 35}, 20, 132},
        {"A", {104, 33}, 34, 66},
        {"00", {104, 16, 16}, 49, 66 + 11},
        // A run of 4+ at the end of a B value goes to C even when odd: the
        // last digit returns to B.
        {"AB12345", {104, 33, 34, 99, 12, 34, 100, 21}, -1, 132},
        // Runs of 1 to 3 digits stay in B.
        {"A123B", {104, 33, 17, 18, 19, 34}, -1, 110},
        // C start, then a letter forces B.
        {"1234A", {104, 99, 12, 34, 100, 33}, -1, 110},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(symbols(c.value), c.values) << c.value;
        BarcodePattern p;
        ASSERT_EQ(barcode_encode(code128, c.value, &p), st_ok) << c.value;
        EXPECT_EQ(p.module_count, c.modules) << c.value;
        EXPECT_EQ(p.quiet_left, 10);
        EXPECT_EQ(p.guard_count, 0);
        // The modules read back through zint's patterns: the listed symbols,
        // then the check symbol.
        const std::vector<int> drawn = c128z::symbols_of_row(bars_only(p, 10));
        ASSERT_EQ(drawn.size(), c.values.size() + 1) << c.value;
        EXPECT_EQ(std::vector<int32_t>(drawn.begin(), drawn.end() - 1), c.values) << c.value;
        if (c.check >= 0) {
            EXPECT_EQ(drawn.back(), c.check) << c.value;
        }
    }
}

// The pattern table read from zint holds every value it was built to learn.
TEST(Code128, ZintPatternTableIsComplete) {
    EXPECT_EQ(c128z::table().size(), 104u);
    for (int v = 0; v <= 105; v++) {
        bool seen = false;
        for (const auto &entry : c128z::table()) seen = seen || entry.second == v;
        EXPECT_EQ(seen, v != 101 && v != 102) << v;
    }
}

TEST(Code128, ExactModulesOfTheSmallestSymbol) {
    BarcodePattern p;
    ASSERT_EQ(barcode_encode(code128, "A", &p), st_ok);
    const std::string quiet(10, '0');
    // Start B, 'A' (33), check 34, stop.
    EXPECT_EQ(modules_string(p), quiet + "11010010000" + "10100011000" + "10001011000" + "1100011101011" + quiet);
    for (int i = p.module_count; i < barcode_max_modules; i++) ASSERT_EQ(p.modules[i], 0) << i;
    EXPECT_STREQ(p.text, "A");
    EXPECT_EQ(p.text_length, 1);
}

TEST(Code128, ExactModulesOfAStartCSymbol) {
    BarcodePattern p;
    ASSERT_EQ(barcode_encode(code128, "1234", &p), st_ok);
    const std::string quiet(10, '0');
    // Start C (105), 12, 34, check 82, stop.
    EXPECT_EQ(modules_string(p), quiet + "11010011100" + "10110011100" + "10001011000" + "10010011110" +
                                     "1100011101011" + quiet);
}

// zint chooses the same code sets where the choice is forced: all digits of
// even length >= 4 (set C throughout) and values without digits (set B).
// Together the values below use every Code 128 value 0..105 as data, switch,
// start or check, so the whole width table is compared.
TEST(Code128, ModulesMatchZintWhereCodeSetIsForced) {
    std::vector<std::string> values = {"1234", "12345678", "0000", "999999", "A", "Hello, World!", "a b c"};
    std::string all_pairs;
    for (int i = 0; i < 100; i++) {
        char two[3];
        std::snprintf(two, sizeof two, "%02d", i);
        all_pairs += two;
    }
    for (size_t at = 0; at < all_pairs.size(); at += 40) values.push_back(all_pairs.substr(at, 40));
    std::string printable;
    for (int c = 0x20; c <= 0x7E; c++)
        if (c < '0' || c > '9') printable += static_cast<char>(c);
    for (size_t at = 0; at < printable.size(); at += 30) values.push_back(printable.substr(at, 30));
    // Check values vary with the data; these spread them over the table.
    for (int shift = 1; shift <= 24; shift++) values.push_back(printable.substr(shift, 5) + "~");
    for (const auto &v : values) expect_matches_zint(code128, 20, 10, v);
}

TEST(Code128, ZbarDecodesEveryCodeSetRoute) {
    // Start C; start B; B->C->B inside; the B->C switch at the end of a B value;
    // punctuation that the ZPL path escapes.
    const char *values[] = {"12345678", "1234", "123", "12345", "1234567", "A12345B", "AB1234C",
                            "AB12345", "A", "00", "Tagmint-42 ^_~>"};
    for (const char *v : values) {
        BarcodePattern p;
        ASSERT_EQ(barcode_encode(code128, v, &p), st_ok) << v;
        EXPECT_EQ(zbar_decode(p, "c128"), v);
    }
}

TEST(Code128, HumanReadableTextKeepsAtMost31Bytes) {
    const std::string v31(31, 'x');
    const std::string v32 = std::string(31, 'y') + "Z";
    BarcodePattern p;
    ASSERT_EQ(barcode_encode(code128, v31.c_str(), &p), st_ok);
    EXPECT_EQ(p.text, v31);
    EXPECT_EQ(p.text_length, 31);
    ASSERT_EQ(barcode_encode(code128, v32.c_str(), &p), st_ok);
    EXPECT_EQ(p.text, std::string(31, 'y'));
    EXPECT_EQ(p.text_length, 31);
}

// 512 modules hold a start and 41 data or switch values (506 modules); one
// more value is refused as too long before any module is written past the
// array. code128_symbols itself allows 190 values.
TEST(Code128, CapacityLimits) {
    BarcodePattern p;
    const std::string fits(41, 'A'), over(42, 'A');
    ASSERT_EQ(barcode_encode(code128, fits.c_str(), &p), st_ok);
    EXPECT_EQ(p.module_count, 506);
    EXPECT_EQ(barcode_encode(code128, over.c_str(), &p), st_range);
    EXPECT_TRUE(all_zero(p));
    EXPECT_EQ(message(code128, over.c_str()), "Code 128: this value is too long to fit one symbol.");

    // Digits pack two to a value: 82 digits are 41 values.
    EXPECT_EQ(barcode_encode(code128, std::string(82, '7').c_str(), &p), st_ok);
    EXPECT_EQ(barcode_encode(code128, std::string(84, '7').c_str(), &p), st_range);

    int32_t out[code128_max_symbols], n = -1;
    EXPECT_EQ(code128_symbols(std::string(189, 'A').c_str(), out, &n), st_ok);
    EXPECT_EQ(n, 190);
    EXPECT_EQ(code128_symbols(std::string(190, 'A').c_str(), out, &n), st_range);
    EXPECT_EQ(code128_symbols(std::string(378, '5').c_str(), out, &n), st_ok);
    EXPECT_EQ(n, 190);
    EXPECT_EQ(code128_symbols(std::string(380, '5').c_str(), out, &n), st_range);
}

TEST(Code128, RefusalsAndTheirSentences) {
    const std::string ascii =
        "Code 128 here takes printable ASCII only (letters, digits, punctuation, space). Other characters are "
        "not supported.";
    const std::string empty = "Code 128 needs a value, and this one is empty.";
    struct Case {
        const char *value;
        Status st;
        std::string text;
    };
    const Case cases[] = {
        {"", st_invalid, empty},
        {nullptr, st_invalid, empty},
        {"A\tB", st_invalid, ascii},
        {"A\nB", st_invalid, ascii},
        {"A\x7F", st_invalid, ascii},
        {"\x80", st_invalid, ascii},
        {"caf\xC3\xA9", st_invalid, ascii},
        {"\xFF\xFE", st_invalid, ascii},
        {"\x01", st_invalid, ascii},
        {"ok", st_ok, ""},
    };
    for (const Case &c : cases) {
        BarcodePattern p;
        std::memset(&p, 0xAB, sizeof p);
        EXPECT_EQ(barcode_encode(code128, c.value, &p), c.st) << (c.value ? c.value : "(null)");
        if (c.st != st_ok && c.value) {
            EXPECT_TRUE(all_zero(p));
        }
        EXPECT_EQ(message(code128, c.value), c.text);
        char buf[8] = "keep";
        EXPECT_EQ(barcode_message(code128, c.value, buf, 0), c.st);
        EXPECT_STREQ(buf, "keep");
        EXPECT_EQ(barcode_message(code128, c.value, nullptr, 100), c.st);
    }
    // A bad byte is reported as such even in a value far too long.
    std::string long_bad(10000, 'A');
    long_bad[9999] = '\t';
    EXPECT_EQ(message(code128, long_bad.c_str()), ascii);
    // The sentence is cut with snprintf semantics.
    EXPECT_EQ(message(code128, "", 9), "Code 128");
    EXPECT_EQ(message(code128, "", 1), "");
}

TEST(Code128, NullArgumentsAndUnknownSymbology) {
    BarcodePattern p;
    std::memset(&p, 0xAB, sizeof p);
    EXPECT_EQ(barcode_encode(code128, nullptr, &p), st_invalid);
    EXPECT_EQ(p.module_count, static_cast<int32_t>(0xABABABAB)) << "a null value leaves the pattern untouched";
    EXPECT_EQ(barcode_encode(code128, "A", nullptr), st_invalid);
    EXPECT_EQ(barcode_encode(sym_unknown, "A", &p), st_invalid);
    EXPECT_TRUE(all_zero(p));
    EXPECT_EQ(barcode_encode(static_cast<Symbology>(-1), "A", &p), st_invalid);
    EXPECT_EQ(message(sym_unknown, ""), "? needs a value, and this one is empty.");

    int32_t out[code128_max_symbols], n = 5;
    EXPECT_EQ(code128_symbols(nullptr, out, &n), st_invalid);
    EXPECT_EQ(code128_symbols("A", nullptr, &n), st_invalid);
    EXPECT_EQ(code128_symbols("A", out, nullptr), st_invalid);
    EXPECT_EQ(gs1_check_digit(nullptr), -1);
}

TEST(Code128, ZplFieldData) {
    struct Case {
        const char *value;
        const char *data;
    };
    const Case cases[] = {
        {"12345678", ">;12345678"},
        {"A>B^", ">:A>0B_5E"},
        {"12345", ">:>51234>65"},
        {"a_b~c", ">:a_5Fb_7Ec"},
        {"0123", ">;0123"},
        {"AB1234C", ">:AB>51234>6C"},
        {"1234A", ">:>51234>6A"},
    };
    for (const Case &c : cases) {
        char buf[512];
        EXPECT_EQ(lbl_code128_zpl_data(c.value, buf, sizeof buf), st_ok) << c.value;
        EXPECT_STREQ(buf, c.data);
    }

    char small[16];
    EXPECT_EQ(lbl_code128_zpl_data("A", small, 2), st_range);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(lbl_code128_zpl_data("A", small, 3), st_range) << "A and its NUL need one byte more";
    EXPECT_EQ(lbl_code128_zpl_data("A", small, 4), st_ok);
    EXPECT_STREQ(small, ">:A");
    // An escape is never cut in half.
    EXPECT_EQ(lbl_code128_zpl_data("^", small, 5), st_range);
    EXPECT_EQ(lbl_code128_zpl_data("^", small, 6), st_ok);
    EXPECT_STREQ(small, ">:_5E");

    EXPECT_EQ(lbl_code128_zpl_data("", small, sizeof small), st_invalid);
    EXPECT_EQ(lbl_code128_zpl_data("\xC3\xA9", small, sizeof small), st_invalid);
    EXPECT_EQ(lbl_code128_zpl_data("A", nullptr, 100), st_invalid);
    EXPECT_EQ(lbl_code128_zpl_data(std::string(190, 'A').c_str(), small, sizeof small), st_range);

    // Not bound by the module array: 189 values of '~' need 2 + 189 * 3 bytes.
    std::string tildes(189, '~');
    std::vector<char> big(2 + 189 * 3 + 1);
    EXPECT_EQ(lbl_code128_zpl_data(tildes.c_str(), big.data(), big.size()), st_ok);
    EXPECT_EQ(std::strlen(big.data()), big.size() - 1);
    EXPECT_EQ(lbl_code128_zpl_data(tildes.c_str(), big.data(), big.size() - 1), st_range);
}

// ---- EAN-13 and UPC-A ----------------------------------------------------

TEST(Gs1, CheckDigit) {
    EXPECT_EQ(gs1_check_digit("400638133393"), 1);
    EXPECT_EQ(gs1_check_digit("000000000000"), 0);
    EXPECT_EQ(gs1_check_digit("03600029145"), 2);
    EXPECT_EQ(gs1_check_digit("7"), 9);
    EXPECT_EQ(gs1_check_digit(""), -1);
    EXPECT_EQ(gs1_check_digit(nullptr), -1);
    EXPECT_EQ(gs1_check_digit("40063813339A"), -1);
    EXPECT_EQ(gs1_check_digit(std::string(10000, '9').c_str()), 0);
}

TEST(Ean13, SampleValueWithComputedCheckDigit) {
    BarcodePattern p;
    ASSERT_EQ(barcode_encode(ean13, "400638133393", &p), st_ok);
    EXPECT_STREQ(p.text, "4006381333931");
    EXPECT_EQ(p.text_length, 13);
    EXPECT_EQ(p.module_count, 113);
    EXPECT_EQ(p.quiet_left, 11);
    ASSERT_EQ(p.guard_count, 3);
    EXPECT_EQ(p.guards[0].first, 11);
    EXPECT_EQ(p.guards[0].end, 14);
    EXPECT_EQ(p.guards[1].first, 56);
    EXPECT_EQ(p.guards[1].end, 61);
    EXPECT_EQ(p.guards[2].first, 103);
    EXPECT_EQ(p.guards[2].end, 106);
    const std::string m = modules_string(p);
    // First digit 4: left digits in sets A B A A B B.
    EXPECT_EQ(m, std::string(11, '0') + "101" + "0001101" /*0 A*/ + "0100111" /*0 B*/ + "0101111" /*6 A*/ +
                     "0111101" /*3 A*/ + "0001001" /*8 B*/ + "0110011" /*1 B*/ + "01010" + "1000010" /*3*/ +
                     "1000010" /*3*/ + "1000010" /*3*/ + "1110100" /*9*/ + "1000010" /*3*/ + "1100110" /*1*/ + "101" + std::string(7, '0'));
    for (int i = 113; i < barcode_max_modules; i++) ASSERT_EQ(p.modules[i], 0);

    BarcodePattern q;
    ASSERT_EQ(barcode_encode(ean13, "4006381333931", &q), st_ok);
    EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0) << "given and computed check digits give the same symbol";
}

TEST(Ean13UpcA, MatchZint) {
    const char *ean[] = {"400638133393", "4006381333931", "000000000000", "123456789012", "978020137962",
                         "590123412345", "871125300120", "761234567890", "297654321001", "867530900000",
                         "312345678901", "654321098765"};  // every first digit selects its own number sets
    for (const char *v : ean) expect_matches_zint(ean13, 13, 7, v);
    const char *upc[] = {"03600029145", "036000291452", "12345678901", "00000000000", "98765432109"};
    for (const char *v : upc) expect_matches_zint(upca, 34, 9, v);
}

TEST(Ean13UpcA, ZbarDecodes) {
    struct Case {
        Symbology sym;
        const char *value;
        const char *decoded;
    };
    const Case cases[] = {
        {ean13, "400638133393", "4006381333931"},
        {ean13, "4006381333931", "4006381333931"},
        // With UPC-A enabled zbar names an EAN-13 that begins with 0 as its UPC-A.
        {ean13, "000000000000", "000000000000"},
        {ean13, "590123412345", "5901234123457"},
        {ean13, "978020137962", "9780201379624"},
        {upca, "03600029145", "036000291452"},
        {upca, "036000291452", "036000291452"},
        {upca, "12345678901", "123456789012"},
    };
    for (const Case &c : cases) {
        BarcodePattern p;
        ASSERT_EQ(barcode_encode(c.sym, c.value, &p), st_ok) << c.value;
        EXPECT_EQ(zbar_decode(p, "ean"), c.decoded) << c.value;
    }
}

TEST(Ean13UpcA, QuietZonesAndGuards) {
    struct Case {
        Symbology sym;
        const char *value;
        int left, right;
        BarcodeGuard guards[3];
    };
    const Case cases[] = {
        {ean13, "400638133393", 11, 7, {{11, 14}, {56, 61}, {103, 106}}},
        {ean13, "000000000000", 11, 7, {{11, 14}, {56, 61}, {103, 106}}},
        {upca, "03600029145", 9, 9, {{9, 12}, {54, 59}, {101, 104}}},
        {upca, "99999999999", 9, 9, {{9, 12}, {54, 59}, {101, 104}}},
    };
    for (const Case &c : cases) {
        BarcodePattern p;
        ASSERT_EQ(barcode_encode(c.sym, c.value, &p), st_ok);
        EXPECT_EQ(p.module_count, 113);
        EXPECT_EQ(p.quiet_left, c.left);
        EXPECT_EQ(leading_spaces(p), c.left) << c.value;
        EXPECT_EQ(trailing_spaces(p), c.right) << c.value;
        ASSERT_EQ(p.guard_count, 3);
        const int q = c.left;
        for (int g = 0; g < 3; g++) {
            EXPECT_EQ(p.guards[g].first, c.guards[g].first);
            EXPECT_EQ(p.guards[g].end, c.guards[g].end);
        }
        const std::string m = modules_string(p);
        EXPECT_EQ(m.substr(q, 3), "101");
        EXPECT_EQ(m.substr(q + 45, 5), "01010");
        EXPECT_EQ(m.substr(q + 92, 3), "101");
        for (int j = 0; j < 6; j++) {
            EXPECT_EQ(m[q + 3 + 7 * j], '0') << "left digit starts with a space";
            EXPECT_EQ(m[q + 50 + 7 * j], '1') << "right digit starts with a bar";
        }
    }
    // Code 128 keeps ten quiet modules on either side.
    BarcodePattern p;
    ASSERT_EQ(barcode_encode(code128, "AB1234C", &p), st_ok);
    EXPECT_EQ(leading_spaces(p), 10);
    EXPECT_EQ(trailing_spaces(p), 10);
}

TEST(Ean13UpcA, UpcAIsEan13WithALeadingZero) {
    BarcodePattern u, e;
    ASSERT_EQ(barcode_encode(upca, "03600029145", &u), st_ok);
    ASSERT_EQ(barcode_encode(ean13, "003600029145", &e), st_ok);
    EXPECT_STREQ(u.text, "036000291452");
    EXPECT_EQ(u.text_length, 12);
    EXPECT_EQ(bars_only(u, 9), bars_only(e, 7));
}

TEST(Ean13UpcA, RefusalsAndTheirSentences) {
    const std::string ten_thousand(10000, '1');
    struct Case {
        Symbology sym;
        const char *value;
        std::string text;
    };
    const Case cases[] = {
        {ean13, "4006381333930",
         "The EAN-13 check digit is wrong: the last digit should be 1, not 0. Tagmint does not correct it for you."},
        {upca, "036000291453",
         "The UPC-A check digit is wrong: the last digit should be 2, not 3. Tagmint does not correct it for you."},
        {ean13, "40063813339", "EAN-13 needs 12 digits, or 13 with the check digit; this has 11."},
        {upca, "4006381333931", "UPC-A needs 11 digits, or 12 with the check digit; this has 13."},
        {ean13, ten_thousand.c_str(), "EAN-13 needs 12 digits, or 13 with the check digit; this has 10000."},
        {ean13, "400638 133393", "EAN-13 takes digits only."},
        {ean13, "4006-38133393", "EAN-13 takes digits only."},
        {ean13, "4-0", "EAN-13 takes digits only."},
        {upca, "0360002914\xC3\xA9", "UPC-A takes digits only."},
        {ean13, "", "EAN-13 needs a value, and this one is empty."},
        {upca, nullptr, "UPC-A needs a value, and this one is empty."},
    };
    for (const Case &c : cases) {
        BarcodePattern p;
        std::memset(&p, 0xAB, sizeof p);
        EXPECT_EQ(barcode_encode(c.sym, c.value, &p), st_invalid);
        if (c.value) {
            EXPECT_TRUE(all_zero(p));
        }
        EXPECT_EQ(message(c.sym, c.value), c.text);
    }
    // Short values never get a message: their check digit is computed.
    EXPECT_EQ(message(ean13, "400638133393"), "");
    EXPECT_EQ(message(upca, "03600029145"), "");
}

// ---- Cells from a spreadsheet --------------------------------------------

// A table cell as the renderer and the ZPL encoder take it: damaged and
// ambiguous values are refused with their sentence, EAN/UPC digits lose the
// white space around them, anything else is exactly barcode_encode.
TEST(BarcodeCell, ScientificNotationIsRefusedForEverySymbology) {
    const char *damaged[] = {"4.00638E+12", "4,00638E+12", " 4.00638E+12\t", "1E+15", "4.00638e+12",
                             "-1.5E-07", "4.00638133393E+012"};
    for (Symbology sym : {code128, ean13, upca}) {
        for (const char *v : damaged) {
            BarcodePattern p;
            std::memset(&p, 0xAB, sizeof p);
            char why[400];
            EXPECT_EQ(barcode_encode_cell(sym, v, &p, why, sizeof why), st_invalid) << v;
            EXPECT_TRUE(all_zero(p)) << v;
            const std::string s = why;
            EXPECT_NE(s.find("scientific notation"), std::string::npos) << s;
            EXPECT_NE(s.find("Format the column as text before saving"), std::string::npos) << s;
        }
    }
    char why[400];
    BarcodePattern p;
    barcode_encode_cell(ean13, " 4.00638E+12 ", &p, why, sizeof why);
    EXPECT_STREQ(why, "EAN-13 cannot use 4.00638E+12: the spreadsheet wrote a long number in scientific "
                      "notation, and its last digits are lost. Format the column as text before saving, so "
                      "that every digit is kept.");
    barcode_encode_cell(code128, "4.00638E+12", &p, why, sizeof why);
    EXPECT_EQ(std::string(why).rfind("Code 128 cannot use 4.00638E+12:", 0), 0u) << why;
    // Codes that only look a little like numbers stay Code 128 values.
    for (const char *v : {"12E45", "4.00638E12", "E+12", "4.E+12", "AB1E+5", "1E+5X", "1.2.3E+4"}) {
        BarcodePattern a, b;
        ASSERT_EQ(barcode_encode_cell(code128, v, &a, why, sizeof why), st_ok) << v;
        EXPECT_STREQ(why, "") << v;
        ASSERT_EQ(barcode_encode(code128, v, &b), st_ok) << v;
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << v;
    }
}

// zint refuses a 12-digit UPC-A whose check digit is wrong: it says which
// 12-digit values are UPC-A codes independently of our check digit.
bool zint_takes_upca(const std::string &digits) {
    std::string out;
    return run_capture({"zint", "--dump", "-b", "34", "-d", digits}, &out) == 0;
}

TEST(BarcodeCell, TwelveDigitEanThatIsAUpcAIsAmbiguous) {
    struct Case {
        const char *value;
        bool refused;
        const char *text;  // pattern text when taken
    };
    const Case cases[] = {
        {"036000291452", true, nullptr},    // the UPC-A of the issue
        {"012345678905", true, nullptr},
        {"000000000000", true, nullptr},
        {"400638133393", false, "4006381333931"},  // not a UPC-A: gets its check digit
        {"036000291453", false, "0360002914539"},
        {"0036000291452", false, "0036000291452"},  // the 13-digit form is what to write
        {" 400638133393 ", false, "4006381333931"},
    };
    for (const Case &c : cases) {
        std::string digits = c.value;
        digits.erase(0, digits.find_first_not_of(' '));
        digits.erase(digits.find_last_not_of(' ') + 1);
        if (digits.size() == 12) {
            EXPECT_EQ(zint_takes_upca(digits), c.refused) << "zint disagrees on " << c.value;
        }
        BarcodePattern p;
        char why[400];
        const Status st = barcode_encode_cell(ean13, c.value, &p, why, sizeof why);
        if (c.refused) {
            EXPECT_EQ(st, st_invalid) << c.value;
            EXPECT_EQ(std::string(why), digits + " has 12 digits and ends in a valid UPC-A check digit, so it is "
                                                 "most likely a UPC-A code; as EAN-13 it would become the code "
                                                 "of another product. Write it as the 13 digits 0" +
                                                 digits + ", or head the column UPC.");
            // What the sentence tells to write is taken, and zint reads it as that same UPC-A.
            const std::string thirteen = "0" + digits;
            ASSERT_EQ(barcode_encode_cell(ean13, thirteen.c_str(), &p, why, sizeof why), st_ok);
            EXPECT_EQ(zbar_decode(p, "cell"), digits);
        } else {
            ASSERT_EQ(st, st_ok) << c.value;
            EXPECT_STREQ(why, "");
            EXPECT_STREQ(p.text, c.text);
            EXPECT_EQ(zbar_decode(p, "cell"), std::string(c.text)[0] == '0' ? std::string(c.text + 1) : c.text);
        }
        // Under a UPC-A heading the same digits are that UPC-A.
        if (c.refused) {
            ASSERT_EQ(barcode_encode_cell(upca, c.value, &p, why, sizeof why), st_ok);
            EXPECT_EQ(zbar_decode(p, "cell"), digits);
        }
    }
}

// A number cell drops the leading 0 of a UPC-A: 11 digits that are a whole
// UPC-A with a 0 in front (zint says which) are refused with the 12 digits
// to write, which then print that UPC-A; other 11-digit values still get
// their check digit.
TEST(BarcodeCell, ElevenDigitUpcAThatLostItsZeroIsAmbiguous) {
    const struct {
        const char *value;
        const char *text; // pattern text when taken
    } cases[] = {
        {"36000291452", nullptr}, {" 12345678905 ", nullptr},
        {"03600029145", "036000291452"}, {"36000291453", "360002914539"},
    };
    for (const auto &c : cases) {
        std::string digits = c.value;
        digits.erase(0, digits.find_first_not_of(' '));
        digits.erase(digits.find_last_not_of(' ') + 1);
        const bool refused = c.text == nullptr;
        EXPECT_EQ(zint_takes_upca("0" + digits), refused) << "zint disagrees on " << c.value;
        BarcodePattern p;
        char why[400];
        const Status st = barcode_encode_cell(upca, c.value, &p, why, sizeof why);
        if (!refused) {
            ASSERT_EQ(st, st_ok) << c.value;
            EXPECT_STREQ(p.text, c.text);
            continue;
        }
        EXPECT_EQ(st, st_invalid) << c.value;
        EXPECT_EQ(std::string(why), digits + " has 11 digits and, with the leading 0 that a spreadsheet drops from "
                                             "a number, is a whole UPC-A code; as 11 digits it would get a check "
                                             "digit of its own and become the code of another product. Write it as "
                                             "the 12 digits 0" + digits + ", with the column formatted as text so "
                                             "that the 0 is kept.");
        const std::string twelve = "0" + digits;
        ASSERT_EQ(barcode_encode_cell(upca, twelve.c_str(), &p, why, sizeof why), st_ok);
        EXPECT_EQ(zbar_decode(p, "eleven"), twelve);
    }
}

TEST(BarcodeCell, SpacesAroundEanAndUpcDigitsAreDropped) {
    struct Case {
        Symbology sym;
        const char *cell;
        const char *bare;
    };
    const Case cases[] = {
        {ean13, " 4006381333931 ", "4006381333931"},
        {ean13, "\t4006381333931\r\n", "4006381333931"},
        {upca, "  03600029145", "03600029145"},
        {upca, "036000291452   ", "036000291452"},
    };
    for (const Case &c : cases) {
        BarcodePattern a, b;
        char why[400];
        ASSERT_EQ(barcode_encode_cell(c.sym, c.cell, &a, why, sizeof why), st_ok) << c.cell;
        ASSERT_EQ(barcode_encode(c.sym, c.bare, &b), st_ok);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << c.cell;
    }
    // Inner spaces are still refused, and the sentences count the digits only.
    BarcodePattern p;
    char why[400];
    EXPECT_EQ(barcode_encode_cell(ean13, " 400638 133393 ", &p, why, sizeof why), st_invalid);
    EXPECT_STREQ(why, "EAN-13 takes digits only.");
    EXPECT_EQ(barcode_encode_cell(ean13, "  40063813339 ", &p, why, sizeof why), st_invalid);
    EXPECT_STREQ(why, "EAN-13 needs 12 digits, or 13 with the check digit; this has 11.");
    EXPECT_EQ(barcode_encode_cell(upca, "   ", &p, why, sizeof why), st_invalid);
    EXPECT_STREQ(why, "UPC-A needs a value, and this one is empty.");
    EXPECT_EQ(barcode_encode_cell(ean13, " 4006381333930 ", &p, why, sizeof why), st_invalid);
    EXPECT_STREQ(why, "The EAN-13 check digit is wrong: the last digit should be 1, not 0. Tagmint does not "
                      "correct it for you.");
}

TEST(BarcodeCell, Code128IsTakenExactlyAsWritten) {
    for (const char *v : {" AB-12 ", "AB-12", " X", "  1234  "}) {
        BarcodePattern a, b;
        char why[400];
        ASSERT_EQ(barcode_encode_cell(code128, v, &a, why, sizeof why), st_ok) << v;
        ASSERT_EQ(barcode_encode(code128, v, &b), st_ok) << v;
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << v;
        EXPECT_STREQ(a.text, v);
    }
    // The encoder's own refusals keep their sentences; buffers are cut, and
    // none is needed.
    BarcodePattern p;
    char why[400];
    EXPECT_EQ(barcode_encode_cell(code128, "", &p, why, sizeof why), st_invalid);
    EXPECT_STREQ(why, "Code 128 needs a value, and this one is empty.");
    EXPECT_EQ(barcode_encode_cell(code128, nullptr, &p, why, sizeof why), st_invalid);
    EXPECT_STREQ(why, "Code 128 needs a value, and this one is empty.");
    char small[9];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(barcode_encode_cell(ean13, "4.00638E+12", &p, small, 8), st_invalid);
    EXPECT_STREQ(small, "EAN-13 ");
    EXPECT_EQ(small[8], 'x');
    EXPECT_EQ(barcode_encode_cell(ean13, "036000291452", &p, nullptr, 0), st_invalid);
    EXPECT_EQ(barcode_encode_cell(ean13, "036000291452", nullptr, why, sizeof why), st_invalid);
}
