// What a refusal advises works, and a larger label never takes less than a
// smaller one. Each case goes through the command line's own set-up
// (setup_label: size, printer, --length, --module, --sym) and the job's
// verdicts, as `check` runs them. Sweeps over label widths and lengths at
// 203 and 300 dpi check that once a row prints, every larger label of the
// sweep prints it too; that the longest link a qr layout prints grows with
// its square; and that every refusal naming a remedy (a larger label, a
// size in mm, a --module) prints when the remedy is applied. zbarimg reads
// the codes of the labels so made.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/setup.h"
#include "label_ink.h"
#include "printer/job.h"
#include "printer/job_options.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "render/template.h"
#include "template_fixture.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The choices of one run of `check`.
struct Choice {
    std::string size;  // --size
    const char *layout = "price";
    const char *printer = "zebra-zd421";
    float length = 0;  // --length
    float module = 0;  // --module
    const char *sym = nullptr;
};

struct Verdict {
    bool prints = false;
    std::string why;  // the refusal, set-up or row
    Template t{};
};

std::string describe(const Choice &c) {
    char text[200];
    std::snprintf(text, sizeof text, "--size %s --layout %s --printer %s", c.size.c_str(), c.layout, c.printer);
    std::string s = text;
    if (c.length > 0) s += " --length " + std::to_string(c.length);
    if (c.module > 0) s += " --module " + std::to_string(c.module);
    if (c.sym) s += std::string(" --sym ") + c.sym;
    return s;
}

// Whether each row prints with these choices, as `check` decides it: the
// set-up once, then every row's verdict; the first refusal's sentence.
std::vector<bool> check_rows(const Choice &c, const Table *table, std::string *first_why, Template *t = nullptr) {
    CliOptions o{};
    o.size_id = c.size.c_str();
    o.layout_id = c.layout;
    o.printer_id = c.printer;
    o.length_mm = c.length;
    o.module_mm = c.module;
    o.sym_id = c.sym;
    std::vector<bool> prints(static_cast<size_t>(table->rows), false);
    Template local;
    if (!t) t = &local;
    Protocol proto;
    CaptureStderr();
    const int ok = setup_label(&o, t, table, &proto);
    std::string err = GetCapturedStderr();
    if (!ok) {
        if (first_why) *first_why = err;
        return prints;
    }
    JobOptions jo;
    fill_job_options(&o, &jo, table);
    char why[480] = "";
    if (lbl_job_setup_verdict(proto, t, &jo, why, sizeof why) != st_ok) {
        if (first_why) *first_why = why;
        return prints;
    }
    for (int32_t row = 0; row < table->rows; ++row) {
        prints[size_t(row)] = lbl_job_row_verdict(proto, t, table, row, &jo, why, sizeof why) == st_ok;
        if (!prints[size_t(row)] && first_why && first_why->empty()) *first_why = why;
    }
    return prints;
}

Verdict check_row(const Choice &c, const Table *table, int32_t row) {
    TestTable one({table->header[0], table->header[1], table->header[2]},
                  {{lbl_table_cell(table, row, 0), lbl_table_cell(table, row, 1), lbl_table_cell(table, row, 2)}});
    Verdict v;
    v.prints = check_rows(c, one.get(), &v.why, &v.t)[0];
    return v;
}

std::string mm_size(float w, float h) {
    char text[64];
    std::snprintf(text, sizeof text, "%gx%gmm", static_cast<double>(w), static_cast<double>(h));
    return text;
}

const char *const all_layouts[] = {"price", "price-barcode", "barcode", "name", "plain", "qr", "price-qr"};

std::string link(size_t length) {
    const std::string head = "https://shop.example/p/";
    return head + std::string(length - head.size(), 'q');
}

// Rows that press on each object: long prices in several forms, a long
// name, short and long Code 128 values, links up to the most a version-8
// QR code holds at error correction M.
const std::vector<std::vector<std::string>> hard_rows = {
    {"Tea", "9.99", "ABC-123"},
    {"Garden bench", "$12,500.00", "4006381333931"},
    {"Organic whole milk, extra creamy family pack in a returnable glass bottle", "CHF 1'249'999.00",
     "0123456789012345678901234567"},
    {"Kaffee", "1.249,00 \xE2\x82\xAC", link(62)},
    {"Wall clock", "\xE2\x82\xAC 12.999,95", link(106)},
    {"Lamp", "88.88", link(152)},
};

