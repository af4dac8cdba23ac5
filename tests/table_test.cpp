#include "sheet/table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sheet/delimited.h"
#include "sheet/load.h"
#include "sheet/sheet_internal.h"

namespace {

// A table with the given header and no data rows.
Table header_only(std::initializer_list<const char *> names) {
    Table t{};
    EXPECT_EQ(table_init(&t, static_cast<int32_t>(names.size()), 0), st_ok);
    int c = 0;
    for (const char *n : names) t.header[c++] = strdup(n);
    return t;
}

}  // namespace

TEST(Table, CellOutsideTheTableIsEmptyString) {
    Table t{};
    ASSERT_EQ(lbl_table_one_row(&t, "Tea", "1.50", "400638133393"), st_ok);
    EXPECT_STREQ(lbl_table_cell(&t, 0, 0), "Tea");
    EXPECT_STREQ(lbl_table_cell(&t, 0, 2), "400638133393");
    const int32_t bad[][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 3}, {INT32_MIN, 0}, {0, INT32_MAX}};
    for (const auto &rc : bad) EXPECT_STREQ(lbl_table_cell(&t, rc[0], rc[1]), "") << rc[0] << "," << rc[1];
    EXPECT_STREQ(lbl_table_cell(nullptr, 0, 0), "");
    lbl_table_free(&t);
}

TEST(Table, ColumnSearchExactBeatsFoldedAndNeverTrims) {
    Table t = header_only({"Barcode", "barcode", "PREIS ", "price", "x", "Price", "Größe"});
    struct {
        const char *name;
        int32_t want;
    } cases[] = {
        {"barcode", 1}, {"Barcode", 0}, {"BARCODE", 0}, {"Preis", -1}, {"PREIS", -1},
        {"Price", 5},   {"PRICE", 3},   {"pric", -1},   {"", -1},      {"grÖße", -1},
        {"GRößE", 6},   {"größe", 6},
    };
    for (const auto &c : cases) EXPECT_EQ(lbl_table_column(&t, c.name), c.want) << c.name;
    EXPECT_EQ(lbl_table_column(&t, nullptr), -1);
    EXPECT_EQ(lbl_table_column(nullptr, "x"), -1);
    Table empty{};
    EXPECT_EQ(lbl_table_column(&empty, ""), -1);
    lbl_table_free(&t);
}

TEST(Table, HeaderOnlyTableHasNoCellArray) {
    Table t = header_only({"Name", "Price"});
    EXPECT_EQ(t.rows, 0);
    EXPECT_EQ(t.cells, nullptr);
    EXPECT_STREQ(lbl_table_cell(&t, 0, 0), "");
    lbl_table_free(&t);
}

TEST(Table, FreeZeroesAndIsHarmlessTwice) {
    Table t{};
    lbl_table_free(&t);
    lbl_table_free(nullptr);
    ASSERT_EQ(lbl_table_one_row(&t, "a", "b", "c"), st_ok);
    t.dropped_rows = 4;
    lbl_table_free(&t);
    Table zero{};
    EXPECT_EQ(std::memcmp(&t, &zero, sizeof t), 0);
    lbl_table_free(&t);
}

TEST(Table, OneRowTakesNullAsEmpty) {
    Table t{};
    t.columns = 99;  // cleared, not freed: the caller hands in garbage at worst
    t.header = nullptr;
    ASSERT_EQ(lbl_table_one_row(&t, "Ring", nullptr, "123"), st_ok);
    EXPECT_EQ(t.columns, 3);
    EXPECT_EQ(t.rows, 1);
    EXPECT_STREQ(t.header[0], "Name");
    EXPECT_STREQ(t.header[1], "Price");
    EXPECT_STREQ(t.header[2], "Barcode");
    EXPECT_STREQ(lbl_table_cell(&t, 0, 0), "Ring");
    EXPECT_STREQ(lbl_table_cell(&t, 0, 1), "");
    EXPECT_STREQ(lbl_table_cell(&t, 0, 2), "123");
    EXPECT_EQ(t.dropped_rows, 0);
    lbl_table_free(&t);
    EXPECT_EQ(lbl_table_one_row(nullptr, "a", "b", "c"), st_invalid);
}

TEST(Table, InitAndFillEmptyGiveOwnedEmptyStrings) {
    Table t{};
    ASSERT_EQ(table_init(&t, 2, 3), st_ok);
    t.cells[3] = strdup("kept");
    ASSERT_EQ(table_fill_empty(&t), st_ok);
    for (int i = 0; i < 6; i++) ASSERT_NE(t.cells[i], nullptr);
    EXPECT_STREQ(t.header[0], "");
    EXPECT_STREQ(lbl_table_cell(&t, 1, 1), "kept");
    EXPECT_STREQ(lbl_table_cell(&t, 2, 0), "");
    lbl_table_free(&t);
    EXPECT_EQ(table_init(&t, -1, 0), st_range);
    EXPECT_EQ(table_init(&t, 0, -1), st_range);
    EXPECT_EQ(t.header, nullptr);
}

TEST(Table, BlankRowsAreEmptyOrWhiteSpaceOnly) {
    const std::string text = "Name,Price,Code\n"
                             ",,\n"
                             " , \t,\n"
                             "Tea,,\n"
                             ",,0\n"
                             "\n"
                             ",,,x\n"      // lost text past the header: not blank
                             ",,,  \n";    // lost white space only: blank
    Table t{};
    ASSERT_EQ(lbl_table_load_csv_string(&t, text.data(), text.size(), nullptr, 0), st_ok);
    ASSERT_EQ(t.rows, 7);
    const bool blank[] = {true, true, false, false, true, false, true};
    for (int32_t r = 0; r < 7; r++) EXPECT_EQ(lbl_table_row_blank(&t, r), blank[r]) << r;
    EXPECT_FALSE(lbl_table_row_blank(&t, -1));
    EXPECT_FALSE(lbl_table_row_blank(&t, 7));
    EXPECT_FALSE(lbl_table_row_blank(nullptr, 0));
    lbl_table_free(&t);
}

