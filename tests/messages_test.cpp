#include "support/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Restores English after each test: the language is process-wide.
class Messages : public ::testing::Test {
protected:
    void TearDown() override { lbl_lang_set(lang_en); }
};

// The printf conversions of a format, each as written ("%d", "%.*s", "%ld").
std::vector<std::string> conversions(const char *fmt) {
    std::vector<std::string> out;
    for (const char *p = fmt; *p; ++p) {
        if (*p != '%') continue;
        const char *start = p++;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (*p && (std::strchr("0123456789*", *p))) ++p;
        if (*p == '.') {
            ++p;
            while (*p && std::strchr("0123456789*", *p)) ++p;
        }
        while (*p && std::strchr("hlLqjzt", *p)) ++p;
        if (!*p) {
            out.push_back(std::string(start) + "<unterminated>");
            break;
        }
        out.emplace_back(start, p + 1);
    }
    return out;
}

bool valid_utf8(const char *s) {
    const auto *p = reinterpret_cast<const unsigned char *>(s);
    while (*p) {
        int extra = *p < 0x80 ? 0 : (*p >> 5) == 6 ? 1 : (*p >> 4) == 14 ? 2 : (*p >> 3) == 30 ? 3 : -1;
        if (extra < 0) return false;
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) return false;
        }
    }
    return true;
}

TEST_F(Messages, EveryKeyHasTheSameConversionsInEveryLanguage) {
    for (uint32_t id = 0; id < lbl_message_count; ++id) {
        const auto en = conversions(lbl_text_in(lang_en, id));
        EXPECT_EQ(conversions(lbl_text_in(lang_de, id)), en) << lbl_str_key(id) << " (de)";
        EXPECT_EQ(conversions(lbl_text_in(lang_fr, id)), en) << lbl_str_key(id) << " (fr)";
    }
}

// The typography of each language: typographic apostrophes and quotation
// marks, the ellipsis character, German and French dashes, and the French
// no-break space before ":" and ";" and inside guillemets.
TEST_F(Messages, Typography) {
    const std::string nbsp = "\u00a0";
    for (uint32_t id = 0; id < lbl_message_count; ++id) {
        const std::string key = lbl_str_key(id);
        const std::string en = lbl_text_in(lang_en, id);
        const std::string de = lbl_text_in(lang_de, id);
        const std::string fr = lbl_text_in(lang_fr, id);
        for (const std::string *t : {&en, &de, &fr}) EXPECT_EQ(t->find("..."), std::string::npos) << key;
        // One English text keeps the plain apostrophe it is quoted with.
        if (id != msg_xlsx_row_order) {
            EXPECT_EQ(en.find('\''), std::string::npos) << key;
        }
        for (const std::string *t : {&de, &fr}) {
            EXPECT_EQ(t->find('\''), std::string::npos) << key;
            EXPECT_EQ(t->find('"'), std::string::npos) << key;
            EXPECT_EQ(t->find(" - "), std::string::npos) << key;
        }
        for (const char *mark : {" :", " ;", " ?", " !", "\u00ab ", " \u00bb"}) {
            EXPECT_EQ(fr.find(mark), std::string::npos) << key << ": " << mark;
        }
        for (size_t at = fr.find_first_of(":;?"); at != std::string::npos; at = fr.find_first_of(":;?", at + 1)) {
            const bool mid_word = at + 1 < fr.size() && fr[at + 1] != ' ';  // "%s:%s", "PREMIÈRE:NOMBRE"
            if (!mid_word && at >= 2) {
                EXPECT_EQ(fr.compare(at - 2, 2, nbsp), 0) << key << " at " << at;
            }
        }
        for (size_t at = fr.find("\u00ab"); at != std::string::npos; at = fr.find("\u00ab", at + 1)) {
            EXPECT_EQ(fr.compare(at + 2, 2, nbsp), 0) << key;
        }
        for (size_t at = fr.find("\u00bb"); at != std::string::npos; at = fr.find("\u00bb", at + 1)) {
            EXPECT_EQ(fr.compare(at - 2, 2, nbsp), 0) << key;
        }
        const bool de_quote = de.find("\u201e") != std::string::npos;
        EXPECT_EQ(de_quote, de.find("\u201c") != std::string::npos) << key;
    }
    EXPECT_STREQ(lbl_text_in(lang_de, msg_qty_no_column), "keine Spalte hei\u00dft \u201e%.60s\u201c");
    EXPECT_STREQ(lbl_text_in(lang_fr, msg_qty_no_column),
                 "aucune colonne ne s\u2019appelle \u00ab\u00a0%.60s\u00a0\u00bb");
    EXPECT_STREQ(lbl_text_in(lang_en, msg_open_file), "Open spreadsheet\u2026");
}

