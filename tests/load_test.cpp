#include "sheet/load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scratch_files.h"
#include "sheet/delimited.h"
#include "support/platform.h"
#include "support/support_internal.h"

namespace {

std::string write_file(const std::string &name, const std::string &bytes) {
    std::string path = scratch_path("load_", name);
    FILE *f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (!f) return path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// A file of `size` bytes that starts with `head` and is sparse after it.
std::string write_sparse(const std::string &name, const std::string &head, long size) {
    std::string path = write_file(name, head);
    EXPECT_EQ(truncate(path.c_str(), size), 0);
    return path;
}

struct Loaded {
    Status status;
    std::string message;
    Table table;
};

Loaded load(const std::string &path) {
    Loaded l{};
    char msg[256] = "junk";
    l.status = lbl_table_load_file(&l.table, path.c_str(), msg, sizeof msg);
    l.message = msg;
    // Every failure leaves the empty table.
    if (l.status != st_ok) {
        Table zero{};
        EXPECT_EQ(std::memcmp(&l.table, &zero, sizeof zero), 0) << path;
    }
    return l;
}

int g_opens = 0;
FILE *counting_open(const char *path, const char *mode) {
    g_opens++;
    return std::fopen(path, mode);
}
FILE *busy_open(const char *, const char *) {
    g_opens++;
    errno = EBUSY;
    return nullptr;
}

// Loads delimited text into a table and reshapes it as a shop export.
Table reshaped(const char *csv) {
    Table t{};
    EXPECT_EQ(lbl_table_load_csv_string(&t, csv, std::strlen(csv), nullptr, 0), st_ok);
    lbl_table_shopify_rows(&t);
    return t;
}

std::vector<std::string> column_values(const Table &t, const char *name) {
    std::vector<std::string> v;
    int32_t c = lbl_table_column(&t, name);
    for (int32_t r = 0; r < t.rows; r++) v.push_back(lbl_table_cell(&t, r, c));
    return v;
}

}  // namespace

TEST(Load, RefusedExtensionsBeforeTheFileIsOpened) {
    struct {
        const char *path;
        const char *ext;
    } cases[] = {
        {"/nonexistent/price list.PDF", ".pdf"}, {"a.doc", ".doc"},       {"a.DocX", ".docx"},
        {"a.ppt", ".ppt"},                       {"a.pptx", ".pptx"},     {"stock.ods", ".ods"},
        {"x.numbers", ".numbers"},               {"x.pages", ".pages"},   {"x.png", ".png"},
        {"x.jpg", ".jpg"},                       {"x.JPEG", ".jpeg"},     {"x.gif", ".gif"},
        {"x.zip", ".zip"},                       {"x.json", ".json"},     {"x.xml", ".xml"},
        {"x.Html", ".html"},                     {"setup.exe", ".exe"},   {".pdf", ".pdf"},
    };
    g_opens = 0;
    fopen_substitute(counting_open);
    for (const auto &c : cases) {
        Loaded l = load(c.path);
        EXPECT_EQ(l.status, st_format) << c.path;
        EXPECT_EQ(l.message, std::string(c.ext) + " files are not supported: Tagmint reads .csv, .tsv, .txt and .xlsx");
    }
    EXPECT_EQ(g_opens, 0);
    // Only the tail counts.
    Loaded l = load(scratch_path("load_", "menu.pdf.csv"));
    fopen_substitute(nullptr);
    EXPECT_EQ(g_opens, 1);
    EXPECT_EQ(l.status, st_io);
    EXPECT_EQ(l.message, "cannot open " + scratch_path("load_", "menu.pdf.csv"));
}

TEST(Load, LockedMissingAndNullArguments) {
    std::string path = write_file("locked.csv", "a,b\n1,2\n");
    g_opens = 0;
    fopen_substitute(busy_open);
    Loaded l = load(path);
    fopen_substitute(nullptr);
    EXPECT_EQ(g_opens, 1);
    EXPECT_EQ(l.status, st_busy);
    EXPECT_EQ(l.message,
              "the file is open in another program, such as Excel: close it there first, then open it again");
    // The status does not depend on the buffer.
    fopen_substitute(busy_open);
    Table t{};
    EXPECT_EQ(lbl_table_load_file(&t, path.c_str(), nullptr, 0), st_busy);
    fopen_substitute(nullptr);

    l = load(scratch_path("load_", "missing.csv"));
    EXPECT_EQ(l.status, st_io);
    EXPECT_EQ(l.message, "cannot open " + scratch_path("load_", "missing.csv"));

    char msg[8] = "junk";
    EXPECT_EQ(lbl_table_load_file(nullptr, path.c_str(), msg, sizeof msg), st_invalid);
    EXPECT_STREQ(msg, "");
    EXPECT_EQ(lbl_table_load_file(&t, nullptr, msg, sizeof msg), st_invalid);
    std::remove(path.c_str());
}

TEST(Load, HeaderWithoutDataAndNotAWorkbook) {
    struct {
        const char *name;
        const char *bytes;
        const char *message;
    } cases[] = {
        {"two.csv", "Name,Price\n", "the file has a header row but no rows of data"},
        {"one.csv", "Name", "the file has a header row but no rows of data"},
        {"blank.csv", "Name\n\n", "the file has a header row but no rows of data"},
        {"commas.csv", ",\n", "the file has a header row but no rows of data"},
        {"empty.csv", "", "the file is empty: Tagmint needs a header row and at least one row of data"},
        {"lf.txt", "\n", "the file is empty: Tagmint needs a header row and at least one row of data"},
        {"crlf.tsv", "\r\n", "the file is empty: Tagmint needs a header row and at least one row of data"},
        {"fake.xlsx", "Name,Price\nTea,1\n", "not an Excel workbook (an .xlsx is a zip file)"},
        {"FAKE.XLSX", "", "not an Excel workbook (an .xlsx is a zip file)"},
        {"short.xlsx", "PK", "not an Excel workbook (an .xlsx is a zip file)"},
        {"spanned.xlsx", "PK\x07\x08", "not an Excel workbook (an .xlsx is a zip file)"},
    };
    for (const auto &c : cases) {
        std::string path = write_file(c.name, c.bytes);
        Loaded l = load(path);
        EXPECT_EQ(l.status, st_format) << c.name;
        EXPECT_EQ(l.message, c.message) << c.name;
        std::remove(path.c_str());
    }
}

TEST(Load, SizeLimitsDependOnTheKindOfFile) {
    const long too_big = 67108865;
    struct {
        const char *name;
        std::string head;
        Status status;
        const char *message;
    } cases[] = {
        {"big.csv", "Name,Price\n", st_io, "unusable file size"},
        {"big_zip.csv", std::string("PK\x03\x04", 4), st_format, "file is larger than 64 MB"},
        {"big.xlsx", std::string("PK\x05\x06", 4), st_format, "file is larger than 64 MB"},
        {"big.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", st_format, "file is larger than 64 MB"},
    };
    for (const auto &c : cases) {
        std::string path = write_sparse(c.name, c.head, too_big);
        Loaded l = load(path);
        EXPECT_EQ(l.status, c.status) << c.name;
        EXPECT_EQ(l.message, c.message) << c.name;
        std::remove(path.c_str());
    }
}

TEST(Load, SignatureNotNameChoosesTheWorkbookReader) {
    // A .csv that starts like a ZIP container is not read as text: the
    // text reader would load these bytes as a table.
    std::string path = write_file("zip.csv", std::string("PK\x03\x04,Name\nx,1\n", 14));
    Loaded l = load(path);
    EXPECT_EQ(l.status, st_format);
    EXPECT_NE(l.message, "");
    EXPECT_NE(l.message, "not an Excel workbook (an .xlsx is a zip file)");
    std::remove(path.c_str());
    // Seven of the eight compound-document bytes are just text.
    path = write_file("ole.csv", "\xD0\xCF\x11\xE0\xA1\xB1\x1A");
    l = load(path);
    EXPECT_EQ(l.status, st_format);
    EXPECT_EQ(l.message, "the file has a header row but no rows of data");
    std::remove(path.c_str());
}

TEST(Load, TextLoadsThroughTheWrapperOnly) {
    std::string path = write_file("plain.txt", "Name;Preis\nKäse;3,50\n");
    g_opens = 0;
    fopen_substitute(counting_open);
    Loaded l = load(path);
    fopen_substitute(nullptr);
    EXPECT_EQ(l.status, st_ok) << l.message;
    EXPECT_EQ(l.message, "");
    EXPECT_EQ(g_opens, 2);  // the signature, then the text
    EXPECT_STREQ(lbl_table_cell(&l.table, 0, 1), "3,50");
    EXPECT_EQ(l.table.dropped_rows, 0);
    lbl_table_free(&l.table);
    std::remove(path.c_str());
}

TEST(Load, ShopifyExportBecomesOneRowPerVariant) {
    Loaded l = load(TAGMINT_TEST_DATA "/shopify_products.csv");
    ASSERT_EQ(l.status, st_ok) << l.message;
    EXPECT_EQ(l.table.dropped_rows, 3);
    EXPECT_EQ(l.table.columns, 48);
    EXPECT_EQ(column_values(l.table, "Title"),
              (std::vector<std::string>{"Classic Oxford Shirt - White / M", "Classic Oxford Shirt - White / L",
                                        "Classic Oxford Shirt - Blue / M", "Enamel Camp Mug", "Gift Card - $25.00",
                                        "Gift Card - $50.00"}));
    EXPECT_EQ(column_values(l.table, "Variant Price"),
              (std::vector<std::string>{"49.00", "49.00", "52.00", "12.50", "25.00", "50.00"}));
    EXPECT_EQ(column_values(l.table, "Variant Barcode"),
              (std::vector<std::string>{"4006381333931", "4006381333948", "4006381333955", "0012345678905", "",
                                        ""}));
    EXPECT_EQ(column_values(l.table, "Variant SKU")[2], "COS-BLU-M");
    // The HTML body with its quotes, commas and line breaks stays whole.
    EXPECT_NE(std::string(lbl_table_cell(&l.table, 0, 2)).find("<li>Button-down collar, \"easy iron\"</li>\n"),
              std::string::npos);
    lbl_table_free(&l.table);
}

TEST(Load, ShopifyReshapingRules) {
    const char *head = "Handle,Title,Option1 Value,Option2 Value,Option3 Value,Variant Price,Variant SKU,Variant Barcode\n";
    struct {
        const char *what;
        const char *rows;
        std::vector<std::string> titles;
        int dropped;
    } cases[] = {
        {"product, variant, image row",
         "shirt,Shirt,Red,Large,,10,,\nshirt,,Blue,Large,,10,,\nshirt,,,,,,,\n",
         {"Shirt - Red / Large", "Shirt - Blue / Large"}, 1},
        {"Default Title is no option", "mug,Mug,Default Title,,,5,,\n", {"Mug"}, 0},
        {"only option 2, then all three", "cap,Cap,,Large,,5,,\ncap,,S,M,L,5,,\n", {"Cap - Large", "Cap - S / M / L"}, 0},
        {"SKU or barcode alone is variant data", "a,A,,,,,,\na,,x,,,,S1,\na,,y,,,,,123\na,,z,,,,,\n",
         {"A", "A - x", "A - y"}, 1},
        {"other handle keeps its empty title", "a,A,,,,1,,\nb,,red,,,2,,\n", {"A", ""}, 0},
        {"empty handle does not belong", "a,A,,,,1,,\n,,red,,,2,,\n", {"A", ""}, 0},
        {"variant before any product", ",,red,,,2,,\na,A,,,,1,,\n", {"", "A"}, 0},
        {"image rows only", "a,,,,,,,\na,,,,,,,\n", {}, 2},
        {"untitled product row with options", "a,A,,,,,,\nb,B,Blue,,,,,\n", {"A", "B - Blue"}, 0},
    };
    for (const auto &c : cases) {
        Table t = reshaped((std::string(head) + c.rows).c_str());
        EXPECT_EQ(column_values(t, "Title"), c.titles) << c.what;
        EXPECT_EQ(t.dropped_rows, c.dropped) << c.what;
        if (t.rows == 0) {
            EXPECT_EQ(t.cells, nullptr) << c.what;
        }
        lbl_table_free(&t);
    }
}

TEST(Load, ShopifyNeedsHandleTitleAndVariantPrice) {
    // Without Variant Price the image-like rows stay and nothing is renamed.
    Table t = reshaped("Handle,Title,Option1 Value\nshirt,Shirt,Red\nshirt,,\n");
    EXPECT_EQ(t.rows, 2);
    EXPECT_EQ(t.dropped_rows, 0);
    EXPECT_EQ(column_values(t, "Title"), (std::vector<std::string>{"Shirt", ""}));
    lbl_table_free(&t);
    // Headers are found with case folding but without trimming.
    t = reshaped("handle,TITLE,variant price\nshirt,Shirt,1\nshirt,,\n");
    EXPECT_EQ(t.rows, 1);
    EXPECT_EQ(t.dropped_rows, 1);
    lbl_table_free(&t);
    t = reshaped("Handle,Title ,Variant Price\nshirt,Shirt,1\nshirt,,\n");
    EXPECT_EQ(t.rows, 2);
    lbl_table_free(&t);
    lbl_table_shopify_rows(nullptr);
    Table empty{};
    lbl_table_shopify_rows(&empty);
    EXPECT_EQ(empty.rows, 0);
}

TEST(Load, CompoundDocumentsAreRefusedByTheWorkbookReader) {
    const std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    std::string encrypted = ole + std::string(40, '\0');
    for (char ch : std::string("EncryptedPackage")) encrypted += std::string{ch, '\0'};
    encrypted += std::string(16, '\0');
    struct {
        const char *name;
        std::string bytes;
        const char *message;
    } cases[] = {
        {"old.xls", ole + std::string(12, '\0'), "old Excel format (.xls): save it as .xlsx first"},
        {"old_named.xlsx", ole + std::string(12, '\0'), "old Excel format (.xls): save it as .xlsx first"},
        {"locked.xlsx", encrypted, "password-protected workbook"},
    };
    for (const auto &c : cases) {
        std::string path = write_file(c.name, c.bytes);
        Loaded l = load(path);
        EXPECT_EQ(l.status, st_format) << c.name;
        EXPECT_EQ(l.message, c.message) << c.name;
        std::remove(path.c_str());
    }
}

// A workbook written by openpyxl: the ZIP branch reads it whole, and the shop
// export clean-up runs on workbooks as on text.
TEST(Load, WorkbookLoadsAndIsReshaped) {
    std::string path = scratch_path("load_", "shop.xlsx");
    std::string cmd =
        "/usr/bin/python3 -c 'import openpyxl, sys\n"
        "wb = openpyxl.Workbook(); ws = wb.active\n"
        "ws.append([\"Handle\", \"Title\", \"Option1 Value\", \"Variant Price\", \"Variant Barcode\"])\n"
        "ws.append([\"tee\", \"Tee\", \"Red\", \"9.50\", \"4006381333931\"])\n"
        "ws.append([\"tee\", None, \"Blue\", \"9.50\", \"4006381333948\"])\n"
        "ws.append([\"tee\", None, None, None, None, \"https://example.com/tee.jpg\"])\n"
        "wb.save(sys.argv[1])' " +
        path;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Loaded l = load(path);
    ASSERT_EQ(l.status, st_ok) << l.message;
    EXPECT_EQ(column_values(l.table, "Title"), (std::vector<std::string>{"Tee - Red", "Tee - Blue"}));
    EXPECT_EQ(column_values(l.table, "Variant Barcode"),
              (std::vector<std::string>{"4006381333931", "4006381333948"}));
    EXPECT_EQ(l.table.dropped_rows, 1);
    lbl_table_free(&l.table);
    std::remove(path.c_str());
}

namespace {

std::string file_bytes(const std::string &path) {
    std::string out;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
    return out;
}

// An upload is read exactly as the same bytes in a file of the same name:
// the same status, sentence and table, refusals by name and content alike.
TEST(LoadBytes, ReadsAnUploadAsTheSameFile) {
    const std::string ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest of an old workbook", 32);
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"shop.csv", "Name,Price,Barcode\nTea,1.00,4006381333931\n\"Cake, lemon\",2.50,\n"},
        {"laden.txt", "Name;Preis\nCr\xe8me;2,50\n"},  // Windows-1252, semicolons
        {"shop.CSV", "Name\tPrice\nTea\t1\n"},
        {"prices.PDF", "%PDF-1.4"},
        {"empty.csv", ""},
        {"header.csv", "Name,Price\n"},
        {"book.xlsx", "Name,Price\nTea,1\n"},
        {"old.xls", ole2},
        {"sheet.xlsx", file_bytes(TAGMINT_TEST_DATA "/xlsx/sheetjs_stored.xlsx")},
        {"products_export.csv", file_bytes(TAGMINT_TEST_DATA "/shopify_products.csv")},
    };
    for (const auto &c : cases) {
        const Loaded from_file = load(write_file(c.name, c.bytes));
        Loaded from_bytes{};
        char msg[256] = "junk";
        from_bytes.status = lbl_table_load_bytes(&from_bytes.table, c.name,
                                                 reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size(),
                                                 msg, sizeof msg);
        from_bytes.message = msg;
        EXPECT_EQ(from_bytes.status, from_file.status) << c.name;
        EXPECT_EQ(from_bytes.message, from_file.message) << c.name;
        ASSERT_EQ(from_bytes.table.columns, from_file.table.columns) << c.name;
        ASSERT_EQ(from_bytes.table.rows, from_file.table.rows) << c.name;
        EXPECT_EQ(from_bytes.table.dropped_rows, from_file.table.dropped_rows) << c.name;
        for (int32_t col = 0; col < from_file.table.columns; ++col) {
            EXPECT_STREQ(from_bytes.table.header[col], from_file.table.header[col]) << c.name;
            for (int32_t r = 0; r < from_file.table.rows; ++r)
                EXPECT_STREQ(lbl_table_cell(&from_bytes.table, r, col), lbl_table_cell(&from_file.table, r, col)) << c.name;
        }
        lbl_table_free(&from_bytes.table);
        Table file_table = from_file.table;
        lbl_table_free(&file_table);
    }
}

// An upload above 64 MiB is refused by its size before anything is
// parsed; one byte less is parsed.
TEST(LoadBytes, RefusesAnUploadAbove64MiB) {
    std::string bytes(lbl_table_file_limit() + 1, 'a');
    bytes.replace(0, 11, "Name,Price\n");
    Table t{};
    char msg[256];
    EXPECT_EQ(lbl_table_load_bytes(&t, "big.csv", reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), msg,
                                   sizeof msg),
              st_format);
    EXPECT_STREQ(msg, "file is larger than 64 MB");
    EXPECT_EQ(lbl_table_load_bytes(&t, "big.csv", reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size() - 1,
                                   msg, sizeof msg),
              st_ok)
        << msg;
    EXPECT_EQ(t.rows, 1);
    lbl_table_free(&t);
    EXPECT_EQ(lbl_table_load_bytes(nullptr, "a.csv", nullptr, 0, msg, sizeof msg), st_invalid);
    EXPECT_EQ(lbl_table_load_bytes(&t, nullptr, nullptr, 0, msg, sizeof msg), st_invalid);
}

}  // namespace
