// Workbook part, relationships, styles with number-format classes and
// shared strings, read from XML text through the tokenizer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sheet/workbook.h"
#include "sheet/xml.h"

namespace {

struct Book {
    char message[256];
    MessageSink sink;
    WorkbookState state;
    Book() {
        message_sink_init(&sink, message, sizeof message);
        workbook_state_init(&state, &sink);
    }
    ~Book() { workbook_state_free(&state); }
    Status read(const XmlHandlers &handlers, const std::string &xml) {
        XmlReader reader;
        xml_reader_init(&reader, &handlers, &state, &sink);
        Status r = xml_feed(&reader, xml.data(), xml.size());
        if (r == st_ok) r = xml_tokenize(&reader, true);
        xml_reader_free(&reader);
        return r;
    }
};

TEST(Workbook, FormatCodeClasses) {
    struct Case {
        const char *code;
        NumberFormatClass cls;
    } cases[] = {
        {"0.00", nf_class(nf_fixed, 2)},
        {"#,##0.00", nf_class(nf_fixed, 2)},
        {"0.000", nf_class(nf_fixed, 3)},
        {"0.0#", nf_class(nf_general)},
        {"00000", nf_class(nf_zero_padded, 5)},
        {"0.00%", nf_class(nf_general)},
        {"dd/mm/yyyy", nf_class(nf_date)},
        {"yyyy-mm-dd", nf_class(nf_date)},
        {"h:mm", nf_class(nf_time)},
        {"[h]:mm:ss", nf_class(nf_time)},
        {"mmm", nf_class(nf_date)},
        {"[Red]0.00", nf_class(nf_fixed, 2)},
        {"[$\xE2\x82\xAC-407] #,##0.00", nf_class(nf_fixed, 2)},
        {"\"EUR\" 0.00;[Red]-0.00", nf_class(nf_fixed, 2)},
        {"0.00 \"kg\"", nf_class(nf_fixed, 2)},
        {"General", nf_class(nf_general)},
        {"0", nf_class(nf_zero_padded, 1)},
        {"0.00E+00", nf_class(nf_general)},
        {"0.0.0", nf_class(nf_general)},
        {"\"#\"00000", nf_class(nf_general)},
        {"000000000000000000000000000000", nf_class(nf_general)},  // 30 zeros
        {"0.000000000000000", nf_class(nf_general)},               // 15 decimals
        {"@", nf_class(nf_general)},
        {"", nf_class(nf_general)},
    };
    for (auto &c : cases) EXPECT_EQ(number_format_class(c.code), c.cls) << c.code;
}

TEST(Workbook, BuiltinClasses) {
    for (uint32_t id : {14u, 15u, 17u, 22u, 27u, 36u, 50u, 58u}) EXPECT_EQ(builtin_format_class(id), nf_class(nf_date)) << id;
    for (uint32_t id : {18u, 21u, 32u, 35u, 45u, 47u}) EXPECT_EQ(builtin_format_class(id), nf_class(nf_time)) << id;
    for (uint32_t id : {2u, 4u, 7u, 8u, 39u, 40u, 43u, 44u})
        EXPECT_EQ(builtin_format_class(id), nf_class(nf_fixed, 2)) << id;
    for (uint32_t id : {0u, 1u, 3u, 9u, 49u, 59u, 164u}) EXPECT_EQ(builtin_format_class(id), nf_class(nf_general)) << id;
}

TEST(Workbook, StylesMapXfsToClasses) {
    Book b;
    ASSERT_EQ(b.read(styles_handlers,
                     "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0.000\"/>"
                     "<numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/><numFmt numFmtId=\"165\"/></numFmts>"
                     "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
                     "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/>"
                     "<xf/><xf numFmtId=\"2\"><alignment/></xf></cellXfs>"
                     "<dxfs><xf numFmtId=\"14\"/></dxfs></styleSheet>"),
              st_ok);
    ASSERT_EQ(b.state.style_count, 5u);
    EXPECT_EQ(workbook_style_class(&b.state, 0), nf_class(nf_general));
    EXPECT_EQ(workbook_style_class(&b.state, 1), nf_class(nf_date));  // the last numFmt 164 wins
    EXPECT_EQ(workbook_style_class(&b.state, 2), nf_class(nf_date));
    EXPECT_EQ(workbook_style_class(&b.state, 3), nf_class(nf_general));
    EXPECT_EQ(workbook_style_class(&b.state, 4), nf_class(nf_fixed, 2));
    EXPECT_EQ(workbook_style_class(&b.state, 5), nf_class(nf_general));
    EXPECT_EQ(workbook_style_class(&b.state, -1), nf_class(nf_general));
}

TEST(Workbook, TooManyStyles) {
    std::string xfs;
    for (int i = 0; i < 100000; i++) xfs += "<xf/>";
    Book ok;
    EXPECT_EQ(ok.read(styles_handlers, "<cellXfs>" + xfs + "</cellXfs>"), st_ok);
    EXPECT_EQ(ok.state.style_count, 100000u);
    Book over;
    EXPECT_EQ(over.read(styles_handlers, "<cellXfs>" + xfs + "<xf/></cellXfs>"), st_format);
    EXPECT_STREQ(over.message, "too many cell styles");
}

TEST(Workbook, DateSystemAndFirstSheet) {
    struct Case {
        const char *value;
        bool date1904;
    } cases[] = {{"1", true}, {"true", true}, {"0", false}, {"false", false}, {"TRUE", false}};
    for (auto &c : cases) {
        Book b;
        ASSERT_EQ(b.read(workbook_handlers, std::string("<workbook><workbookPr date1904=\"") + c.value + "\"/></workbook>"),
                  st_ok);
        EXPECT_EQ(b.state.date1904, c.date1904) << c.value;
    }
    Book b;
    ASSERT_EQ(b.read(workbook_handlers,
                     "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Hidden\" sheetId=\"2\" state=\"hidden\" "
                     "r:id=\"rId7\"/><sheet name=\"Shown\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"),
              st_ok);
    EXPECT_FALSE(b.state.date1904);
    EXPECT_STREQ(b.state.first_sheet_id, "rId7");
}

TEST(Workbook, RelationshipsResolveInOrder) {
    Book b;
    std::strcpy(b.state.first_sheet_id, "rId2");
    ASSERT_EQ(b.read(relationship_handlers,
                     "<Relationships>"
                     "<Relationship Id=\"rId1\" Type=\"http://x/officeDocument/2006/relationships/worksheet\" "
                     "Target=\"worksheets/sheet1.xml\"/>"
                     "<Relationship Id=\"rId2\" Type=\"http://x/relationships/worksheet\" Target=\"/xl/worksheets/s2.xml\"/>"
                     "<Relationship Id=\"rId3\" Type=\"http://x/relationships/styles\" Target=\"theStyles.xml\"/>"
                     "<Relationship Id=\"rId4\" Target=\"nothing.xml\"/>"
                     "<Relationship Type=\"http://x/relationships/sharedStrings\" Target=\"ignored.xml\"/>"
                     "</Relationships>"),
              st_ok);
    EXPECT_EQ(b.state.relationship_count, 4u);
    EXPECT_TRUE(b.state.has_sheet_target);
    EXPECT_FALSE(b.state.sheet_is_chart);
    EXPECT_STREQ(b.state.sheet_target, "/xl/worksheets/s2.xml");
    EXPECT_STREQ(b.state.styles_target, "theStyles.xml");
    EXPECT_STREQ(b.state.strings_target, "sharedStrings.xml");

    Book chart;
    std::strcpy(chart.state.first_sheet_id, "rId1");
    ASSERT_EQ(chart.read(relationship_handlers,
                         "<Relationships><Relationship Id=\"rId1\" Type=\"http://x/relationships/chartsheet\" "
                         "Target=\"chartsheets/sheet1.xml\"/></Relationships>"),
              st_ok);
    EXPECT_TRUE(chart.state.sheet_is_chart);
}

TEST(Workbook, SharedStrings) {
    Book b;
    ASSERT_EQ(b.read(shared_string_handlers,
                     "<sst count=\"4\"><si><t>Plain &amp; simple</t></si>"
                     "<si><r><rPr><b/></rPr><t>Ab</t></r><rPh sb=\"0\" eb=\"1\"><t>phonetic</t></rPh>"
                     "<r><t xml:space=\"preserve\">Cd</t></r></si>"
                     "<si/><si><t>x_x000D_y</t></si></sst>"),
              st_ok);
    ASSERT_EQ(b.state.string_count, 4u);
    EXPECT_STREQ(workbook_string(&b.state, 0), "Plain & simple");
    EXPECT_STREQ(workbook_string(&b.state, 1), "AbCd");
    EXPECT_STREQ(workbook_string(&b.state, 2), "");
    EXPECT_STREQ(workbook_string(&b.state, 3), "x\ry");

    // An si left open at the end still reads as a terminated string.
    Book open;
    ASSERT_EQ(open.read(shared_string_handlers, "<sst><si><t>abc</t>"), st_ok);
    EXPECT_STREQ(workbook_string(&open.state, 0), "abc");
}

TEST(Workbook, SharedStringCountLimit) {
    std::string sis;
    sis.reserve(4000001 * 5);
    for (int i = 0; i < 4000000; i++) sis += "<si/>";
    Book ok;
    EXPECT_EQ(ok.read(shared_string_handlers, "<sst>" + sis + "</sst>"), st_ok);
    EXPECT_EQ(ok.state.string_count, 4000000u);
    Book over;
    EXPECT_EQ(over.read(shared_string_handlers, "<sst>" + sis + "<si/></sst>"), st_format);
    EXPECT_STREQ(over.message, "more than 4000000 shared strings");
}

}  // namespace