TEST_F(Messages, EveryTextIsNonEmptyUtf8AndKeysAreDistinct) {
    for (uint32_t lang = 0; lang < 3; ++lang) {
        for (uint32_t id = 0; id < lbl_message_count; ++id) {
            const char *t = lbl_text_in(lang, id);
            ASSERT_NE(t, nullptr);
            EXPECT_NE(t[0], '\0') << lbl_str_key(id);
            EXPECT_TRUE(valid_utf8(t)) << lbl_str_key(id);
            EXPECT_EQ(t, lbl_message_texts[lang * lbl_message_count + id]);
        }
    }
    for (uint32_t a = 0; a < lbl_message_count; ++a) {
        for (uint32_t b = a + 1; b < lbl_message_count; ++b) {
            EXPECT_STRNE(lbl_str_key(a), lbl_str_key(b));
        }
    }
}

TEST_F(Messages, KeysAndTextsInIdOrder) {
    EXPECT_STREQ(lbl_str_key(msg_open_file), "open_file");
    EXPECT_STREQ(lbl_str_key(msg_st_ok), "st_ok");
    EXPECT_STREQ(lbl_str_key(msg_out_of_memory), "out_of_memory");
    EXPECT_STREQ(lbl_str_key(msg_copy_address), "copy_address");
    EXPECT_STREQ(lbl_text(msg_no_queue_chosen), "no printer chosen");
    EXPECT_STREQ(lbl_text(msg_label_dims), "%s \u00d7 %s mm");
    EXPECT_STREQ(lbl_text(msg_row_count_one), "%d row");
    EXPECT_STREQ(lbl_text(msg_row_count_many), "%d rows");
    EXPECT_STREQ(lbl_text(msg_sent_one), "Sent %d label to %s.");
    EXPECT_STREQ(lbl_text(msg_sent_many), "Sent %d labels to %s.");
    EXPECT_STREQ(lbl_text(msg_win_write), "WritePrinter wrote %lu of %zu: %lu");
    EXPECT_STREQ(lbl_text(msg_bc_length), "%s needs %d digits, or %d with the check digit; this has %d.");
    EXPECT_STREQ(lbl_text(msg_qty_no_column), "no column is named \"%.60s\"");
    EXPECT_STREQ(lbl_text(msg_cups_finish_document), "cupsFinishDocument failed: %s");
}

TEST_F(Messages, OutOfRangeIdsGiveTheEmptyText) {
    EXPECT_STREQ(lbl_text(lbl_message_count), "");
    EXPECT_STREQ(lbl_text_in(lang_de, lbl_message_count), "");
    EXPECT_STREQ(lbl_str_key(500), "");
    EXPECT_STREQ(lbl_str_key(lbl_message_count), "");
    EXPECT_STREQ(lbl_text_in(3, msg_st_io), "i/o error");
    EXPECT_STREQ(lbl_text_in(0xFFFFFFFFu, msg_st_io), "i/o error");
}

TEST_F(Messages, StatusTextsInAllLanguages) {
    EXPECT_STREQ(lbl_status_str(st_ok), "ok");
    EXPECT_STREQ(lbl_status_str(8), "unknown");
    EXPECT_STREQ(lbl_status_str(9), "unknown");
    EXPECT_STREQ(lbl_status_str(4000), "unknown");
    EXPECT_STREQ(lbl_status_str(0xFFFFFFFFu), "unknown");
    EXPECT_STREQ(lbl_status_str(st_busy), "the file is open in another program");
    lbl_lang_set(3);
    EXPECT_EQ(lbl_lang_get(), lang_en);
    lbl_lang_set(lang_de);
    EXPECT_EQ(lbl_lang_get(), lang_de);
    EXPECT_STREQ(lbl_status_str(st_io), "Ein-/Ausgabefehler");
    EXPECT_STREQ(lbl_status_str(st_range), "au\u00dferhalb des g\u00fcltigen Bereichs");
    lbl_lang_set(7);
    EXPECT_EQ(lbl_lang_get(), lang_de);
    lbl_lang_set(lang_fr);
    EXPECT_STREQ(lbl_status_str(st_io), "erreur d\u2019entr\u00e9e-sortie");
    EXPECT_STREQ(lbl_status_str(12), "inconnu");
    EXPECT_STREQ(lbl_text(msg_decimal_mark), ",");
}

