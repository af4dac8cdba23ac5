// The raster job grammars against outside references.
//
// Brother QL and DYMO LabelWriter: Debian's printer drivers (rastertoptch of
// printer-driver-ptouch, raster2dymolw of printer-driver-dymo) turn a CUPS
// raster page of the same label bitmap into printer bytes. Both jobs are
// split into commands by one reader written from the vendors' command
// references, and their structure is compared: header, page set-up, the
// raster lines and the page end. Each intended difference is named where it
// is allowed.
//
// TSPL: the BITMAP command's fields are checked against a table written
// from the TSPL programming manual (BITMAP X, Y, width, height, mode, data).
#include <cups/raster.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "cli_run.h"
#include "printer/job.h"
#include "render/render.h"
#include "render/template.h"
#include "template_fixture.h"

namespace {

std::string temp_path(const std::string &name) {
    return testing::TempDir() + "raster_driver_" + std::to_string(getpid()) + "_" + name;
}

std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A rendered label and the job our encoder makes of it.
struct Label {
    Template t;
    Bitmap bm{};
    std::string job;
    ~Label() { lbl_bitmap_free(&bm); }
};

void make_label(const char *printer_id, Protocol proto, int32_t dpi, Label *out) {
    static TestTable table({"Name", "Price", "Barcode"}, {{"Green tea, 20 bags", "3.49", "4006381333931"}});
    lbl_template_init(&out->t, "2x1", dpi, 50.8f, 25.4f);
    ASSERT_EQ(lbl_template_apply(&out->t, "price-barcode", table.get()), 0);
    ASSERT_EQ(lbl_render_row(&out->t, table.get(), 0, &out->bm), st_ok);
    JobOptions opts{};
    if (printer_id) lbl_job_opts_printer(&opts, lbl_printer_find(printer_id));
    if (proto == proto_brother_ql) {  // 62 mm die-cut labels, 25 mm long
        opts.media_width_mm = 62;
        opts.media_length_mm = 25;
    }
    uint8_t *data = nullptr;
    size_t length = 0;
    ASSERT_EQ(lbl_write_job_bytes_ex(proto, &out->t, table.get(), 0, 1, &opts, &data, &length), st_ok);
    out->job.assign(reinterpret_cast<char *>(data), length);
    std::free(data);
}

// One page of 1-bit black-is-1 raster, as the CUPS raster filters take it.
bool write_raster(const Bitmap &bm, int32_t dpi, float page_w_pt, float page_h_pt, const std::string &path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    cups_raster_t *r = cupsRasterOpen(fd, CUPS_RASTER_WRITE);
    cups_page_header2_t h;
    std::memset(&h, 0, sizeof h);
    h.HWResolution[0] = h.HWResolution[1] = static_cast<unsigned>(dpi);
    h.PageSize[0] = static_cast<unsigned>(page_w_pt + 0.5f);
    h.PageSize[1] = static_cast<unsigned>(page_h_pt + 0.5f);
    h.cupsPageSize[0] = page_w_pt;
    h.cupsPageSize[1] = page_h_pt;
    h.ImagingBoundingBox[2] = h.PageSize[0];
    h.ImagingBoundingBox[3] = h.PageSize[1];
    h.cupsImagingBBox[2] = page_w_pt;
    h.cupsImagingBBox[3] = page_h_pt;
    h.cupsWidth = static_cast<unsigned>(bm.width);
    h.cupsHeight = static_cast<unsigned>(bm.height);
    h.cupsBitsPerColor = 1;
    h.cupsBitsPerPixel = 1;
    h.cupsBytesPerLine = static_cast<unsigned>(bm.stride);
    h.cupsColorOrder = CUPS_ORDER_CHUNKED;
    h.cupsColorSpace = CUPS_CSPACE_K;
    h.cupsNumColors = 1;
    h.NumCopies = 1;
    bool ok = r && cupsRasterWriteHeader2(r, &h);
    for (int32_t y = 0; ok && y < bm.height; ++y)
        ok = cupsRasterWritePixels(r, bm.bits + static_cast<size_t>(y) * bm.stride,
                                   static_cast<unsigned>(bm.stride)) == static_cast<unsigned>(bm.stride);
    if (r) cupsRasterClose(r);
    close(fd);
    return ok;
}

// ---- Brother QL -----------------------------------------------------------

// A Brother QL raster job as commands (Brother's raster command reference):
// a run of 0x00 (invalidate), ESC @, ESC i <letter> with its fixed argument
// count, M n (compression), g 0x00 n + n bytes or Z (raster lines), 0x0C or
// 0x1A (page end). "?" ends the list at a byte that is none of these.
struct QlJob {
    std::vector<std::string> commands;  // "ESC i z", ... in order; raster lines as "g"/"Z"
    std::vector<std::string> args;      // the argument bytes of each command
    std::vector<std::string> lines;     // the raster lines, Z as zeros of the previous length
};

QlJob parse_ql(const std::string &s) {
    QlJob j;
    auto add = [&j](const std::string &c, const std::string &a) {
        j.commands.push_back(c);
        j.args.push_back(a);
    };
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<uint8_t>(s[i]);
        if (b == 0x00) {
            size_t k = i;
            while (k < s.size() && s[k] == '\0') k++;
            add("invalidate", std::string(k - i, '\0'));
            i = k;
        } else if (b == 0x1B && i + 1 < s.size() && s[i + 1] == '@') {
            add("ESC @", "");
            i += 2;
        } else if (b == 0x1B && i + 2 < s.size() && s[i + 1] == 'i') {
            const char letter = s[i + 2];
            const std::string known = "Sa!zMAKdk";
            const int counts[] = {0, 1, 1, 10, 1, 1, 1, 2, 1};
            const size_t at = known.find(letter);
            if (at == std::string::npos || i + 3 + counts[at] > s.size()) {
                add("?", s.substr(i, 3));
                break;
            }
            add(std::string("ESC i ") + letter, s.substr(i + 3, counts[at]));
            i += 3 + counts[at];
        } else if (b == 'M' && i + 1 < s.size()) {
            add("M", s.substr(i + 1, 1));
            i += 2;
        } else if (b == 'g' && i + 2 < s.size()) {
            const size_t n = static_cast<uint8_t>(s[i + 2]);
            add("g", s.substr(i + 1, 2));
            j.lines.push_back(s.substr(i + 3, n));
            i += 3 + n;
        } else if (b == 'Z') {
            add("Z", "");
            j.lines.push_back(std::string(j.lines.empty() ? 90 : j.lines.back().size(), '\0'));
            i += 1;
        } else if (b == 0x0C || b == 0x1A) {
            add(b == 0x0C ? "FF" : "SUB", "");
            i += 1;
        } else {
            add("?", s.substr(i, 1));
            break;
        }
    }
    return j;
}

