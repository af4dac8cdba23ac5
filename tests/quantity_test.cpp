#include "printer/quantity.h"

#include <gtest/gtest.h>

#include <string>

#include "printer/job_options.h"
#include "template_fixture.h"

namespace {

struct Case {
    const char *cell;
    int32_t labels;
    const char *message; // "" when the row prints
};

// Judges one quantity cell as data row 1 of a table with a "Qty" column.
void expect_cell(const Case &c) {
    TestTable tbl({"Name", "Qty"}, {{"x", c.cell}});
    JobOptions opts{};
    opts.quantity_column = "Qty";
    char msg[256] = "junk";
    EXPECT_EQ(lbl_row_copies(tbl.get(), 0, &opts, msg, sizeof msg), c.labels) << c.cell;
    EXPECT_STREQ(msg, c.message) << c.cell;
}

TEST(RowCopies, QuantityForms) {
    const Case cases[] = {
        {" 7 ", 7, ""},
        {"\t7\r\n", 7, ""},
        {"007", 7, ""},
        {"7", 7, ""},
        {"500", 500, ""},
        {"0", 0, ""},
        {"", 1, ""},
        {"   ", 1, ""},
        {"501", -1, "quantity 501 is more than 500 of one label"},
        // A whole number written with decimals, as a spreadsheet shows a
        // count formatted 0.0 or 0,00.
        {"2.0", 2, ""},
        {"2,0", 2, ""},
        {"2,00", 2, ""},
        {"2.0000", 2, ""},
        {"0.0", 0, ""},
        {"500.00", 500, ""},
        {"501.0", -1, "quantity 501 is more than 500 of one label"},
        {"-2.0", -1, "quantity \"-2.0\" cannot be printed"},
        {"2.5", -1, "quantity \"2.5\" is not a whole number"},
        {"2.05", -1, "quantity \"2.05\" is not a whole number"},
        {"2.", -1, "quantity \"2.\" is not a whole number"},
        {"2.0.0", -1, "quantity \"2.0.0\" is not a whole number"},
        {"2.0x", -1, "quantity \"2.0x\" is not a whole number"},
        // Three zeros are a thousands group, 1,000 or 1.000: not 1.
        {"1.000", -1, "quantity \"1.000\" is not a whole number"},
        {".5", -1, "quantity \".5\" is not a whole number"},
        {"1,5", -1, "quantity \"1,5\" is not a whole number"},
        {"1,000", -1, "quantity \"1,000\" is not a whole number"},
        {"-.5", -1, "quantity \"-.5\" is not a whole number"},
        {"+3", -1, "quantity \"+3\" is not a number"},
        {"3x", -1, "quantity \"3x\" is not a number"},
        {"3x.5", -1, "quantity \"3x.5\" is not a number"},
        {"1 000", -1, "quantity \"1 000\" is not a number"},
        {"three", -1, "quantity \"three\" is not a number"},
        {"-", -1, "quantity \"-\" is not a number"},
        {"-x", -1, "quantity \"-x\" is not a number"},
        {"-2", -1, "quantity \"-2\" cannot be printed"},
        {"-0", -1, "quantity \"-0\" cannot be printed"},
        {"99999999", -1, "quantity 9999999 is more than 500 of one label"},
        // Bytes of 0x80 and above are never white space.
        {"\xC2\xA0" "5", -1, "quantity \"\xC2\xA0" "5\" is not a number"},
    };
    for (const Case &c : cases) expect_cell(c);
}

TEST(RowCopies, LongCellJudgedOnFirst63BytesQuotedOn40) {
    // 63 digits of 1 then a letter: the letter lies beyond the kept bytes.
    std::string ones(63, '1');
    TestTable tbl({"Qty"}, {{ones + "x"}, {std::string(62, '2') + "x"}});
    JobOptions opts{};
    opts.quantity_column = "Qty";
    char msg[256];
    EXPECT_EQ(lbl_row_copies(tbl.get(), 0, &opts, msg, sizeof msg), -1);
    EXPECT_EQ(std::string(msg), "quantity 1111111 is more than 500 of one label");
    EXPECT_EQ(lbl_row_copies(tbl.get(), 1, &opts, msg, sizeof msg), -1);
    EXPECT_EQ(std::string(msg),
              "quantity \"" + std::string(40, '2') + "\" is not a number");
}

TEST(RowCopies, CopiesWithoutQuantityColumn) {
    TestTable tbl({"Name"}, {{"a"}});
    struct {
        int32_t copies;
        int32_t labels;
    } cases[] = {{0, 1}, {1, 1}, {-4, 1}, {2, 2}, {500, 500}, {501, -1}};
    for (auto c : cases) {
        JobOptions opts{};
        opts.copies = c.copies;
        char msg[128];
        EXPECT_EQ(lbl_row_copies(tbl.get(), 0, &opts, msg, sizeof msg), c.labels) << c.copies;
        if (c.labels < 0)
            EXPECT_STREQ(msg, "501 copies is more than 500 of one label");
        else
            EXPECT_STREQ(msg, "");
    }
    // A quantity column the table lacks falls back to the copies.
    JobOptions opts{};
    opts.copies = 3;
    opts.quantity_column = "Menge";
    EXPECT_EQ(lbl_row_copies(tbl.get(), 0, &opts, nullptr, 0), 3);
}

TEST(RowCopies, BadArgumentsAndRowNumbers) {
    TestTable tbl({"Qty"}, column_rows({"1", "2", "x"}));
    JobOptions opts{};
    opts.quantity_column = "qty"; // found by case folding
    EXPECT_EQ(lbl_row_copies(nullptr, 0, &opts, nullptr, 0), -1);
    EXPECT_EQ(lbl_row_copies(tbl.get(), -1, &opts, nullptr, 0), -1);
    EXPECT_EQ(lbl_row_copies(tbl.get(), 3, &opts, nullptr, 0), -1);
    EXPECT_EQ(lbl_row_copies(tbl.get(), 0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(lbl_row_copies(tbl.get(), 1, &opts, nullptr, 0), 2);
    char msg[256];
    EXPECT_EQ(lbl_row_copies(tbl.get(), 2, &opts, msg, sizeof msg), -1);
    EXPECT_STREQ(msg, "quantity \"x\" is not a number");
    // A small buffer is cut like snprintf.
    char small[8];
    EXPECT_EQ(lbl_row_copies(tbl.get(), 2, &opts, small, sizeof small), -1);
    EXPECT_STREQ(small, "quantit");
}

TEST(JobLabelCount, CountsTotalsZeroAndBlankRows) {
    TestTable tbl({"Name", "Qty"},
                  {{"a", "0"}, {"b", "3"}, {"c", ""}, {"d", " "}, {"e", "0"}, {"f", "2"}});
    JobOptions opts{};
    opts.quantity_column = "Qty";
    char msg[256];
    int32_t zero = -1, blank = -1;
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, 6, &opts, msg, sizeof msg, &zero, &blank), 7);
    EXPECT_EQ(zero, 2);
    EXPECT_EQ(blank, 2);
    EXPECT_STREQ(msg, "");
    // A range running past the end counts the rows that exist.
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 4, 100, &opts, msg, sizeof msg, &zero, &blank), 2);
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(blank, 0);
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 10, 5, &opts, msg, sizeof msg, &zero, &blank), 0);
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, 0, &opts, msg, sizeof msg, nullptr, nullptr), 0);
    // Without a quantity column nothing counts as blank.
    JobOptions copies{};
    copies.copies = 4;
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, 6, &copies, msg, sizeof msg, &zero, &blank), 24);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(blank, 0);
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, 6, nullptr, msg, sizeof msg, &zero, &blank), 6);
}

