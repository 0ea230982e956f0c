#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/scramble.h"
#include "data/xml_reader.h"
#include "data_fakes.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n";

// Reads every block of a document held in memory as one line each:
// "<name a=v ...>" for opening tags, "<name/>" for closing and self-closing ones, "text:..." for text.
std::vector<std::string> ReadAll(const std::string& document, bool* loaded = nullptr) {
    ovXmlReader* reader = OVI_CreateXmlReader();
    // The result is passed out through `loaded` because a failed load still leaves a reader that
    // ReadAll goes on to query; the read loop then yields nothing.
    bool ok = OVI_XmlLoadFromMemory(reader, document.data(), static_cast<int32_t>(document.size()));
    if (loaded) *loaded = ok;
    std::vector<std::string> blocks;
    // A null block ends the loop both at the end of the document and after a parse error, so the
    // vector holds only the blocks read before any error.
    while (const ovXmlBlock* block = OVI_XmlReadBlock(reader)) {
        // A block without a name is text or CDATA content, carried in the first attribute value
        // slot.
        if (!block->name) {
            blocks.push_back("text:" + std::string(block->attribute_values[0]));
            continue;
        }
        std::string line = "<" + std::string(block->name);
        for (int32_t i = 0; i < block->attribute_count; ++i) {
            line += " " + std::string(block->attribute_names[i]) + "=" + block->attribute_values[i];
        }
        // End tags and self-closing tags both set `closing`, so "</node>" and "<node/>" render the
        // same way, and an end tag carries no attributes.
        line += block->closing ? "/>" : ">";
        blocks.push_back(line);
    }
    OVI_DestroyXmlReader(reader);
    return blocks;
}

// Comments are skipped, and whitespace between tags gives no text block. Spaces around "=" and
// before ">" are ignored, and text keeps its entities and backslashes undecoded. CDATA is passed
// through verbatim, so "]]]>" keeps one "]" of content.
TEST(XmlReader, CutsDocumentIntoBlocks) {
    DataFakes fakes;
    std::string document = kDeclaration +
                           "<root>\n"
                           "  <!-- a comment between nodes -->\n"
                           "  <array id=\"a\"   kind=\"x\" >\n"
                           "\t<node\n\t\tid=\"n1\"\n\t\tvalue = \"1\"\n\t/>\n"
                           "    <node id=\"n2\">Some &amp; text\\n kept</node>\n"
                           "    <node id=\"n3\"><![CDATA[<b>bold</b> & ]]]></node>\n"
                           "  </array>\n"
                           "</root>\n";
    std::vector<std::string> expected = {
        "<root>",         "<array id=a kind=x>", "<node id=n1 value=1/>", "<node id=n2>",
        "text:Some &amp; text\\n kept", "<node/>", "<node id=n3>", "text:<b>bold</b> & ]", "<node/>",
        "<array/>",       "<root/>",
    };
    EXPECT_EQ(ReadAll(document), expected);
    EXPECT_TRUE(fakes.popups.empty()) << fakes.popups[0];
}