// A sweep: the same row on labels that grow one way; once one prints, every
// later one must.
struct Sweep {
    std::string what;
    std::vector<Choice> labels;
};

void expect_monotone(const Sweep &s, const Table *table, int *checked) {
    std::vector<std::string> first_print(size_t(table->rows));
    std::vector<bool> failed(size_t(table->rows), false);
    for (const Choice &c : s.labels) {
        const std::vector<bool> prints = check_rows(c, table, nullptr);
        ++*checked;
        for (size_t row = 0; row < prints.size(); ++row) {
            if (prints[row]) {
                if (first_print[row].empty()) first_print[row] = describe(c);
                continue;
            }
            if (first_print[row].empty() || failed[row]) continue;
            failed[row] = true;
            ADD_FAILURE() << s.what << " row " << row << ": prints with " << first_print[row] << " but not with "
                          << describe(c) << ": " << check_row(c, table, int32_t(row)).why;
        }
    }
}

}  // namespace

TEST(Advice, ALargerLabelNeverRefusesWhatASmallerOnePrints) {
    // Long prices in several forms, with EAN-13 codes (the retail code these
    // layouts are sized for).
    TestTable table({"Name", "Price", "EAN"}, {
                                                  {"Tea", "9.99", "5901234123457"},
                                                  {"Garden bench", "$12,500.00", "4006381333931"},
                                                  {"Kaffee", "1.249,00 \xE2\x82\xAC", "4006381333931"},
                                                  {"Wall clock", "\xE2\x82\xAC 12.999,95", "5901234123457"},
                                                  {"Lamp", "CHF 1'249.00", "4006381333931"},
                                              });
    std::vector<Sweep> sweeps;
    for (const char *layout : {"price", "price-barcode", "barcode", "name"}) {
        // A continuous roll made longer.
        for (const char *roll : {"DK-22205", "DK-22223", "DK-22210"}) {
            Sweep s{std::string(roll) + " " + layout, {}};
            for (float len = 12; len <= 150; len += 3) s.labels.push_back({roll, layout, "brother-ql-1100", len});
            sweeps.push_back(s);
        }
        for (const char *printer : {"zebra-zd421", "zebra-zd421-300"}) {
            // Die-cut labels made longer at a fixed width.
            for (float w : {38.0f, 50.8f, 62.0f, 76.2f, 101.6f}) {
                Sweep s{std::string(printer) + " " + layout + " width " + std::to_string(w), {}};
                for (float h = 12; h <= 152; h += 5) s.labels.push_back({mm_size(w, h), layout, printer});
                sweeps.push_back(s);
            }
            // Made wider at a fixed length.
            for (float h : {25.4f, 31.75f, 50.8f, 76.2f, 101.6f}) {
                Sweep s{std::string(printer) + " " + layout + " length " + std::to_string(h), {}};
                for (float w = 30; w <= 104; w += 4) s.labels.push_back({mm_size(w, h), layout, printer});
                sweeps.push_back(s);
            }
        }
    }
    int checked = 0;
    for (const Sweep &s : sweeps) expect_monotone(s, table.get(), &checked);
    std::printf("%zu sweeps, %d labels checked\n", sweeps.size(), checked);
}

