// Streaming XML tokenizer: pieces, in-place cutting, entities, escapes,
// limits and the first-failure-wins message record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/xml.h"

namespace {

// Records the events as one line each: "<name a=v>", "</name>", "'text'".
struct Log {
    // Kept in arrival order, one string per callback, so a text delivered in two pieces shows up
    // as two entries.
    std::vector<std::string> events;
    MessageSink *sink = nullptr;
    std::string fail_on;  // element name whose start fails
};

// Logs the element before it refuses it, so the log of a failed run ends with the start tag that
// caused the failure. The handler sets its own message first and then returns nonzero to stop the
// parse.
int log_start(void *user, const char *name, const XmlAttribute *attrs, int count) {
    Log *log = static_cast<Log *>(user);
    std::string e = std::string("<") + name;
    for (int i = 0; i < count; i++) e += std::string(" ") + attrs[i].name + "=" + attrs[i].value;
    log->events.push_back(e + ">");
    if (log->fail_on == name) {
        message_sink_set(log->sink, "handler refused %s", name);
        return 1;
    }
    return 0;
}
int log_end(void *user, const char *name) {
    static_cast<Log *>(user)->events.push_back(std::string("</") + name + ">");
    return 0;
}
// The text comes with a length, so no terminator is assumed. An empty piece is logged as '' and
// not dropped, which the empty CDATA test depends on.
int log_text(void *user, char *bytes, size_t length) {
    static_cast<Log *>(user)->events.push_back("'" + std::string(bytes, length) + "'");
    return 0;
}
const XmlHandlers log_handlers = {log_start, log_end, log_text};

struct Parse {
    Log log;
    char message[256];
    Status result = st_ok;
    bool ended_early = false;
};

// Feeds the document in pieces of `piece` bytes, then the final pass, as the
// container reader does.
Parse tokenize(const std::string &doc, size_t piece = 1 << 20) {
    Parse run;
    MessageSink sink;
    message_sink_init(&sink, run.message, sizeof run.message);
    // The sink is local, so this pointer is good only while tokenize runs. The returned Parse is
    // for reading its events and message.
    run.log.sink = &sink;
    XmlReader reader;
    xml_reader_init(&reader, &log_handlers, &run.log, &sink);
    // Stops feeding at the first failure. The default piece of 1 MiB hands a short document over
    // in one go.
    for (size_t at = 0; at < doc.size() && run.result == st_ok; at += piece) {
        size_t n = std::min(piece, doc.size() - at);
        run.result = xml_feed(&reader, doc.data() + at, n);
    }
    if (run.result == st_ok) run.result = xml_tokenize(&reader, true);
    // A construct that never closes is not an error for the tokenizer: it stays behind as unread
    // bytes. Anything but blanks left there counts as an early end. After a failure the flag stays
    // false, so it means something only with st_ok.
    if (run.result == st_ok) run.ended_early = !xml_rest_is_blank(&reader);
    // Runs after failures too. The events and the message live in run, so they outlast the reader.
    xml_reader_free(&reader);
    return run;
}

// Puts no separator between events. Text keeps its quotes, so 'ab' in one piece and 'a''b' in two
// remain distinguishable.
std::string joined(const Parse &run) {
    std::string s;
    for (auto &e : run.log.events) s += e;
    return s;
}

TEST(Xml, ElementsAttributesAndText) {
    Parse run = tokenize("<?xml version=\"1.0\"?>\n<x:row r=\"1\" a:b='2'><c/><c /><v>9.5</v></x:row>\n");
    EXPECT_EQ(run.result, st_ok);
    EXPECT_FALSE(run.ended_early);
    // The declaration leaves no event, prefixes are dropped from both element and attribute names,
    // and an empty element gives a start and an end. The line breaks outside the root are reported
    // as text.
    EXPECT_EQ(joined(run), "'\n'<row r=1 b=2><c></c><c></c><v>'9.5'</v></row>'\n'");
}

TEST(Xml, EveryPieceSizeGivesTheSameEvents) {
    const std::string doc =
        "<?xml version=\"1.0\"?><sheet><!-- a comment --><c r=\"A1\" t=\"s\" x='a>b'><v>12&amp;3</v></c>"
        "<![CDATA[<b>&amp;</b>]]><t>&#233;&#x1F600;</t></sheet>";
    std::string whole = joined(tokenize(doc));
    // &#233; becomes the two bytes C3 A9 and &#x1F600; the four bytes F0 9F 98 80. Inside CDATA
    // &amp; stays as written, and the comment leaves no trace.
    EXPECT_EQ(whole,
              "<sheet><c r=A1 t=s x=a>b><v>'12&3'</v></c>'<b>&amp;</b>'<t>'\xC3\xA9\xF0\x9F\x98\x80'</t></sheet>");
    // A piece of one byte puts a cut at every position, inside tags, quotes, entities and the
    // CDATA markers alike. An entity that is split must be held until it is complete, or the
    // joined text would differ.
    for (size_t piece = 1; piece < 20; piece++) {
        Parse run = tokenize(doc, piece);
        EXPECT_EQ(run.result, st_ok) << piece;
        // Text may arrive cut where a piece ended; join adjacent texts.
        std::string s;
        for (auto &e : run.log.events) {
            // Drops the closing quote of the text so far and the opening quote of the next: '12'
            // followed by '&3' becomes '12&3'.
            if (e[0] == '\'' && !s.empty() && s.back() == '\'') s.pop_back(), s += e.substr(1);
            else s += e;
        }
        EXPECT_EQ(s, whole) << piece;
    }
}

// Uncommon tag forms: blanks around '/', a NUL in a name or value, a name
// with '=', a '>' inside a value, an end tag with more after its name. Each
// gives the same events whole and byte by byte.
TEST(Xml, UncommonTagForms) {
    // Documents with a NUL are built with an explicit length, since a plain literal would end
    // there. A name or value stops at its NUL: p:e, NUL, x:y gives e, so a colon after the NUL
    // does not count as a prefix mark. An element name runs up to the blank, which makes a=b one
    // name.
    const struct {
        std::string doc, events;
    } cases[] = {
        {"<a b=\"1\" / x>", "<a b=1></a>"},
        {"<a b=\"1\"/junk>", "<a b=1></a>"},
        {std::string("<p:e\0x:y a=\"1\"/>", 16), "<e a=1></e>"},
        {std::string("<a b\0=\"1\">", 10), "<a b=1>"},
        {std::string("<a v=\"1\0&lt;2\">", 15), "<a v=1>"},
        {"<r></a b></r>", "<r></a></r>"},
        {"<a b=\"x>y\"c='&amp;'>", "<a b=x>y c=&>"},
        {"<a=b x=\"1\">", "<a=b x=1>"},
    };
    for (const auto &c : cases) {
        for (size_t piece : {size_t(1) << 20, size_t(1)}) {
            Parse run = tokenize(c.doc, piece);
            EXPECT_EQ(run.result, st_ok) << c.events;
            EXPECT_FALSE(run.ended_early) << c.events;
            EXPECT_EQ(joined(run), c.events) << piece;
        }
    }
}

TEST(Xml, Entities) {
    // Whatever cannot be decoded stays as written: unknown names, zero, missing or wrong digits,
    // and numbers above 1114111 (0x10FFFF). A surrogate such as D800 is not refused but encoded as
    // three bytes. In the last case &amp has no semicolon and is kept, while the entity right
    // after it is still decoded.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"a&amp;b&lt;c&gt;&quot;&apos;", "a&b<c>\"'"},
        {"&nbsp;x", "&nbsp;x"},
        {"&#233;", "\xC3\xA9"},
        {"&#x1F600;&#X1f600;", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"&#0;", "&#0;"},
        {"&#;&#x;&#12a;", "&#;&#x;&#12a;"},
        {"&#1114111;", "\xF4\x8F\xBF\xBF"},
        {"&#1114112;", "&#1114112;"},
        {"&#xD800;", "\xED\xA0\x80"},
        {"& amp;", "& amp;"},
        {"&", "&"},
        {"&;", "&;"},
        {"&#0000000065;", "A"},                // 11 bytes between '&' and ';'
        {"&#00000000065;", "&#00000000065;"},  // 12: too far
        {"&amp&lt;", "&amp<"},
    };
    for (auto &c : cases) {
        std::string s = c.in;
        // Decoding happens inside the buffer and returns the new length, which works because the
        // result is never longer than the input.
        s.resize(xml_decode_entities(s.data(), s.size()));
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(Xml, XEscapes) {
    // Each _xHHHH_ is one UTF-16 unit. D83D and DE00 in a row join into U+1F600, and a half
    // without its partner becomes U+FFFD (EF BF BD). _x005F_ yields an underscore that is not
    // scanned again, so _x005F_x0041_ ends as the literal _x0041_. The expected value before "A"
    // is split in two literals because A would otherwise be read as another hex digit.
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"no escapes", "no escapes"},
        {"_x0041_", "A"},
        {"a_x000D_b", "a\rb"},
        {"_x005F_x0041_", "_x0041_"},
        {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},
        {"_xD83D_", "\xEF\xBF\xBD"},
        {"_xD83D_x", "\xEF\xBF\xBDx"},
        {"_xDE00_", "\xEF\xBF\xBD"},
        {"_xD83D__x0041_", "\xEF\xBF\xBD" "A"},
        {"_X0041_", "_X0041_"},
        {"_x00G1_", "_x00G1_"},
        {"_x004", "_x004"},
        {"_x00e9_", "\xC3\xA9"},
    };
    for (auto &c : cases) {
        std::string s = c.in;
        s.resize(decode_x_escapes(s.data(), s.size()));
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(Xml, CdataAndComments) {
    // An empty CDATA section still produces one text event of length zero.
    EXPECT_EQ(joined(tokenize("<a><![CDATA[]]></a>")), "<a>''</a>");
    EXPECT_EQ(joined(tokenize("<a><![CDATA[x<y>&amp;]]></a>")), "<a>'x<y>&amp;'</a>");
    // A short comment at the very end is never completed.
    Parse last = tokenize("<a/><!--x-->");
    EXPECT_EQ(last.result, st_ok);
    EXPECT_TRUE(last.ended_early);
    // The same comment completes once more bytes follow it, so only its place at the very end
    // matters.
    Parse followed = tokenize("<a/><!--x--><b/>");
    EXPECT_FALSE(followed.ended_early);
    EXPECT_EQ(joined(followed), "<a></a><b></b>");
    // Each of these still returns st_ok. The caller has to look at what is left over to notice the
    // cut.
    EXPECT_TRUE(tokenize("<a><b").ended_early);
    EXPECT_TRUE(tokenize("<a><b c='>").ended_early);  // the quote never closes
    EXPECT_TRUE(tokenize("<a><!-- open").ended_early);
    EXPECT_FALSE(tokenize("<a/> \r\n\t").ended_early);
}

TEST(Xml, DoctypeIsRefused) {
    // The internal subset would define an entity. Refusing the whole DOCTYPE means such
    // definitions are never taken in.
    Parse run = tokenize("<!DOCTYPE foo [<!ENTITY x \"y\">]><a/>");
    EXPECT_EQ(run.result, st_format);
    EXPECT_STREQ(run.message, "damaged file: unexpected XML declaration");
}

TEST(Xml, AttributeRules) {
    std::string many = "<e";
    for (int i = 1; i <= 30; i++) many += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    Parse run = tokenize(many + "/>");
    ASSERT_EQ(run.result, st_ok);
    ASSERT_EQ(run.log.events.size(), 2u);
    // The '>' right after a24=24 proves it was the last attribute handed over. Those past the 24th
    // are dropped without failing the element.
    EXPECT_NE(run.log.events[0].find(" a24=24>"), std::string::npos);
    EXPECT_EQ(run.log.events[0].find("a25"), std::string::npos);

    // Replaces the last attribute with an unquoted one. It lies beyond the 24 that are reported,
    // yet it still fails, so dropped attributes are checked as well.
    Parse bad30 = tokenize(many.substr(0, many.rfind(" a30")) + " a30=30/>");
    EXPECT_EQ(bad30.result, st_format);
    EXPECT_STREQ(bad30.message, "damaged file: bad XML attribute");

    // Blanks around '=' are allowed, and the next name may follow a closing quote directly.
    EXPECT_EQ(joined(tokenize("<e a = 'x' b=\"y\"c='z'/>")), "<e a=x b=y c=z></e>");
    EXPECT_EQ(joined(tokenize("<e a='&lt;&amp;'>")), "<e a=<&>");
    for (const char *bad : {"<e a>", "<e a=x>", "<e a='x'b>", "<e a=>", "<e a 'x'>"}) {
        Parse r = tokenize(bad);
        EXPECT_EQ(r.result, st_format) << bad;
        EXPECT_STREQ(r.message, "damaged file: bad XML attribute") << bad;
    }
}

TEST(Xml, LongConstructsAndText) {
    // 5 MiB of text without '<' in the middle of a part.
    std::string doc = "<a>" + std::string(5 << 20, 'x') + "</a>";
    Parse run = tokenize(doc, 65536);
    EXPECT_EQ(run.result, st_format);
    EXPECT_STREQ(run.message, "damaged file: an XML element is too large");
    // 3 MiB is fine and arrives in pieces.
    std::string ok = "<a>" + std::string(3 << 20, 'y') + "</a>";
    Parse fine = tokenize(ok, 65536);
    EXPECT_EQ(fine.result, st_ok);
    size_t text = 0;
    for (auto &e : fine.log.events)
        if (e[0] == '\'') text += e.size() - 2;
    // Two bytes were taken off each event for its quotes, so the pieces must add up to exactly 3
    // MiB with nothing lost or repeated at the cuts.
    EXPECT_EQ(text, 3u << 20);
}

TEST(Xml, HandlerFailureStopsAndFirstMessageWins) {
    // Set up by hand because tokenize makes its own Log and offers no way to set fail_on before
    // the first byte is fed.
    Parse run;
    MessageSink sink;
    message_sink_init(&sink, run.message, sizeof run.message);
    run.log.sink = &sink;
    run.log.fail_on = "b";
    XmlReader reader;
    xml_reader_init(&reader, &log_handlers, &run.log, &sink);
    std::string doc = "<a><b/><c/></a>";
    EXPECT_EQ(xml_feed(&reader, doc.data(), doc.size()), st_format);
    xml_reader_free(&reader);
    // Neither the end of b nor anything of c arrives, although the whole document was in a single
    // feed.
    EXPECT_EQ(joined(run), "<a><b>");
    // An outer layer's message does not replace the first one.
    message_sink_say(&sink, msg_xlsx_xml_ends_early);
    EXPECT_STREQ(run.message, "handler refused b");
    EXPECT_TRUE(sink.set);

    // No buffer: the flag is still set. A small buffer cuts the sentence.
    MessageSink none;
    message_sink_init(&none, nullptr, 0);
    message_sink_say(&none, msg_xlsx_bad_attribute);
    EXPECT_TRUE(none.set);
    char small[8];
    MessageSink cut;
    message_sink_init(&cut, small, sizeof small);
    message_sink_say(&cut, msg_xlsx_bad_attribute);
    // Seven letters and the terminator fill the eight bytes.
    EXPECT_STREQ(small, "damaged");
}

}  // namespace