TEST_F(Messages, DecimalMarks) {
    EXPECT_STREQ(lbl_text_in(lang_en, msg_decimal_mark), ".");
    EXPECT_STREQ(lbl_text_in(lang_de, msg_decimal_mark), ",");
    EXPECT_STREQ(lbl_text_in(lang_fr, msg_decimal_mark), ",");
}

TEST_F(Messages, LanguageCodes) {
    EXPECT_STREQ(lbl_lang_code(lang_en), "en");
    EXPECT_STREQ(lbl_lang_code(lang_de), "de");
    EXPECT_STREQ(lbl_lang_code(lang_fr), "fr");
    EXPECT_STREQ(lbl_lang_code(3), "en");
    EXPECT_STREQ(lbl_lang_code(0x80000000u), "en");
}

TEST_F(Messages, LanguageTags) {
    struct Case {
        const char *tag;
        bool known;
        Language lang;
    };
    const Case cases[] = {
        {"DE", true, lang_de},       {"Fr-ca", true, lang_fr},   {"en_GB", true, lang_en},
        {"de@euro", true, lang_de},  {"de_DE.UTF-8", true, lang_de}, {"en.US", true, lang_en},
        {"fR", true, lang_fr},       {"deu", false, lang_en},    {"english", false, lang_en},
        {"d", false, lang_en},       {"", false, lang_en},       {"es-ES", false, lang_en},
        {"d\xc3\xa9", false, lang_en}, {"de ", false, lang_en},
    };
    for (const Case &c : cases) {
        Language out = static_cast<Language>(99);
        EXPECT_EQ(lbl_lang_from_tag(c.tag, &out), c.known) << c.tag;
        EXPECT_EQ(static_cast<uint32_t>(out), c.known ? static_cast<uint32_t>(c.lang) : 99u) << c.tag;
        EXPECT_EQ(lbl_lang_from_tag(c.tag, nullptr), c.known) << c.tag;
    }
    Language out = lang_fr;
    EXPECT_FALSE(lbl_lang_from_tag(nullptr, &out));
    EXPECT_EQ(out, lang_fr);
}

TEST_F(Messages, PickFromPreferenceList) {
    const char *a[] = {"es-ES", "fr-FR", "de-DE"};
    EXPECT_EQ(lbl_lang_pick(a, 3), lang_fr);
    EXPECT_EQ(lbl_lang_pick(a, 1), lang_en);
    const char *b[] = {"en-GB", "de"};
    EXPECT_EQ(lbl_lang_pick(b, 2), lang_en);
    const char *c[] = {nullptr, "xx", "de"};
    EXPECT_EQ(lbl_lang_pick(c, 3), lang_de);
    EXPECT_EQ(lbl_lang_pick(c, 0), lang_en);
    EXPECT_EQ(lbl_lang_pick(c, -1), lang_en);
    EXPECT_EQ(lbl_lang_pick(nullptr, 0), lang_en);
}

TEST_F(Messages, PluralRule) {
    const long counts[] = {0, 1, 2, -1, -2, 5, -5};
    const bool english[] = {true, false, true, true, true, true, true};
    const bool french[] = {false, false, true, false, true, true, true};
    for (uint32_t lang : {lang_en, lang_de, lang_fr}) {
        lbl_lang_set(lang);
        for (size_t i = 0; i < sizeof counts / sizeof counts[0]; ++i) {
            EXPECT_EQ(lbl_lang_plural(counts[i]), lang == lang_fr ? french[i] : english[i])
                << "language " << lang << " count " << counts[i];
        }
    }
}

// Every _one key is followed by its _many partner with the same conversions.
TEST_F(Messages, PluralPairsAreAdjacent) {
    for (uint32_t id = 0; id < lbl_message_count; ++id) {
        std::string key = lbl_str_key(id);
        if (key.size() < 4 || key.compare(key.size() - 4, 4, "_one") != 0) continue;
        ASSERT_LT(id + 1, lbl_message_count);
        EXPECT_EQ(std::string(lbl_str_key(id + 1)), key.substr(0, key.size() - 4) + "_many");
        for (uint32_t lang = 0; lang < 3; ++lang) {
            EXPECT_EQ(conversions(lbl_text_in(lang, id)), conversions(lbl_text_in(lang, id + 1))) << key;
        }
    }
}

}  // namespace