int index_of(const QlJob &j, const std::string &command) {
    for (size_t k = 0; k < j.commands.size(); ++k)
        if (j.commands[k] == command) return static_cast<int>(k);
    return -1;
}

bool blank(const std::string &line) { return line.find_first_not_of('\0') == std::string::npos; }

// rastertoptch with the options the QL-800 PPD of printer-driver-ptouch
// passes it, on a 62 mm die-cut label.
const char kQlOptions[] =
    "PrintQuality=High PrintDensity=0 AutoCut CutLabel=1 Margin=0 MinMargin=8.4 MediaType=Labels Align=Right "
    "BytesPerLine=90 PixelXfer=ULP QL StatusNotification=1 TransferMode=1 LabelPreamble SoftwareMirror";

TEST(RasterDriver, BrotherQlMatchesRastertoptch) {
    Label label;
    make_label("brother-ql-800", proto_brother_ql, 300, &label);
    ASSERT_FALSE(label.job.empty());
    const std::string ras = temp_path("ql.ras"), out = temp_path("ql.bin");
    ASSERT_TRUE(write_raster(label.bm, 300, 62.0f * 72.0f / 25.4f, 25.4f * 72.0f / 25.4f, ras));
    const RunResult r = run_program("/usr/lib/cups/filter/rastertoptch", {"-i", ras, "-o", out, kQlOptions});
    ASSERT_EQ(r.status, 0) << r.err;
    const QlJob theirs = parse_ql(slurp(out)), ours = parse_ql(label.job);
    std::remove(ras.c_str());
    std::remove(out.c_str());
    ASSERT_EQ(index_of(theirs, "?"), -1) << "the reader does not know the driver's job";
    ASSERT_EQ(index_of(ours, "?"), -1) << "a byte outside the command set";

    // Header. Intended: the driver starts with 350 bytes of 0x00 (clears a
    // half-received job); ours starts with ESC @ directly. Both then switch
    // to raster mode before any page command.
    EXPECT_EQ(theirs.commands.front(), "invalidate");
    EXPECT_EQ(ours.commands.front(), "ESC @");
    EXPECT_EQ(theirs.commands[1], "ESC @");
    for (const QlJob *j : {&theirs, &ours}) {
        const int mode = index_of(*j, "ESC i a"), info = index_of(*j, "ESC i z"), line = index_of(*j, "g");
        ASSERT_GE(mode, 0);
        EXPECT_EQ(j->args[mode], "\x01");
        ASSERT_GE(info, 0);
        EXPECT_LT(mode, info);
        ASSERT_GE(line, 0);
        EXPECT_LT(info, line);
        // Auto cut, cut after every label, before the raster lines.
        ASSERT_GE(index_of(*j, "ESC i M"), 0);
        EXPECT_EQ(j->args[index_of(*j, "ESC i M")], "\x40");
        EXPECT_LT(index_of(*j, "ESC i M"), line);
        ASSERT_GE(index_of(*j, "ESC i A"), 0);
        EXPECT_EQ(j->args[index_of(*j, "ESC i A")], "\x01");
        // No compression: no M command, every line "g 0x00 90" in full.
        EXPECT_EQ(index_of(*j, "M"), -1);
        for (const std::string &l : j->lines) ASSERT_EQ(l.size(), 90u);
        // One page, ended by print-and-feed as the very last byte.
        EXPECT_EQ(j->commands.back(), "SUB");
        EXPECT_EQ(index_of(*j, "FF"), -1);
    }

    // Print information: media type die-cut (0x0B), width 62 mm and length
    // 25 mm agree. Intended: our valid-flags byte also sets 0x80 (printer
    // recovery), 0xCE against the driver's 0x4E.
    const std::string &pi_t = theirs.args[index_of(theirs, "ESC i z")];
    const std::string &pi_o = ours.args[index_of(ours, "ESC i z")];
    EXPECT_EQ(static_cast<uint8_t>(pi_t[0]) | 0x80, static_cast<uint8_t>(pi_o[0]));
    EXPECT_EQ(pi_o.substr(1, 3), pi_t.substr(1, 3));
    EXPECT_EQ(pi_o.substr(1, 3), std::string("\x0b\x3e\x19", 3));
    auto le32 = [](const std::string &s, size_t at) {
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(s[at + k]);
        return v;
    };
    // Each job's line count field is its own number of raster lines.
    EXPECT_EQ(le32(pi_t, 4), theirs.lines.size());
    EXPECT_EQ(le32(pi_o, 4), ours.lines.size());
    EXPECT_EQ(ours.lines.size(), static_cast<size_t>(label.bm.height));

    // Intended: the driver leaves out MinMargin (8.4 pt = 35 dots) of lines
    // at both ends and sets the feed margin to 0; we send every line of the
    // label and set the feed margin to those 35 dots (ESC i d 0x23 0x00).
    // The lines the driver sends are byte for byte ours: same mirroring,
    // same bit order, right-aligned on the head the same way.
    EXPECT_EQ(theirs.args[index_of(theirs, "ESC i d")], std::string("\0\0", 2));
    EXPECT_EQ(ours.args[index_of(ours, "ESC i d")], std::string("\x23\0", 2));
    const size_t margin = 35;
    ASSERT_EQ(theirs.lines.size() + 2 * margin, ours.lines.size());
    int inked = 0;
    for (size_t k = 0; k < theirs.lines.size(); ++k) {
        EXPECT_EQ(ours.lines[k + margin], theirs.lines[k]) << "line " << k + margin;
        inked += !blank(theirs.lines[k]);
    }
    EXPECT_GT(inked, 50);  // the label really has ink to compare
}