// Attribute values are decoded once: backslash escapes n, t, r, backslash and quote; an unknown
// escape drops both characters. Only &quot; and &amp; are expanded, so "&amp;quot;" becomes
// "&quot;" and stops there.
TEST(XmlReader, DecodesAttributeValues) {
    DataFakes fakes;
    struct Case {
        const char* written;
        const char* value;
    } cases[] = {
        {"a\\nb", "a\nb"},
        {"tab\\there\\r", "tab\there\r"},
        {"say &quot;hi&quot;", "say \"hi\""},
        {"fish &amp; chips", "fish & chips"},
        {"&amp;quot;", "&quot;"},
        {"&lt;tag&gt;", "&lt;tag&gt;"},  // no other entity is known
        {"back\\\\slash", "back\\slash"},
        {"quote \\\" inside", "quote \" inside"},
        {"unknown \\q escape", "unknown  escape"},
        {"ends with \\\\", "ends with \\"},
        {"<tag> ![CDATA[ <!-- -->", "<tag> ![CDATA[ <!-- -->"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> blocks = ReadAll(kDeclaration + "<node v=\"" + c.written + "\"/>");
        ASSERT_EQ(blocks.size(), 1u) << c.written;
        EXPECT_EQ(blocks[0], std::string("<node v=") + c.value + "/>") << c.written;
    }
    EXPECT_TRUE(fakes.popups.empty());

    // Must be a writable array because OVI_XmlUnescapeValue rewrites the string in place; a
    // backslash with nothing after it is dropped.
    char lone[] = "lone at end\\";
    OVI_XmlUnescapeValue(lone);
    EXPECT_STREQ(lone, "lone at end");
}

TEST(XmlReader, ReportsEveryErrorWithLineAndEndsTheDocument) {
    struct Case {
        std::string body;  // after the declaration line
        std::string error;
        int line;
    } cases[] = {
        {"<root>\n<a>b>c</a>", "not expecting '>'", 3},
        {"<root>\n\n<<a>", "not expecting another '<'", 4},
        {"<root><>", "not expecting '<' yet", 2},
        {"<root>\n<![CDATA[never closed", "'![CDATA[' does not end with ']]>' pattern.", 3},
        {"<root>\n<!-- outer\n<!-- inner --> -->", "New comment block start within a comment block.", 4},
        {"<root><!-- open", "Comment block not ended properly.", 2},
        {"<a b=\"1\"c=\"2\">", "Unexpected character after value definition.", 2},
        {"<a b=1>", "Reading next block (case #2)", 2},
        {"<a 1b=\"x\">", "Reading next block (case #1)", 2},
        {"<a b-c=\"x\">", "Reading next block (case #1)", 2},
        {"<a b>", "Reading next block (case #1)", 2},
        {"<root>" + std::string(8191, 'x') + "<a>", "buffer overrun", 2},
        {"<root><![CDATA[" + std::string(9000, 'x') + "]]>", "buffer overrun", 2},
    };
    for (const Case& c : cases) {
        DataFakes fakes;
        std::vector<std::string> blocks = ReadAll(kDeclaration + c.body);
        std::string expected = "Parsing error (" + c.error + ") around line " + std::to_string(c.line) + " in XML 'FromMem'.";
        ASSERT_FALSE(fakes.popups.empty()) << c.error;
        // rfind with position 0 only matches at the start, so this checks the popup begins with
        // the expected text and allows a detail after it.
        EXPECT_EQ(fakes.popups.back().rfind(expected, 0), 0u) << fakes.popups.back();
        EXPECT_EQ(fakes.popup_levels.back(), OV_LOG_WARNING);
        EXPECT_LE(blocks.size(), 2u) << c.error;  // only blocks before the error
    }
}

// The report adds the offending character, its hex code and an excerpt that begins at the start of
// the text run holding it ("b>c</a>"), not at the character itself.
TEST(XmlReader, ErrorReportShowsCharacterAndExcerpt) {
    DataFakes fakes;
    ReadAll(kDeclaration + "<root>\n<a>b>c</a>");
    ASSERT_EQ(fakes.popups.size(), 1u);
    EXPECT_EQ(fakes.popups[0],
              "Parsing error (not expecting '>') around line 3 in XML 'FromMem'. Unexpected character '>' (3e) at:\n'b>c</a>'");
}

// A value without an opening quote gives a detailed report first, naming the character found; the
// shorter "(case #2)" report checked in the table above comes after it.
TEST(XmlReader, MissingOpeningQuoteGivesTwoReports) {
    DataFakes fakes;
    ReadAll(kDeclaration + "<a b=1>");
    ASSERT_EQ(fakes.popups.size(), 2u);
    EXPECT_NE(fakes.popups[0].find("Expecting \" character to start value definition (all values must be defined "
                                   "name=\"value\" with quotes)."),
              std::string::npos);
    EXPECT_NE(fakes.popups[0].find("Unexpected character '1'"), std::string::npos);
}

// 513 attributes exceed the 512 limit: the whole element is refused with no block, and the report
// names the element.
TEST(XmlReader, TooManyAttributesEndTheDocument) {
    DataFakes fakes;
    std::string element = "<node";
    for (int i = 0; i < 513; ++i) element += " a" + std::to_string(i) + "=\"\"";
    element += "/>";
    std::vector<std::string> blocks = ReadAll(kDeclaration + element);
    EXPECT_TRUE(blocks.empty());
    ASSERT_FALSE(fakes.popups.empty());
    EXPECT_NE(fakes.popups.back().find("Too many blocks (512 limit) in object 'node' in xml 'FromMem'."), std::string::npos);

    fakes.popups.clear();
    element = "<node";
    // Exactly 512 attributes still read as one block with no popup, so the limit is inclusive.
    for (int i = 0; i < 512; ++i) element += " a" + std::to_string(i) + "=\"\"";
    blocks = ReadAll(kDeclaration + element + "/>");
    EXPECT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(fakes.popups.empty());
}

// A UTF-8 byte-order mark is skipped only as the very first bytes; after a space it is read as the
// first character and reported by its decimal value (#239). Past any leading whitespace, the "<?"
// start is all the declaration check asks for, whatever follows it.
TEST(XmlReader, DeclarationChecks) {
    struct Case {
        std::string document;
        bool loads;
        std::string popup;
    } cases[] = {
        {"\xEF\xBB\xBF<?xml?><a/>", true, ""},  // a UTF-8 byte-order mark is skipped
        {"\xEF\xBB\xBF \r\n<?xml?><a/>", true, ""},
        {" \xEF\xBB\xBF<?xml?><a/>", false,
         "First non-whitespace char in XML document needs to be '<'. First char in 'FromMem' is #239"},
        {"\xFF\xFE<?xml?><a/>", false,  // UTF-16
         "First non-whitespace char in XML document needs to be '<'. First char in 'FromMem' is #255"},
        {"<", false, ""},  // shorter than 4 bytes: refused before the check
        {"<   ", false, "XML document needs to start with line like <?xml versions=... ?>. File 'FromMem' doesn't."},
        {"<?x>", false, "XML document needs to start with line like"},
        {"      ", false, "XML document needs to start with line like"},
        {"\n\t <?anything at all, encoding=\"utf-8\"?><a/>", true, ""},
    };
    for (const Case& c : cases) {
        DataFakes fakes;
        bool loaded = false;
        ReadAll(c.document, &loaded);
        EXPECT_EQ(loaded, c.loads) << c.document;
        if (c.popup.empty()) {
            EXPECT_TRUE(fakes.popups.empty()) << c.document;
        } else {
            ASSERT_EQ(fakes.popups.size(), 1u) << c.document;
            EXPECT_EQ(fakes.popups[0].rfind(c.popup, 0), 0u) << fakes.popups[0];
        }
    }
}

// From a file, a lone "<" gives the declaration report naming the path, while the same byte from
// memory is refused without any popup; reading after the failed load returns null.
TEST(XmlReader, FileHoldingOnlyALessThanSign) {
    DataFakes fakes;
    fakes.Write("res://lt.xml", "<");
    ovXmlReader* reader = OVI_CreateXmlReader();
    EXPECT_FALSE(OVI_XmlLoadFromFile(reader, "res://lt.xml"));
    EXPECT_EQ(OVI_XmlReadBlock(reader), nullptr);
    OVI_DestroyXmlReader(reader);
    ASSERT_EQ(fakes.popups.size(), 1u);
    EXPECT_NE(fakes.popups[0].find("File 'res://lt.xml' doesn't."), std::string::npos);
}

// 20000 characters pass the tokenizer's cut, so the kept part of the tag loses its closing quote
// and ends in an error. The "<b/>" after it is never reached.
TEST(XmlReader, OverlongTagIsCutNotOverrun) {
    DataFakes fakes;
    std::vector<std::string> blocks = ReadAll(kDeclaration + "<a v=\"" + std::string(20000, 'y') + "\"/><b/>");
    // The cut tag no longer has its closing quote: an error, never a read past the token buffer.
    EXPECT_TRUE(blocks.empty());
    EXPECT_FALSE(fakes.popups.empty());
}

// Text after the last tag with no tag following it produces no text block.
TEST(XmlReader, TrailingTextWithoutTagIsDropped) {
    DataFakes fakes;
    EXPECT_EQ(ReadAll(kDeclaration + "<a/>tail"), std::vector<std::string>{"<a/>"});
}

// The container holds the header and then one scrambled byte per plain byte, so its size is fixed
// by the plain size.
std::string Scrambled(const std::string& plain) {
    std::string out(plain.size() + kScrambleHeaderSize, '\0');
    OVI_Scramble(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), reinterpret_cast<uint8_t*>(&out[0]));
    return out;
}