// The shop-export clean-up moves rows up; a long-row record follows its row
// and leaves with a dropped one.
TEST(Table, LongRowRecordsFollowTheShopExportCleanUp) {
    const std::string text = "Handle,Title,Variant Price,Variant SKU\n"
                             "tea,Tea,4.50,T1\n"
                             "tea,,,,img\n"            // image row, dropped; lost text goes with it
                             "mug,Mug,$1,249.00,M1\n"  // long row, moves from 2 to 1
                             "mug,,3.00,M2\n";
    Table t{};
    ASSERT_EQ(lbl_table_load_csv_string(&t, text.data(), text.size(), nullptr, 0), st_ok);
    ASSERT_EQ(t.long_row_count, 2);
    lbl_table_shopify_rows(&t);
    ASSERT_EQ(t.rows, 3);
    EXPECT_EQ(t.dropped_rows, 1);
    ASSERT_EQ(t.long_row_count, 1);
    EXPECT_EQ(t.long_rows[0].row, 1);
    EXPECT_EQ(t.long_rows[0].fields, 5);
    EXPECT_TRUE(lbl_table_row_prints(&t, 0, nullptr, 0));
    EXPECT_FALSE(lbl_table_row_prints(&t, 1, nullptr, 0));
    EXPECT_TRUE(lbl_table_row_prints(&t, 2, nullptr, 0));
    lbl_table_free(&t);
}

// A loaded table keeps its strings in a few text blocks; a slot may still be
// given a string malloc'ed by itself. Both kinds are released by one
// lbl_table_free (ASan checks for leaks and double frees), and a borrowed
// cell pointer stays valid and unchanged until then.
TEST(Table, TextBlocksAndOwnStringsLiveSideBySide) {
    // Enough text for several blocks, one field longer than any block, and a
    // last line that is blank (dropped) after a quoted field.
    std::string text = "Name,Price,Note\n";
    for (int r = 0; r < 40000; r++) text += "Tea " + std::to_string(r) + ",1." + std::to_string(r % 100) + ",\"a, \"\"b\"\"\"\n";
    const std::string huge(9 << 20, 'x');
    text += "Big,2.00," + huge + "\n\n";
    Table t{};
    ASSERT_EQ(lbl_table_load_csv_string(&t, text.data(), text.size(), nullptr, 0), st_ok);
    ASSERT_EQ(t.rows, 40001);
    const char *first = lbl_table_cell(&t, 0, 0);
    const char *last_note = lbl_table_cell(&t, 40000, 2);
    EXPECT_STREQ(first, "Tea 0");
    EXPECT_STREQ(lbl_table_cell(&t, 39999, 0), "Tea 39999");
    EXPECT_STREQ(lbl_table_cell(&t, 12345, 2), "a, \"b\"");
    EXPECT_EQ(std::strlen(last_note), huge.size());

    // Swap strings in and out the way the shop-export clean-up does.
    table_free_text(&t, t.cells[1]);  // in a block: stays until the table goes
    t.cells[1] = strdup("own 1");
    table_free_text(&t, t.cells[1]);  // malloc'ed by itself: freed now
    t.cells[1] = strdup("own 2");         // left for lbl_table_free
    t.header[2] = strdup("own header");   // the old header text stays in a block
    table_free_text(nullptr, strdup("no table"));
    EXPECT_STREQ(lbl_table_cell(&t, 0, 1), "own 2");
    EXPECT_STREQ(first, "Tea 0");
    EXPECT_EQ(lbl_table_cell(&t, 40000, 2), last_note);
    lbl_table_free(&t);
    Table zero{};
    EXPECT_EQ(std::memcmp(&t, &zero, sizeof t), 0);
}

TEST(Table, TextHandedToTablesOfEveryShape) {
    // Blocks given to a table without columns are freed at once; a second
    // set given to a table that already has blocks joins them.
    TableText text{};
    ASSERT_NE(table_text_copy(&text, "gone", 4), nullptr);
    Table none{};
    ASSERT_EQ(table_init(&none, 0, 0), st_ok);
    table_take_text(&none, &text);
    EXPECT_EQ(text.newest, nullptr);
    lbl_table_free(&none);

    Table t{};
    ASSERT_EQ(lbl_table_one_row(&t, "Tea", "1.00", "123"), st_ok);
    char *extra = table_text_copy(&text, "Mug\0tail", 8);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(std::memcmp(extra, "Mug\0tail", 9), 0);  // n bytes and a NUL, NULs inside kept
    char *room = table_text_room(&text, 0);
    ASSERT_NE(room, nullptr);
    room[0] = '\0';
    table_take_text(&t, &text);
    EXPECT_EQ(text.newest, nullptr);
    table_free_text(&t, t.cells[0]);
    t.cells[0] = extra;
    EXPECT_STREQ(lbl_table_cell(&t, 0, 0), "Mug");
    EXPECT_STREQ(lbl_table_cell(&t, 0, 2), "123");
    lbl_table_free(&t);

    // Freeing blocks never handed over, and an empty record.
    ASSERT_NE(table_text_copy(&text, "", 0), nullptr);
    table_text_free(&text);
    table_text_free(&text);
    EXPECT_EQ(text.newest, nullptr);
}