// ---- DYMO LabelWriter ------------------------------------------------------

// A LabelWriter job as commands (DYMO LabelWriter 450 technical reference):
// ESC x with its fixed argument count, 0x16 + span bytes (a line as is),
// 0x17 + run bytes (a compressed line: bit 7 the colour, bits 0-6 the run
// length minus 1, runs filling exactly the span). A run of ESC bytes before
// a command is one "ESC*" entry. "?" ends the list at anything else.
struct LwJob {
    std::vector<std::string> commands;
    std::vector<std::string> args;
    int bad_runs = 0;  // compressed lines whose runs do not fill the span
};

LwJob parse_lw(const std::string &s) {
    LwJob j;
    auto add = [&j](const std::string &c, const std::string &a) {
        j.commands.push_back(c);
        j.args.push_back(a);
    };
    size_t i = 0, span = 0;
    while (i < s.size()) {
        const auto b = static_cast<uint8_t>(s[i]);
        if (b == 0x1B && i + 1 < s.size() && s[i + 1] == 0x1B) {
            size_t k = i;
            while (k + 1 < s.size() && s[k + 1] == 0x1B) k++;
            add("ESC*", std::to_string(k - i));  // the last ESC starts the next command
            i = k;
        } else if (b == 0x1B && i + 1 < s.size()) {
            const char c = s[i + 1];
            const std::string known = "QBhefLDGEA@";
            const int counts[] = {2, 1, 0, 0, 2, 2, 1, 0, 0, 0, 0};
            const size_t at = known.find(c);
            if (at == std::string::npos || i + 2 + counts[at] > s.size()) {
                add("?", s.substr(i, 2));
                break;
            }
            if (c == 'D') span = static_cast<uint8_t>(s[i + 2]);
            add(std::string("ESC ") + c, s.substr(i + 2, counts[at]));
            i += 2 + counts[at];
        } else if (b == 0x16) {
            add("SYN", s.substr(i + 1, span));
            i += 1 + span;
        } else if (b == 0x17) {
            size_t bits = 0, k = i + 1;
            while (bits < span * 8 && k < s.size()) bits += (static_cast<uint8_t>(s[k++]) & 0x7F) + 1u;
            j.bad_runs += bits != span * 8;
            add("ETB", s.substr(i + 1, k - i - 1));
            i = k;
        } else {
            add("?", s.substr(i, 1));
            break;
        }
    }
    return j;
}