namespace {

// A printer for each kind of stock: its width limit and language.
const char *printer_for(const LabelSize *s, bool fine) {
    if (s->kind == size_kind_brother_dk) return "brother-ql-1100";
    if (s->kind == size_kind_dymo) return "dymo-lw-4xl";
    return fine ? "zebra-zd421-300" : "zebra-zd421";
}

float printer_width(const char *printer) {
    const PrinterModel *m = lbl_printer_find(printer);
    return m ? m->max_width_mm : 104.0f;
}

// The labels a person told "choose a larger label (--size)" would try: the
// same shape made larger, and (on a continuous roll) longer labels and the
// wider rolls.
std::vector<Choice> larger_labels(const Choice &c, const Template &t) {
    std::vector<Choice> out;
    const float W = t.width_mm, H = t.height_mm, widest = printer_width(c.printer);
    for (float k = 1.15f; k * W <= widest && k * H <= 300.0f; k *= 1.15f)
        out.push_back({mm_size(std::floor(k * W * 10) / 10, std::floor(k * H * 10) / 10), c.layout, c.printer,
                       0, c.module, c.sym});
    const LabelSize *s = lbl_size_find(c.size.c_str());
    if (s && s->height_mm <= 0) {
        for (float len = std::ceil(H) + 10; len <= 300; len += 10) {
            Choice longer = c;
            longer.length = len;
            out.push_back(longer);
        }
        for (const char *roll : {"DK-22223", "DK-22205"}) {
            const LabelSize *r = lbl_size_find(roll);
            if (r->width_mm <= s->width_mm) continue;
            Choice wider = c;
            wider.size = roll;
            wider.length = 0;
            out.push_back(wider);
        }
    }
    return out;
}

// A length "at least %f mm" after `key` in the sentence, or 0.
float number_after(const std::string &why, const std::string &key) {
    const size_t at = why.find(key);
    return at == std::string::npos ? 0.0f : std::strtof(why.c_str() + at + key.size(), nullptr);
}

struct Followed {
    bool named = false;  // the refusal named a remedy
    bool works = false;  // and following it removed that refusal
    bool prints = false; // and the row then printed
    Choice printed;      // the choices that printed it
    std::string remedy, then;
};

// A refusal's sentence without its numbers: what kind of refusal it is.
std::string kind_of(const std::string &why) {
    std::string k;
    for (char c : why)
        if (!(c >= '0' && c <= '9') && c != '.' && c != ',') k += c;
    return k;
}

bool names_remedy(const std::string &why) {
    return why.find("--module") != std::string::npos || why.find("--sym code128") != std::string::npos ||
           why.find(" layout needs a label") != std::string::npos || why.find("larger label") != std::string::npos;
}

// Follows the remedy a refusal names. It works when the row then prints, or
// when the refusal it answered is gone and the row is refused only for its
// own value, in a sentence naming no remedy (a layout's refusal comes before
// every row's). A remedy that leads to another refusal naming a remedy is
// followed on, up to three steps.
Followed follow(const Choice &c, const Template &t, const std::string &why, const Table *table, int32_t row,
                int depth = 0) {
    Followed f;
    std::vector<Choice> tries;
    if (why.find("give --module ") != std::string::npos) {
        f.remedy = "--module";
        Choice m = c;
        m.module = number_after(why, "give --module ");
        tries.push_back(m);
    } else if (why.find("give a smaller --module") != std::string::npos) {
        f.remedy = "a smaller --module";
        for (int32_t dots = 9; dots >= 1; --dots) {
            Choice m = c;
            m.module = static_cast<float>(dots) * 25.4f / static_cast<float>(t.dpi);
            // Smaller than the module the sentence says the symbol had.
            if (m.module < 0.05f || lbl_mm_dots(m.module, t.dpi) >= lbl_mm_dots(number_after(why, " at a "), t.dpi))
                continue;
            tries.push_back(m);
        }
    } else if (why.find("--sym code128") != std::string::npos) {
        f.remedy = "--sym code128";
        Choice m = c;
        m.sym = "code128";
        tries.push_back(m);
    } else if (why.find(" layout needs a label") != std::string::npos) {
        f.remedy = "the size named";
        float w = t.width_mm, h = t.height_mm;
        if (why.find(" mm wide; ") != std::string::npos) w = number_after(why, "at least ");
        if (why.find(" mm long; ") != std::string::npos) h = number_after(why, "at least ");
        if (why.find("label of at least ") != std::string::npos) {
            w = number_after(why, "label of at least ");
            h = number_after(why, "\u00d7 ");
        }
        Choice m = c;
        const LabelSize *s = lbl_size_find(c.size.c_str());
        if (s && s->height_mm <= 0 && w <= t.width_mm) {
            m.length = h;  // a continuous roll: the length
        } else {
            m.size = mm_size(w, h);
            m.length = 0;
        }
        tries.push_back(m);
    } else if (why.find("larger label") != std::string::npos) {
        f.remedy = "a larger label";
        tries = larger_labels(c, t);
    } else {
        return f;
    }
    f.named = true;
    const std::string answered = kind_of(why);
    Followed resolved;
    for (const Choice &m : tries) {
        const Verdict v = check_row(m, table, row);
        if (v.prints) {
            f.works = f.prints = true;
            f.printed = m;
            return f;
        }
        if (kind_of(v.why) == answered) continue;
        if (!names_remedy(v.why)) {
            if (!resolved.works) resolved = f, resolved.works = true, resolved.then = v.why;
            continue;
        }
        if (depth < 2 && !resolved.works) {
            const Followed next = follow(m, v.t, v.why, table, row, depth + 1);
            if (next.prints) return next;
            if (next.works) resolved = next;
        }
    }
    return resolved.works ? resolved : f;
}

}  // namespace

