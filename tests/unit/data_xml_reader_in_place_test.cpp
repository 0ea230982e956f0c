// The reader decodes plain tags in place in its document and hands long or unusual tags to the
// general tokenizer: both must give the same blocks, error lines of the original text, and
// database values that stay intact after the load.
#include <gtest/gtest.h>

#include <string>

#include "data/data_manager.h"
#include "data/xml_reader.h"
#include "data_fakes.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n";

// A node whose tag, from "<" to ">", is exactly `length` characters long.
std::string NodeOfLength(size_t length) {
    const std::string head = "<node v=\"";
    const std::string tail = "\"/>";
    return head + std::string(length - head.size() - tail.size(), 'x') + tail;
}

TEST(XmlReaderInPlace, TagsOfEveryLengthReadTheSame) {
    DataFakes fakes;
    // Around the quick reader's limit (half the token buffer) and the tokenizer's cut.
    for (size_t length : {4094u, 4095u, 4096u, 4097u, 8189u, 8190u, 8191u}) {
        for (const char* after : {"", "\n"}) {  // also a tag that ends the document
            std::string document = kDeclaration + NodeOfLength(length) + after;
            ovXmlReader* reader = OVI_CreateXmlReader();
            ASSERT_TRUE(OVI_XmlLoadFromMemory(reader, document.data(), static_cast<int32_t>(document.size())));
            const ovXmlBlock* block = OVI_XmlReadBlock(reader);
            ASSERT_NE(block, nullptr) << length;
            EXPECT_STREQ(block->name, "node");
            EXPECT_TRUE(block->closing);
            ASSERT_EQ(block->attribute_count, 1);
            EXPECT_EQ(std::string(block->attribute_values[0]), std::string(length - 12, 'x')) << length;
            EXPECT_EQ(block->attribute_value_lengths[0], static_cast<int32_t>(length - 12));
            EXPECT_EQ(OVI_XmlReadBlock(reader), nullptr);
            OVI_DestroyXmlReader(reader);
        }
    }
    EXPECT_TRUE(fakes.popups.empty()) << fakes.popups[0];
}

TEST(XmlReaderInPlace, ErrorsAfterDecodedValuesNameTheOriginalLine) {
    struct Case {
        std::string before;  // well-formed tags ahead of the error
        int line;            // of the error "<a>b>c" that follows
    } cases[] = {
        {"<root>\n", 3},
        {"<n v=\"one\ntwo\"/>\n", 4},                     // a line feed in a plain value
        {"<n v=\"one\ntwo\\n&amp;\"/>\n", 4},            // ... in a value decoded in place
        {"<n v=\"a\\\nb\\n\\n\"/>\n", 4},                 // an escaped line feed vanishes with its backslash
        {"<n v\n=\n\"1\"\nw=\"&quot;\n\"\n/>\n", 8},      // line feeds around "=" and between attributes
    };
    for (const Case& c : cases) {
        DataFakes fakes;
        std::string document = kDeclaration + c.before + "<a>b>c";
        ovXmlReader* reader = OVI_CreateXmlReader();
        ASSERT_TRUE(OVI_XmlLoadFromMemory(reader, document.data(), static_cast<int32_t>(document.size())));
        while (OVI_XmlReadBlock(reader)) {
        }
        OVI_DestroyXmlReader(reader);
        ASSERT_EQ(fakes.popups.size(), 1u) << c.before;
        EXPECT_EQ(fakes.popups[0], "Parsing error (not expecting '>') around line " + std::to_string(c.line) +
                                       " in XML 'FromMem'. Unexpected character '>' (3e) at:\n'b>c'")
            << c.before;
    }
}

TEST(XmlReaderInPlace, LoadedValuesOutliveTheReader) {
    DataFakes fakes;
    std::string document = kDeclaration +
                           "<root><array id=\"a\">\n"
                           "<node id=\"n1\" say=\"&quot;hi&quot; \\\\ \\t\" plain=\"p\"/>\n"
                           "<node\n id = \"n2\"\n text=\"x\">body &amp; \\n</node>\n"
                           "</array></root>\n";
    ovDatabase* database = OVI_CreateDatabase("mem-in-place");
    ASSERT_TRUE(OVI_DatabaseLoadFromMemory(database, document.data(), static_cast<int32_t>(document.size())));
    document.assign(document.size(), '#');  // the caller's text is not what the database keeps
    ovDataArray* array = OVI_FindArray(database, "a");
    ASSERT_NE(array, nullptr);
    EXPECT_STREQ(OVI_GetNodeParameter(array, "n1", "say"), "\"hi\" \\ \t");
    EXPECT_STREQ(OVI_GetNodeParameter(array, "n1", "plain"), "p");
    EXPECT_STREQ(OVI_GetNodeParameter(array, "n2", "text"), "x");
    EXPECT_STREQ(OVI_GetNodeParameter(array, "n2", "DATA"), "body &amp; \\n");
    OVI_SetParameter(OVI_FindNode(array, "n1"), "plain", "changed");
    EXPECT_STREQ(OVI_GetNodeParameter(array, "n1", "plain"), "changed");
    EXPECT_STREQ(OVI_GetNodeParameter(array, "n1", "say"), "\"hi\" \\ \t");
    OVI_ReleaseDatabase("mem-in-place");
    EXPECT_TRUE(fakes.popups.empty()) << fakes.popups[0];
}

}  // namespace