TEST(JobLabelCount, Refusals) {
    TestTable tbl({"Qty"}, column_rows({"1", "2", "-1"}));
    char msg[256] = "junk";
    int32_t zero = 9, blank = 9;
    EXPECT_EQ(lbl_job_label_count(nullptr, 0, 1, nullptr, msg, sizeof msg, &zero, &blank), -1);
    EXPECT_STREQ(msg, "");
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(blank, 0);
    EXPECT_EQ(lbl_job_label_count(tbl.get(), -1, 1, nullptr, msg, sizeof msg, &zero, &blank), -1);
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, -1, nullptr, msg, sizeof msg, &zero, &blank), -1);
    EXPECT_STREQ(msg, "");

    JobOptions opts{};
    opts.quantity_column = "Anzahl";
    // A missing column is refused even for an empty range.
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, 0, &opts, msg, sizeof msg, &zero, &blank), -1);
    EXPECT_STREQ(msg, "no column is named \"Anzahl\"");
    std::string long_name(80, 'n');
    opts.quantity_column = long_name.c_str();
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, 3, &opts, msg, sizeof msg, &zero, &blank), -1);
    EXPECT_EQ(std::string(msg), "no column is named \"" + std::string(60, 'n') + "\"");

    // The failing row's sentence stays in the buffer.
    opts.quantity_column = "Qty";
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, 3, &opts, msg, sizeof msg, &zero, &blank), -1);
    // A table made in memory knows no file lines: the row by its number.
    EXPECT_STREQ(msg, "row 2: quantity \"-1\" cannot be printed");
}