TEST(XmlReader, ReadsScrambledContainer) {
    DataFakes fakes;
    std::string plain = kDeclaration + "<root><node id=\"x\"/></root>";
    std::string container = Scrambled(plain);
    // The container starts with a 14-byte mark that includes a NUL, so the comparison builds a
    // string of explicit length.
    ASSERT_EQ(container.compare(0, 14, std::string("VOSTEL_SECRET\0", 14)), 0);
    EXPECT_NE(container.find("<root>"), 0u);  // the payload is not plain text

    // Raising the byte at offset 18 by one, wrapping 0xFF to 0, is enough to make the load fail.
    std::string off_by_one = container;
    uint32_t check = static_cast<uint8_t>(off_by_one[18]) + 1u;
    off_by_one[18] = static_cast<char>(check & 0xFF);
    // Files one byte short and one byte long are refused too, so the load needs the exact size.
    std::string short_file = container.substr(0, container.size() - 1);

    struct Case {
        const char* name;
        std::string content;
        bool loads;
    } cases[] = {
        {"res://good.dat", container, true},
        {"res://check.dat", off_by_one, false},
        {"res://short.dat", short_file, false},
        {"res://long.dat", container + "x", false},
    };
    for (const Case& c : cases) {
        fakes.Write(c.name, c.content);
        ovXmlReader* reader = OVI_CreateXmlReader();
        EXPECT_EQ(OVI_XmlLoadFromFile(reader, c.name), c.loads) << c.name;
        if (c.loads) {
            const ovXmlBlock* block = OVI_XmlReadBlock(reader);
            ASSERT_NE(block, nullptr);
            EXPECT_STREQ(block->name, "root");
        }
        OVI_DestroyXmlReader(reader);
    }
}

TEST(XmlReader, ScrambledBytesFollowKeyAndPosition) {
    const uint8_t* key = OVI_ScrambleKey();
    // Byte i of the plain text is the stored byte plus key[i mod 13] plus i.
    std::string container = Scrambled(std::string(20, 'A'));
    for (size_t i = 0; i < 20; ++i) {
        uint8_t stored = static_cast<uint8_t>(container[kScrambleHeaderSize + i]);
        // The uint8_t cast makes the sum wrap modulo 256, matching byte arithmetic; the key is
        // read with a period of 13.
        EXPECT_EQ(static_cast<uint8_t>(stored + key[i % 13] + i), 'A');
    }
}

}  // namespace