std::vector<std::string> without(const LwJob &j, const std::string &skip) {
    std::vector<std::string> out;
    for (const std::string &c : j.commands)
        if (c != skip) out.push_back(c);
    return out;
}

TEST(RasterDriver, DymoLabelWriterMatchesRaster2dymolw) {
    Label label;
    make_label("dymo-lw-450", proto_dymo_lw, 300, &label);
    ASSERT_FALSE(label.job.empty());
    // The PPD the driver package generates for the LabelWriter 450;
    // "DymoHalftoning=Default" makes the filter take 1-bit raster as is.
    const RunResult ppd = run_program("/usr/lib/cups/driver/dymo", {"cat", "dymo:0/cups/model/lw450.ppd"});
    ASSERT_EQ(ppd.status, 0) << ppd.err;
    const std::string ppd_path = temp_path("lw450.ppd"), ras = temp_path("lw.ras"), out = temp_path("lw.bin");
    std::ofstream(ppd_path) << ppd.out;
    ASSERT_TRUE(write_raster(label.bm, 300, 50.8f * 72.0f / 25.4f, 25.4f * 72.0f / 25.4f, ras));
    setenv("PPD", ppd_path.c_str(), 1);
    // The filter writes the job to standard output; run it through sh so
    // the output lands in a file.
    const RunResult r = run_program("/bin/sh", {"-c", "exec /usr/lib/cups/filter/raster2dymolw 1 user title 1 "
                                                      "DymoHalftoning=Default '" + ras + "' > '" + out + "' 2>/dev/null"});
    unsetenv("PPD");
    ASSERT_EQ(r.status, 0);
    const LwJob theirs = parse_lw(slurp(out)), ours = parse_lw(label.job);
    for (const std::string &p : {ppd_path, ras, out}) std::remove(p.c_str());
    ASSERT_TRUE(std::find(theirs.commands.begin(), theirs.commands.end(), "?") == theirs.commands.end())
        << "the reader does not know the driver's job";
    ASSERT_TRUE(std::find(ours.commands.begin(), ours.commands.end(), "?") == ours.commands.end());
    // The compression rule (run length minus 1 in bits 0-6) is the driver's:
    // every compressed line of both jobs fills its span exactly.
    EXPECT_EQ(theirs.bad_runs, 0);
    EXPECT_EQ(ours.bad_runs, 0);

    // Intended: the driver's language monitor asks the printer for its
    // status (ESC A) again and again and repeats the reset; with those left
    // out, both jobs start with a run of at least 156 ESC bytes and the same
    // set-up: ESC Q 0 0, ESC B 0 (dot tab), ESC h (300 x 300 dpi, text
    // mode), ESC e (normal density).
    const std::vector<std::string> t = without(theirs, "ESC A"), o = without(ours, "ESC A");
    const std::vector<std::string> head = {"ESC*", "ESC Q", "ESC B", "ESC h", "ESC e"};
    ASSERT_GE(o.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(o.begin(), o.begin() + 5), head);
    EXPECT_GE(std::stoi(ours.args[0]), 156);
    EXPECT_EQ(ours.args[1], std::string("\0\0", 2));
    EXPECT_EQ(ours.args[2], std::string("\0", 1));
    EXPECT_NE(std::search(t.begin(), t.end(), head.begin() + 1, head.end()), t.end());
    EXPECT_GE(std::stoi(theirs.args[0]), 156);

    // One label: ESC L with the label length in dots, high byte first (300
    // dots for 25.4 mm), then only dot-tab, line-length, line and skip
    // commands, then ESC E (form feed) as the last command. Intended: the
    // driver puts ESC G (short form feed) before that ESC E; we send ESC G
    // only between labels.
    for (const LwJob *j : {&theirs, &ours}) {
        const auto l = std::find(j->commands.begin(), j->commands.end(), "ESC L");
        ASSERT_NE(l, j->commands.end());
        EXPECT_EQ(j->args[l - j->commands.begin()], std::string("\x01\x2c", 2));
        EXPECT_EQ(std::count(j->commands.begin(), j->commands.end(), "ESC L"), 1);
        int lines = 0;
        for (auto c = l + 1; c != j->commands.end() - 1; ++c) {
            if (*c == "ESC A") continue;  // the driver's status requests
            if (j == &theirs && *c == "ESC G" &&
                std::find_if(c, j->commands.end(), [](const std::string &x) { return x == "SYN" || x == "ETB"; }) ==
                    j->commands.end())
                continue;
            EXPECT_TRUE(*c == "ESC B" || *c == "ESC D" || *c == "SYN" || *c == "ETB" || *c == "ESC f") << *c;
            lines += *c == "SYN" || *c == "ETB";
        }
        EXPECT_GT(lines, 20);
        EXPECT_EQ(j->commands.back(), "ESC E");
    }
    // Both skip empty lines with ESC f 1 n and set the line length (ESC D)
    // only when it changes.
    EXPECT_GT(std::count(ours.commands.begin(), ours.commands.end(), "ESC f"), 0);
    EXPECT_LT(std::count(ours.commands.begin(), ours.commands.end(), "ESC D"),
              std::count(ours.commands.begin(), ours.commands.end(), "ESC B"));
}