TEST(JobLabelCount, JobLimit) {
    std::vector<std::vector<std::string>> rows(11, std::vector<std::string>{"500"});
    TestTable tbl({"Qty"}, rows);
    JobOptions opts{};
    opts.quantity_column = "Qty";
    char msg[256];
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, 10, &opts, msg, sizeof msg, nullptr, nullptr), 5000);
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, 11, &opts, msg, sizeof msg, nullptr, nullptr), -1);
    EXPECT_STREQ(msg,
                 "this job would print 5500 labels; 5000 is the limit - split it with --rows "
                 "FIRST:COUNT");
}

} // namespace

// A row whose cells are all empty or white space is no label: every rule
// gives it 0, the label count leaves it out of its quantity-0 and blank
// quantity counts, and lbl_job_blank_rows counts it.
TEST(BlankRows, AreSkippedLikeAQuantityOfZero) {
    TestTable tbl({"Name", "Price", "Qty"},
                  {{"Tea", "1", "2"}, {"", "", ""}, {" ", "\t", "  "}, {"Mug", "2", ""}, {"", "", "0"},
                   {"", "", "3"}});
    JobOptions qty{};
    qty.quantity_column = "Qty";
    JobOptions copies{};
    copies.copies = 5;
    for (int32_t r : {1, 2}) {
        EXPECT_EQ(lbl_row_copies(tbl.get(), r, &qty, nullptr, 0), 0) << r;
        EXPECT_EQ(lbl_row_copies(tbl.get(), r, &copies, nullptr, 0), 0) << r;
        EXPECT_EQ(lbl_row_copies(tbl.get(), r, nullptr, nullptr, 0), 0) << r;
    }
    // A quantity alone is content: 0 skips as a quantity, 3 prints.
    EXPECT_EQ(lbl_row_copies(tbl.get(), 4, &qty, nullptr, 0), 0);
    EXPECT_EQ(lbl_row_copies(tbl.get(), 5, &qty, nullptr, 0), 3);
    char msg[256];
    int32_t zero = -1, blank = -1;
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, 6, &qty, msg, sizeof msg, &zero, &blank), 2 + 1 + 3);
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(blank, 1);  // Mug's empty quantity, not the blank rows
    EXPECT_EQ(lbl_job_label_count(tbl.get(), 0, 6, &copies, msg, sizeof msg, &zero, &blank), 4 * 5);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(lbl_job_blank_rows(tbl.get(), 0, 6), 2);
    EXPECT_EQ(lbl_job_blank_rows(tbl.get(), 2, 100), 1);
    EXPECT_EQ(lbl_job_blank_rows(tbl.get(), 3, 3), 0);
    EXPECT_EQ(lbl_job_blank_rows(tbl.get(), 0, 0), 0);
    EXPECT_EQ(lbl_job_blank_rows(tbl.get(), -1, 6), 0);
    EXPECT_EQ(lbl_job_blank_rows(nullptr, 0, 6), 0);
}
