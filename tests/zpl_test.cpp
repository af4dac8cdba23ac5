// ZPL encoder: byte-exact label formats, field escaping, object placement
// and refusals.
#include "printer/zpl.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "barcode/barcode.h"
#include "barcode/barcode_internal.h"
#include "code128_zint.h"
#include "printer/job_options.h"
#include "render/font.h"
#include "render/template.h"
#include "template_fixture.h"

namespace {

// Runs the encoder over every row of the table; the bytes, or "" on failure
// with *status set.
std::string zpl(const Template &t, Table *table, const JobOptions *opts = nullptr,
                Status *status = nullptr) {
    ByteBuffer b{};
    const Status st = lbl_zpl_write(&t, table, 0, table->rows, opts, &b);
    if (status) *status = st;
    std::string s = st == st_ok && b.length ? std::string(reinterpret_cast<char *>(b.data), b.length) : "";
    lbl_buf_free(&b);
    return s;
}

// A 50.8 x 25.4 mm label at 203 dpi with no objects.
Template label(int32_t dpi = 203, float w = 50.8f, float h = 25.4f) {
    Template t;
    lbl_template_init(&t, "test", dpi, w, h);
    return t;
}

TemplateObject *text_object(Template &t, const char *value) {
    TemplateObject *o = lbl_template_add(&t, kind_text);
    std::snprintf(o->text, sizeof o->text, "%s", value);
    o->x_mm = 1.0f;
    o->y_mm = 2.0f;
    return o;
}

// The lines between "^LH0,0\n" and "^XZ\n" of a one-label job.
std::string body(const std::string &job) {
    const size_t a = job.find("^LH0,0\n");
    const size_t z = job.rfind("^XZ\n");
    if (a == std::string::npos || z == std::string::npos) return "<" + job + ">";
    return job.substr(a + 7, z - a - 7);
}

const std::string head406 = "^XA\n^CI28\n^PW406\n^LL203\n^LH0,0\n";

TEST(Zpl, RuleExampleWithThreeCopies) {
    Template t = label();
    TemplateObject *rule = lbl_template_add(&t, kind_rule);
    rule->x_mm = 2.0f;
    rule->y_mm = 12.0f;
    rule->width_mm = 0.0f;
    rule->size_mm = 0.0f;
    TestTable tbl({"Qty"}, column_rows({"3"}));
    JobOptions opts{};
    opts.quantity_column = "Qty";
    EXPECT_EQ(zpl(t, tbl.get(), &opts),
              "^XA\n^CI28\n^PW406\n^LL203\n^LH0,0\n^PQ3\n^FO16,96^GB406,2,2^FS\n^XZ\n");
}

TEST(Zpl, QuantitiesOneTwoAndZero) {
    Template t = label();
    TestTable tbl({"Qty"}, column_rows({"1", "0", "2"}));
    JobOptions opts{};
    opts.quantity_column = "Qty";
    EXPECT_EQ(zpl(t, tbl.get(), &opts), head406 + "^XZ\n" + head406 + "^PQ2\n^XZ\n");
    // Copies apply without a quantity column; all rows at 0 make no bytes.
    opts = JobOptions{};
    opts.copies = 4;
    EXPECT_EQ(zpl(t, tbl.get(), &opts), head406 + "^PQ4\n^XZ\n" + head406 + "^PQ4\n^XZ\n" + head406 + "^PQ4\n^XZ\n");
    TestTable zeros({"Qty"}, column_rows({"0", "0"}));
    opts = JobOptions{};
    opts.quantity_column = "Qty";
    Status st = st_unknown;
    EXPECT_EQ(zpl(t, zeros.get(), &opts, &st), "");
    EXPECT_EQ(st, st_ok);
}

TEST(Zpl, TextFields) {
    Template t = label();
    // size 5 mm at 203 dpi is 39.96 px, 40 whole: the nearest built-in size
    // of 10, 12, 14, 17, 20, 24, 29, 34, 41, 50, ... is 41; the width is 55 %
    // of it, 22 dots.
    TemplateObject *o = text_object(t, "50% off_now ~ 3^2");
    o->size_mm = 5.0f;
    TestTable tbl({"Name"}, column_rows({"x"}));
    const std::string a0 = "^A0N,41,22";
    EXPECT_EQ(body(zpl(t, tbl.get())), "^FO8,16" + a0 + "^FH_^FD50% off_5Fnow _7E 3_5E2^FS\n");

    // A width makes a field block of 2 lines, no spacing, left-justified.
    o->width_mm = 40.0f;
    EXPECT_EQ(body(zpl(t, tbl.get())), "^FO8,16" + a0 + "^FB320,2,0,L^FH_^FD50% off_5Fnow _7E 3_5E2^FS\n");
    // Too long for its two lines, the field carries the lines the preview
    // shows, broken where it breaks them and ending in the ellipsis, so the
    // printer has nothing left over to run across its last line.
    o->width_mm = 20.0f;
    EXPECT_EQ(body(zpl(t, tbl.get())), "^FO8,16" + a0 + "^FB160,2,0,L^FH_^FD50%\\&off_5Fnow...^FS\n");
    o->max_lines = 3;
    o->align = align_center;
    EXPECT_NE(body(zpl(t, tbl.get())).find("^FB160,3,0,C"), std::string::npos);
    o->align = align_right;
    EXPECT_NE(body(zpl(t, tbl.get())).find("^FB160,3,0,R"), std::string::npos);

    // Bold: the same field again one dot further right.
    std::snprintf(o->text, sizeof o->text, "%s", "");
    o->bold = 1;
    const std::string field = a0 + "^FB160,3,0,R^FH_^FD^FS\n";
    EXPECT_EQ(body(zpl(t, tbl.get())), "^FO8,16" + field + "^FO9,16" + field);
}

TEST(Zpl, TextFromColumnAndUtf8PassesThrough) {
    Template t = label();
    TemplateObject *o = text_object(t, "{Name}");
    o->column = 0;
    TestTable tbl({"Name"}, column_rows({"Gr\xC3\xBC\xC3\x9F" "e 5\xE2\x82\xAC"}));
    EXPECT_NE(zpl(t, tbl.get()).find("^FH_^FDGr\xC3\xBC\xC3\x9F" "e 5\xE2\x82\xAC^FS\n"), std::string::npos);
}

TEST(Zpl, RotationLetters) {
    const struct {
        int32_t rotation;
        const char *letter;
    } cases[] = {{0, "N"}, {90, "R"}, {180, "I"}, {270, "B"}, {-90, "B"}, {450, "R"}, {45, "N"}, {-180, "I"}};
    for (const auto &c : cases) {
        Template t = label();
        text_object(t, "a")->rotation = c.rotation;
        TestTable tbl({"Name"}, column_rows({"x"}));
        EXPECT_NE(zpl(t, tbl.get()).find(std::string("^A0") + c.letter + ","), std::string::npos) << c.rotation;
    }
}

TEST(Zpl, RuleThicknessAndWidth) {
    Template t = label();
    TemplateObject *r = lbl_template_add(&t, kind_rule);
    r->size_mm = 0.05f;  // 0.4 dots: rounds to 0, raised to 1
    TestTable tbl({"Name"}, column_rows({"x"}));
    EXPECT_EQ(body(zpl(t, tbl.get())), "^FO0,0^GB406,1,1^FS\n");
    r->size_mm = 1.0f;  // 7.99 dots
    r->width_mm = 10.0f;
    r->x_mm = 0.5f;
    EXPECT_EQ(body(zpl(t, tbl.get())), "^FO4,0^GB80,8,8^FS\n");
}

// Barcodes on a 254 dpi label, where 1 mm is exactly 10 dots.
Template barcode_label(Symbology sym, float width_mm = 80.0f) {
    Template t = label(254, width_mm, 30.0f);
    TemplateObject *b = lbl_template_add(&t, kind_barcode);
    b->symbology = sym;
    b->x_mm = 1.0f;
    b->y_mm = 2.0f;
    b->module_mm = 0.2f;  // 2 dots
    b->size_mm = 10.0f;   // 100 dots
    b->human_readable = 0;
    b->column = 0;
    return t;
}

TEST(Zpl, EanAndUpcLeaveTheCheckDigitToThePrinter) {
    Template t = barcode_label(sym_ean13);
    TestTable ean({"Code"}, column_rows({"400638133393", "4006381333931"}));
    const std::string ean_job = zpl(t, ean.get());
    EXPECT_NE(ean_job.find("^FO10,20^BY2,2,100^BEN,100,N,N^FH_^FD400638133393^FS\n"), std::string::npos);
    EXPECT_EQ(ean_job.find("4006381333931"), std::string::npos);

    t.objects[0].symbology = sym_upca;
    TestTable upc({"Code"}, column_rows({"036000291452"}));
    EXPECT_NE(zpl(t, upc.get()).find("^FO10,20^BY2,2,100^BUN,100,N,N^FH_^FD03600029145^FS\n"), std::string::npos);
}

TEST(Zpl, Code128SkipsItsQuietZoneAndRefusesWhatDoesNotFit) {
    BarcodePattern p;
    ASSERT_EQ(barcode_encode(sym_code128, "ABC-12", &p), st_ok);
    const int32_t needed = p.module_count * 2;  // dots at m = 2
    char data[512];
    ASSERT_EQ(lbl_code128_zpl_data("ABC-12", data, sizeof data), st_ok);
    TestTable tbl({"Code"}, column_rows({"ABC-12"}));

    // Exactly as wide as the symbol with its quiet zones from the object's
    // left edge (10 dots in): accepted.
    Template t = barcode_label(sym_code128, static_cast<float>(10 + needed) / 10.0f);
    EXPECT_EQ(body(zpl(t, tbl.get())), "^FO" + std::to_string(10 + p.quiet_left * 2) +
                                           ",20^BY2,2,100^BCN,100,N,N,N^FH_^FD" + data + "^FS\n");
    // Sideways, the quiet zone moves y instead; the room is the height
    // below the object's top (20 dots down).
    t.objects[0].rotation = 90;
    t.height_mm = static_cast<float>(20 + needed) / 10.0f;
    EXPECT_EQ(body(zpl(t, tbl.get())), "^FO10," + std::to_string(20 + p.quiet_left * 2) +
                                           "^BY2,2,100^BCR,100,N,N,N^FH_^FD" + data + "^FS\n");
    // One dot short along its direction: refused.
    t.height_mm = static_cast<float>(20 + needed - 1) / 10.0f;
    Status st = st_ok;
    zpl(t, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_range);
    t.objects[0].rotation = 0;
    t.width_mm = static_cast<float>(10 + needed - 1) / 10.0f;
    t.height_mm = 30.0f;
    zpl(t, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_range);
}

// ---------------------------------------------------------------------------
// ^BC field data read back as a printer reads it, following the ZPL II
// Programming Guide (^BC, "Code 128 Invocation Characters"): without a
// start code the field starts in subset B; >9 >: >; are start codes A, B, C;
// in the data >< >0 >= >1 >2 >3 >4 >5 >6 >7 >8 are the values 62 30 94 95 96
// 97 98 99 100 101 102 (>5 CODE C, >6 CODE B from A or C and FNC 4 in B,
// >7 CODE A from B or C and FNC 4 in A, >8 FNC 1). Subset B takes ASCII
// 32..126 as value - 32, subset C digit pairs, subset A ASCII 32..95 as
// value - 32 and controls as value + 64. ^FH_ escapes (_ and two hex
// digits) are undone first. The result is the start value and the data
// values (the printer adds check and stop); empty for data the printer
// would not take as written.
std::vector<int> bc_field_symbols(const std::string &field) {
    std::string d;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '_' && i + 2 < field.size() && std::isxdigit(static_cast<unsigned char>(field[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(field[i + 2]))) {
            d += static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            d += field[i];
        }
    }
    enum { A, B, C } set = B;
    std::vector<int> out = {104};
    size_t i = 0;
    if (d.size() >= 2 && d[0] == '>' && (d[1] == '9' || d[1] == ':' || d[1] == ';')) {
        out[0] = d[1] == '9' ? 103 : d[1] == ':' ? 104 : 105;
        set = d[1] == '9' ? A : d[1] == ':' ? B : C;
        i = 2;
    }
    const std::string codes = "<0=12345678";
    const int values[] = {62, 30, 94, 95, 96, 97, 98, 99, 100, 101, 102};
    while (i < d.size()) {
        if (d[i] == '>') {
            const size_t k = i + 1 < d.size() ? codes.find(d[i + 1]) : std::string::npos;
            if (k == std::string::npos) return {};
            const int v = values[k];
            out.push_back(v);
            if (v == 99) set = C;
            if (v == 100 && set != B) set = B;
            if (v == 101 && set != A) set = A;
            i += 2;
        } else if (set == C) {
            if (i + 1 >= d.size() || !std::isdigit(static_cast<unsigned char>(d[i])) ||
                !std::isdigit(static_cast<unsigned char>(d[i + 1])))
                return {};
            out.push_back((d[i] - '0') * 10 + (d[i + 1] - '0'));
            i += 2;
        } else {
            const int c = static_cast<unsigned char>(d[i]);
            if (set == B && c >= 32 && c <= 126) out.push_back(c - 32);
            else if (set == A && c >= 32 && c <= 95) out.push_back(c - 32);
            else if (set == A && c < 32) out.push_back(c + 64);
            else return {};
            i += 1;
        }
    }
    return out;
}

// The text that Code 128 symbol values (start and data) stand for: the
// reading side of the symbology, for code sets B and C and their switches.
std::string c128_text(const std::vector<int> &symbols) {
    if (symbols.empty()) return "<none>";
    int set = symbols[0] == 105 ? 'C' : symbols[0] == 104 ? 'B' : 'A';
    std::string text;
    for (size_t i = 1; i < symbols.size(); ++i) {
        const int v = symbols[i];
        if (set == 'C' && v < 100) {
            text += static_cast<char>('0' + v / 10);
            text += static_cast<char>('0' + v % 10);
        } else if (set == 'B' && v < 95) {
            text += static_cast<char>(v + 32);
        } else if (v == 99) {
            set = 'C';
        } else if (v == 100 && set == 'C') {
            set = 'B';
        } else {
            return "<value " + std::to_string(v) + " in set " + static_cast<char>(set) + ">";
        }
    }
    return text;
}

// The ^FD data of the first field of a job whose field command is cmd.
std::string field_data(const std::string &job, const std::string &cmd) {
    const size_t at = job.find(cmd);
    if (at == std::string::npos) return "<no " + cmd + ">";
    const size_t fd = job.find("^FD", at), fs = job.find("^FS", at);
    if (fd == std::string::npos || fs == std::string::npos || fs < fd) return "<no ^FD>";
    return job.substr(fd + 3, fs - fd - 3);
}

std::string bars_of(const BarcodePattern &p, int trailing_quiet) {
    std::string s;
    for (int i = p.quiet_left; i < p.module_count - trailing_quiet; ++i) s += p.modules[i] ? '1' : '0';
    return s;
}

// What a printer draws for our ^BC field data is the symbol sequence our
// pattern (and so the preview) shows, read through zint's module patterns,
// and it spells the value. Where zint has no choice of code sets its own
// symbol for the value is the same sequence (elsewhere zint may pick
// shorter routes: "1234A" starts in C there, in B here).
TEST(ZplCode128, FieldDataDecodesToTheSymbolsOfThePattern) {
    const struct {
        const char *value;
        bool zint_same;  // zint picks the same code sets
    } cases[] = {
        {"12345678", true},  {"0123456789012345", true}, {"ABC-123", true}, {"Tag~mint_^", true},
        {">>x>", true},      {"a_b^c~d", true},           {"1234A", false}, {"12345", false},
        {"1234567", false},  {"A12345B", false},          {"AB1234C", false}, {"AB12345", false},
        {"A123B", true},     {"X99999999Y", false},       {"00", false},     {"{Price}>5>6", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        Template t = barcode_label(sym_code128, 200.0f);
        TestTable tbl({"Code"}, column_rows({c.value}));
        const std::vector<int> zpl_symbols = bc_field_symbols(field_data(zpl(t, tbl.get()), "^BC"));
        ASSERT_FALSE(zpl_symbols.empty()) << field_data(zpl(t, tbl.get()), "^BC");
        EXPECT_EQ(c128_text(zpl_symbols), c.value);

        BarcodePattern p;
        ASSERT_EQ(barcode_encode(sym_code128, c.value, &p), st_ok);
        std::vector<int> drawn = c128z::symbols_of_row(bars_of(p, 10));
        ASSERT_FALSE(drawn.empty());
        drawn.pop_back();  // the check symbol, which the printer computes
        EXPECT_EQ(zpl_symbols, drawn);

        std::vector<int> zint = c128z::symbols_of_row(c128z::trim_row(c128z::zint_row(20, c.value)));
        ASSERT_FALSE(zint.empty());
        zint.pop_back();
        EXPECT_EQ(c128_text(zint), c.value);
        if (c.zint_same) {
            EXPECT_EQ(zpl_symbols, zint);
        }
    }
}

// ^BE and ^BU take the value without its check digit and the printer adds
// it: zint, given exactly the field data, draws our pattern's bars.
TEST(ZplCode128, EanAndUpcFieldDataDrawTheBarsOfThePattern) {
    const struct {
        Symbology sym;
        const char *cmd;
        int zint_type, trailing_quiet;
        const char *value;
    } cases[] = {
        {sym_upca, "^BU", 34, 9, "036000291452"}, {sym_upca, "^BU", 34, 9, "03600029145"},
        {sym_upca, "^BU", 34, 9, "012345678905"}, {sym_upca, "^BU", 34, 9, "99999999999"},
        {sym_ean13, "^BE", 13, 7, "4006381333931"}, {sym_ean13, "^BE", 13, 7, "590123412345"},
        {sym_ean13, "^BE", 13, 7, "0000000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        Template t = barcode_label(c.sym);
        TestTable tbl({"Code"}, column_rows({c.value}));
        const std::string data = field_data(zpl(t, tbl.get()), c.cmd);
        EXPECT_EQ(data.size(), c.sym == sym_upca ? 11u : 12u) << data;
        BarcodePattern p;
        ASSERT_EQ(barcode_encode(c.sym, c.value, &p), st_ok);
        const std::string theirs = c128z::zint_row(c.zint_type, data);
        const std::string ours = bars_of(p, c.trailing_quiet);
        ASSERT_GE(theirs.size(), ours.size());
        EXPECT_EQ(theirs.substr(0, ours.size()), ours);
        EXPECT_EQ(theirs.find('1', ours.size()), std::string::npos);
    }
}

TEST(Zpl, BarcodeAlignmentAndVerticalCentring) {
    BarcodePattern p;
    ASSERT_EQ(barcode_encode(sym_ean13, "400638133393", &p), st_ok);
    const int32_t along = p.module_count * 2;
    Template t = barcode_label(sym_ean13);
    t.objects[0].width_mm = 79.0f;  // box: 790 dots, to the label's right edge
    TestTable tbl({"Code"}, column_rows({"400638133393"}));
    t.objects[0].align = align_center;
    EXPECT_NE(zpl(t, tbl.get()).find("^FO" + std::to_string(10 + (790 - along) / 2) + ",20^"), std::string::npos);
    t.objects[0].align = align_right;
    EXPECT_NE(zpl(t, tbl.get()).find("^FO" + std::to_string(10 + 790 - along) + ",20^"), std::string::npos);
    // A box running past the label's edge would put the symbol off it:
    // refused, as the renderer refuses it.
    t.objects[0].width_mm = 0.0f;  // the label's 800 dots, from 10 dots in
    Status st = st_ok;
    zpl(t, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_range);

    // Across the bars: guard extension 3 m = 6, bars 100, and the
    // human-readable line: 30 px asked, size 29 is not above it, so its
    // line height counts.
    t.objects[0].align = align_left;
    t.objects[0].human_readable = 1;
    t.objects[0].height_mm = 20.0f;
    ASSERT_EQ(lbl_font_px_snap(30.0f), 29);
    const int32_t across = 6 + 100 + lbl_text_height(29);
    EXPECT_NE(zpl(t, tbl.get()).find("^FO10," + std::to_string(20 + (200 - across) / 2) + "^BY2,2,100^BEN,100,Y,N"),
              std::string::npos);
    // A box lower than the symbol never moves it up.
    t.objects[0].height_mm = 5.0f;
    EXPECT_NE(zpl(t, tbl.get()).find("^FO10,20^"), std::string::npos);
}

TEST(Zpl, Refusals) {
    TestTable tbl({"Code"}, column_rows({"abc"}));
    Status st = st_ok;
    // An EAN-13 value that is not digits: the barcode encoder's status.
    Template t = barcode_label(sym_ean13);
    zpl(t, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_invalid);
    // Text no font can draw.
    Template g = label();
    text_object(g, "\xF0\x9F\xA7\x80");
    zpl(g, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_glyph);
    // A label under one dot.
    Template tiny = label(203, 0.05f, 25.4f);
    zpl(tiny, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_range);
    // A refused quantity.
    JobOptions opts{};
    opts.copies = 501;
    Template plain = label();
    zpl(plain, tbl.get(), &opts, &st);
    EXPECT_EQ(st, st_invalid);
    ByteBuffer b{};
    EXPECT_EQ(lbl_zpl_write(nullptr, tbl.get(), 0, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(lbl_zpl_write(&plain, nullptr, 0, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(lbl_zpl_write(&plain, tbl.get(), 0, 1, nullptr, nullptr), st_invalid);
    EXPECT_EQ(b.data, nullptr);
}

TEST(Zpl, AppendsToWhatTheBufferHoldsAndCutsTheRangeAtTheTableEnd) {
    Template t = label();
    TestTable tbl({"Qty"}, column_rows({"1", "1", "1"}));
    ByteBuffer b{};
    ASSERT_TRUE(lbl_buf_put(&b, "X", 1));
    ASSERT_EQ(lbl_zpl_write(&t, tbl.get(), 1, 50, nullptr, &b), st_ok);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(b.data), b.length), "X" + head406 + "^XZ\n" + head406 + "^XZ\n");
    lbl_buf_free(&b);
}

}  // namespace

// ---------------------------------------------------------------------------
// Independent check: jobs rendered by zpl-renderer-js (an npm package that
// tools/setup.sh installs, run offline under Node) must show readable barcodes where the preview puts
// them and texts at their anchor edges. The renderer has no ^BU and
// mishandles a >5 switch inside ^BC, so the checks use Code 128 values of
// code set C only or B only, and EAN-13.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "cli_run.h"
#include "render/render.h"

namespace {

std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The renderer tools/setup.sh installed from tests/zpl's lock file; the test
// installs nothing itself and runs without a network.
std::string renderer_dir(std::string *why) {
    const std::string dir = std::string(TAGMINT_SOURCE_DIR) + "/tests/zpl";
    struct stat st{};
    if (stat((dir + "/node_modules/zpl-renderer-js/package.json").c_str(), &st) != 0)
        *why = "zpl-renderer-js is missing from " + dir + "/node_modules: run tools/setup.sh";
    return dir;
}

// A grey image read from a binary PGM; ink is any pixel below 128.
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

Grey grey_of(const Bitmap &bm) {
    Grey g;
    g.width = bm.width;
    g.height = bm.height;
    g.pixels.assign(static_cast<size_t>(bm.width) * bm.height, '\xff');
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x)
            if (lbl_bitmap_get(&bm, x, y)) g.pixels[static_cast<size_t>(y) * bm.width + x] = 0;
    return g;
}

// Ink extent of rows y0..y1-1 within columns x0..x1-1: left, right, top.
struct Extent {
    int left = -1, right = -1, top = -1;
};
Extent extent(const Grey &g, int x0, int x1, int y0, int y1) {
    Extent e;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (g.ink(x, y)) {
                if (e.top < 0) e.top = y;
                if (e.left < 0 || x < e.left) e.left = x;
                if (x > e.right) e.right = x;
            }
    return e;
}

// First row at or below y0 with at least 12 ink edges: the top of the bars.
int bars_top(const Grey &g, int y0) {
    for (int y = std::max(y0, 0); y < g.height; ++y) {
        int edges = 0;
        for (int x = 1; x < g.width; ++x) edges += g.ink(x, y) != g.ink(x - 1, y);
        if (edges >= 12) return y;
    }
    return -1;
}

TEST(ZplRenderer, BarcodesReadAndLandWhereThePreviewPutsThem) {
    std::string why;
    const std::string dir = renderer_dir(&why);
    ASSERT_EQ(why, "");
    const struct {
        Symbology sym;
        std::vector<std::string> values;
    } runs[] = {
        {sym_code128, {"12345678", "ABC-123", "0123456789012345", "Tag~mint_^"}},
        {sym_ean13, {"4006381333931", "590123412345"}},
    };
    for (int32_t dpi : {203, 300}) {
        for (const auto &run : runs) {
            std::vector<std::vector<std::string>> rows;
            for (const std::string &v : run.values) rows.push_back({"Green tea, 20 bags", "3.49", v});
            TestTable tbl({"Name", "Price", "Barcode"}, rows);
            Template t;
            lbl_template_init(&t, "2x1", dpi, 50.8f, 25.4f);
            ASSERT_EQ(lbl_template_apply(&t, "price-barcode", tbl.get()), 0);
            const TemplateObject *name = nullptr, *price = nullptr, *code = nullptr;
            for (int i = 0; i < t.object_count; ++i) {
                TemplateObject *o = &t.objects[i];
                if (o->kind == kind_barcode) {
                    // As --sym sets it: one symbology for the whole column.
                    o->symbology = run.sym;
                    o->by_value = 0;
                    code = o;
                } else if (o->kind == kind_text && o->column == 0) {
                    name = o;
                } else if (o->kind == kind_text && o->column == 1) {
                    price = o;
                }
            }
            ASSERT_TRUE(name && price && code);
            ASSERT_EQ(name->align, align_left);
            ASSERT_EQ(price->align, align_right);

            const std::string prefix = testing::TempDir() + "zpl_render_" + std::to_string(getpid()) + "_" + std::to_string(dpi) + "_" +
                                       std::to_string(static_cast<int>(run.sym));
            ByteBuffer b{};
            ASSERT_EQ(lbl_zpl_write(&t, tbl.get(), 0, tbl.get()->rows, nullptr, &b), st_ok);
            std::ofstream(prefix + ".zpl", std::ios::binary).write(reinterpret_cast<char *>(b.data),
                                                                    static_cast<std::streamsize>(b.length));
            lbl_buf_free(&b);
            const RunResult r = run_program("/usr/bin/node", {dir + "/render.mjs", prefix + ".zpl", prefix, "50.8",
                                                              "25.4", dpi == 203 ? "8" : "12"});
            ASSERT_EQ(r.status, 0) << r.err;
            ASSERT_EQ(r.out, std::to_string(run.values.size()) + "\n");

            std::remove((prefix + ".zpl").c_str());
            for (size_t i = 0; i < run.values.size(); ++i) {
                const std::string label = prefix + "-" + std::to_string(i);
                const std::string said = label + " " + run.values[i];
                const RunResult z = run_program("/usr/bin/zbarimg", {"--raw", "-q", label + ".png"});
                std::string expected = run.values[i];
                if (run.sym == sym_ean13 && expected.size() == 12) expected += std::to_string(gs1_check_digit(expected.c_str()));
                EXPECT_EQ(z.out, expected + "\n") << said;

                Bitmap bm;
                ASSERT_EQ(lbl_render_row(&t, tbl.get(), static_cast<int32_t>(i), &bm), st_ok);
                const Grey preview = grey_of(bm);
                lbl_bitmap_free(&bm);
                Grey printed = read_pgm(label + ".pgm");
                ASSERT_GT(printed.width, 0) << said;
                // The renderer takes whole dots per mm (8 or 12), so its media
                // can be wider than ^PW, which it centres on the media as a
                // printer does; move its picture back to the label's origin.
                const int shift = (printed.width - lbl_template_width_dots(&t)) / 2;
                ASSERT_GE(shift, 0);
                for (int y = 0; y < printed.height; ++y)
                    printed.pixels.erase(static_cast<size_t>(y) * (printed.width - shift), shift);
                printed.width -= shift;

                // The bars: same top row and same left and right edge, to a dot.
                const int y0 = lbl_mm_dots(code->y_mm, dpi);
                const int top_p = bars_top(preview, y0), top_z = bars_top(printed, y0);
                ASSERT_GE(top_p, 0) << said;
                EXPECT_NEAR(top_z, top_p, 1) << said;
                const Extent bars_p = extent(preview, 0, preview.width, top_p, top_p + 4);
                const Extent bars_z = extent(printed, 0, printed.width, top_z, top_z + 4);
                EXPECT_NEAR(bars_z.right - bars_z.left, bars_p.right - bars_p.left, 1) << said;
                if (run.sym == sym_code128) {
                    EXPECT_NEAR(bars_z.left, bars_p.left, 1) << said;
                } else {
                    // ^BE is not moved past its quiet zone: a printer sets the
                    // leading digit there, this renderer starts the bars at
                    // the field origin. Either way they lie between the
                    // origin and the preview's bars.
                    BarcodePattern p;
                    ASSERT_EQ(barcode_encode(run.sym, run.values[i].c_str(), &p), st_ok);
                    const int origin = bars_p.left - p.quiet_left * lbl_mm_dots(code->module_mm, dpi);
                    EXPECT_GE(bars_z.left, origin - 1) << said;
                    EXPECT_LE(bars_z.left, bars_p.left + 1) << said;
                }

                // Texts start at their anchor edge: the name's left, the
                // price's right (the fonts differ, so only the edges compare).
                const int slack = dpi / 50;
                for (const TemplateObject *o : {name, price}) {
                    const int x0 = lbl_mm_dots(o->x_mm, dpi), x1 = x0 + lbl_mm_dots(o->width_mm, dpi);
                    const int ty = lbl_mm_dots(o->y_mm, dpi), th = lbl_mm_dots(o->size_mm, dpi) * 2;
                    const Extent tp = extent(preview, x0, x1 + 2, ty, ty + th);
                    const Extent tz = extent(printed, x0, x1 + 2, ty, ty + th);
                    if (o == name) {
                        EXPECT_NEAR(tz.left, tp.left, slack) << said << " name";
                    } else {
                        EXPECT_NEAR(tz.right, tp.right, slack) << said << " price";
                    }
                }
                std::remove((label + ".png").c_str());
                std::remove((label + ".pgm").c_str());
            }
        }
    }
}

}  // namespace