TEST(Advice, EveryRemedyARefusalNamesPrintsTheRowWhenFollowed) {
    // The rows above, EAN-13 codes under an EAN header, and module choices
    // that are too thin to print or too wide for the label.
    TestTable table({"Name", "Price", "Barcode"}, hard_rows);
    std::vector<std::vector<std::string>> ean_rows;
    for (const auto &r : hard_rows) ean_rows.push_back({r[0], r[1], r[1] == "9.99" ? "5901234123457" : "4006381333931"});
    TestTable ean({"Name", "Price", "EAN"}, ean_rows);

    const std::string dir = testing::TempDir() + "advice_" + std::to_string(getpid()) + "/";
    ASSERT_EQ(run_program("/bin/mkdir", {"-p", dir}).status, 0);
    std::vector<ZbarExpect> zbar;
    std::map<std::string, int> followed;
    int refusals = 0, printed = 0;
    for (uint32_t si = 0; si < static_cast<uint32_t>(lbl_sizes_count()); ++si) {
        const LabelSize *size = lbl_size_at(si);
        for (const char *layout : all_layouts) {
            for (bool fine : {false, true}) {
                if (fine && size->kind != size_kind_tag && size->kind != size_kind_roll) continue;
                for (float module : {0.0f, 0.05f, 0.8f}) {
                    const bool code = std::strstr(layout, "barcode") || std::strstr(layout, "qr");
                    if (module > 0 && (!code || size->kind != size_kind_tag)) continue;
                    for (TestTable *tbl : {&table, &ean}) {
                        if (tbl == &ean && !std::strstr(layout, "barcode")) continue;
                        const Choice c{size->id, layout, printer_for(size, fine), 0, module};
                        std::string first;
                        Template t;
                        const std::vector<bool> prints = check_rows(c, tbl->get(), &first, &t);
                        for (int32_t row = 0; row < tbl->get()->rows; ++row) {
                            if (prints[size_t(row)]) continue;
                            const Verdict v = check_row(c, tbl->get(), row);
                            ASSERT_FALSE(v.prints);
                            ++refusals;
                            const Followed f = follow(c, v.t, v.why, tbl->get(), row);
                            if (!f.named) continue;
                            ++followed[f.remedy];
                            EXPECT_TRUE(f.works) << describe(c) << " row " << row << ": " << v.why;
                            if (!f.prints) continue;
                            ++printed;
                            // The label so made carries the row's code, as
                            // zbarimg reads it.
                            Template p;
                            std::string ignored;
                            check_rows(f.printed, tbl->get(), &ignored, &p);
                            for (int i = 0; i < p.object_count; ++i) {
                                const TemplateObject &o = p.objects[i];
                                if (o.kind != kind_barcode || o.symbology == sym_datamatrix) continue;
                                Bitmap label;
                                ASSERT_EQ(lbl_render_row(&p, tbl->get(), row, &label), st_ok);
                                const std::string path = dir + std::to_string(zbar.size()) + ".pgm";
                                write_pgm(label, path);
                                lbl_bitmap_free(&label);
                                zbar.push_back({path, lbl_object_text(&o, tbl->get(), row),
                                                describe(f.printed) + " row " + std::to_string(row)});
                            }
                        }
                    }
                }
            }
        }
    }
    std::vector<std::string> files;
    for (const ZbarExpect &z : zbar) files.push_back(z.path);
    const auto read = zbar_batch(files);
    for (const ZbarExpect &z : zbar) {
        const auto it = read.find(z.path);
        EXPECT_TRUE(it != read.end() && it->second == std::vector<std::string>{z.value})
            << z.what << ": expected " << z.value << ", read "
            << (it == read.end() ? std::string("nothing") : it->second.front());
        std::remove(z.path.c_str());
    }
    run_program("/bin/rmdir", {dir});
    EXPECT_GT(refusals, 0);
    EXPECT_GT(printed, 0);
    std::printf("%d refusals, %d rows printed by following the advice\n", refusals, printed);
    for (const auto &[remedy, count] : followed) std::printf("%s: followed %d times\n", remedy.c_str(), count);
}