// ---- TSPL -------------------------------------------------------------------

// BITMAP X, Y, width, height, mode, bitmap data (TSPL/TSPL2 programming
// manual):
//   X, Y    upper-left corner of the picture, in dots
//   width   width of the picture in bytes
//   height  height of the picture in dots
//   mode    0 OVERWRITE, 1 OR, 2 XOR
//   data    width x height bytes, rows from the top, most significant bit
//           leftmost; a 0 bit prints a dot, a 1 bit leaves it white
TEST(RasterGrammar, TsplBitmapFieldsFollowTheManual) {
    const struct {
        int32_t dpi;
        float width_mm, height_mm;
        int x, y, width_bytes, height_dots, mode;  // the manual's fields for this label
    } cases[] = {
        // 50.8 mm at 203 dpi is 406 dots: 51 bytes; 25.4 mm is 203 dots.
        {203, 50.8f, 25.4f, 0, 0, 51, 203, 0},
        // 300 dpi: 600 dots, 75 bytes; 300 dots high.
        {300, 50.8f, 25.4f, 0, 0, 75, 300, 0},
        // 57.15 x 31.75 mm at 203 dpi: 457 dots (58 bytes) by 254 dots.
        {203, 57.15f, 31.75f, 0, 0, 58, 254, 0},
    };
    TestTable table({"Name", "Price", "Barcode"}, {{"Oat milk", "1.99", "4006381333931"}});
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi " + std::to_string(c.width_mm));
        Template t;
        lbl_template_init(&t, "t", c.dpi, c.width_mm, c.height_mm);
        ASSERT_EQ(lbl_template_apply(&t, "price-barcode", table.get()), 0);
        uint8_t *data = nullptr;
        size_t length = 0;
        ASSERT_EQ(lbl_write_job_bytes_ex(proto_tspl, &t, table.get(), 0, 1, nullptr, &data, &length), st_ok);
        const std::string job(reinterpret_cast<char *>(data), length);
        std::free(data);

        const size_t at = job.find("BITMAP ");
        ASSERT_NE(at, std::string::npos);
        int x = -1, y = -1, w = -1, h = -1, mode = -1, used = 0;
        ASSERT_EQ(std::sscanf(job.c_str() + at, "BITMAP %d,%d,%d,%d,%d,%n", &x, &y, &w, &h, &mode, &used), 5);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.width_bytes);
        EXPECT_EQ(h, c.height_dots);
        EXPECT_EQ(mode, c.mode);
        // Exactly width x height data bytes, then the command's line end.
        const size_t body = at + static_cast<size_t>(used), n = static_cast<size_t>(w) * static_cast<size_t>(h);
        ASSERT_GE(job.size(), body + n + 2);
        EXPECT_EQ(job.substr(body + n, 2), "\r\n");
        EXPECT_EQ(job.compare(body + n + 2, 6, "PRINT "), 0);

        // The dots the data prints (0 bits) are the rendered label's ink;
        // the padding bits past the label's width print nothing.
        Bitmap bm;
        ASSERT_EQ(lbl_render_row(&t, table.get(), 0, &bm), st_ok);
        int differ = 0, inked = 0;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w * 8; ++col) {
                const auto byte = static_cast<uint8_t>(job[body + static_cast<size_t>(row) * w + col / 8]);
                const bool prints = ((byte >> (7 - col % 8)) & 1) == 0;
                const bool ink = col < bm.width && lbl_bitmap_get(&bm, col, row);
                differ += prints != ink;
                inked += ink;
            }
        lbl_bitmap_free(&bm);
        EXPECT_EQ(differ, 0);
        EXPECT_GT(inked, 100);
    }
}

}  // namespace