TEST(Advice, AQrCodeHoldsMoreAsItsSquareGrows) {
    // Links of every length from 30 to 300 characters; for each label of a
    // growing square, the longest that prints, which zbarimg must read.
    std::vector<std::vector<std::string>> rows;
    for (size_t n = 30; n <= 300; n += 6) rows.push_back({"Tea", "3.49", link(n)});
    TestTable table({"Name", "Price", "Link"}, rows);
    const std::string dir = testing::TempDir() + "advice_qr_" + std::to_string(getpid()) + "/";
    ASSERT_EQ(run_program("/bin/mkdir", {"-p", dir}).status, 0);
    std::vector<ZbarExpect> zbar;
    for (const char *layout : {"qr", "price-qr"}) {
        for (const char *printer : {"zebra-zd421", "zebra-zd421-300"}) {
            // Labels twice as wide as long put the code in a square as tall
            // as the label; a square label puts it over the texts.
            for (float ratio : {2.0f, 1.0f}) {
                size_t longest_before = 0;
                float side_before = 0;
                std::string at_before;
                for (float h = 20; h * ratio <= 104; h += 6) {
                    const Choice c{mm_size(ratio * h, h), layout, printer};
                    std::string why;
                    Template t;
                    const std::vector<bool> prints = check_rows(c, table.get(), &why, &t);
                    size_t longest = 0;
                    int32_t longest_row = -1;
                    for (size_t r = 0; r < prints.size(); ++r)
                        if (prints[r]) longest = rows[r][2].size(), longest_row = int32_t(r);
                    float side = 0;
                    for (int i = 0; i < t.object_count; ++i)
                        if (t.objects[i].kind == kind_barcode) side = t.objects[i].width_mm;
                    const std::string at = describe(c);
                    if (side > side_before && longest_before > 0) {
                        EXPECT_GE(longest, longest_before)
                            << at << " (a " << side << " mm square) holds less than " << at_before << " (" << side_before
                            << " mm): " << why;
                    }
                    if (side >= side_before) longest_before = std::max(longest_before, longest), side_before = side;
                    at_before = at;
                    if (longest_row < 0) continue;
                    Bitmap label;
                    ASSERT_EQ(lbl_render_row(&t, table.get(), longest_row, &label), st_ok) << at;
                    const std::string path = dir + std::to_string(zbar.size()) + ".pgm";
                    write_pgm(label, path);
                    lbl_bitmap_free(&label);
                    zbar.push_back({path, rows[size_t(longest_row)][2], at});
                }
            }
        }
    }
    std::vector<std::string> files;
    for (const ZbarExpect &z : zbar) files.push_back(z.path);
    const auto read = zbar_batch(files);
    for (const ZbarExpect &z : zbar) {
        const auto it = read.find(z.path);
        EXPECT_TRUE(it != read.end() && it->second == std::vector<std::string>{z.value})
            << z.what << ": the longest link that prints is not read back";
        std::remove(z.path.c_str());
    }
    run_program("/bin/rmdir", {dir});
    EXPECT_GT(zbar.size(), 20u);
}
