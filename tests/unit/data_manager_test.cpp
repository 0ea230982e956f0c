/*
 * Tests the database registry and its readers and writer: files load by extension from the fake
 * file system, and each failed load still leaves an empty database registered and a popup. Queries
 * cover arrays, nodes and parameters, including duplicates and missing ids, and CSV files are read
 * as one array without an id. Saves are checked for their exact text, for a lossless round trip
 * with and without scrambling, for refusing values that could not be read back, and for leaving
 * the old file in place when writing or replacing fails. The fixture's DataFakes member exists for
 * the whole test, and the registry is emptied before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_manager.h"
#include "data_fakes.h"

namespace {

// Prepended to every XML document written by the tests; the saver writes the same line.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n";

// Each test starts and ends with an empty registry.
class DataManager : public ::testing::Test {
protected:
    // DataFakes is a member, so its fakes are already installed when this release runs.
    void SetUp() override { OVI_ReleaseAllDatabases(); }
    void TearDown() override { OVI_ReleaseAllDatabases(); }
    DataFakes fakes;
};

TEST_F(DataManager, LoadsByExtensionAndKeepsFailedLoadsRegistered) {
    std::string document = kDeclaration + "<root><array id=\"a\"><node id=\"n\"/></array></root>";
    fakes.Write("res://levels.XML", document);
    fakes.Write("res://a.dat", document);
    fakes.Write("res://levels.txt", document);

    // The extension match ignores case: ".XML" loads.
    EXPECT_EQ(OVI_GetDatabase("res://levels.XML")->array_count, 1);
    // ".dat" loads as XML even though the popup lists only .csv and .xml.
    EXPECT_EQ(OVI_GetDatabase("res://a.dat")->array_count, 1);
    EXPECT_TRUE(fakes.popups.empty());

    // An unknown type still returns a registered database, with no arrays.
    ovDatabase* text = OVI_GetDatabase("res://levels.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->array_count, 0);
    EXPECT_EQ(fakes.popups.back(), "Unknown database file type 'res://levels.txt'.\nSupported formats are: .csv .xml");
    // A name with no extension gets the same popup.
    OVI_GetDatabase("x");
    EXPECT_EQ(fakes.popups.back(), "Unknown database file type 'x'.\nSupported formats are: .csv .xml");

    ovDatabase* missing = OVI_GetDatabase("res://missing.xml");
    EXPECT_EQ(fakes.popups.back(), "XML Array File 'res://missing.xml' not found!");
    // Writing the file now changes nothing, because the registered empty database is returned
    // without reading again.
    fakes.Write("res://missing.xml", document);  // not retried while registered
    EXPECT_EQ(OVI_GetDatabase("res://missing.xml"), missing);
    EXPECT_EQ(missing->array_count, 0);
    // After release, the next lookup reads the file written above.
    OVI_ReleaseDatabase("res://missing.xml");
    EXPECT_EQ(OVI_GetDatabase("res://missing.xml")->array_count, 1);
}

TEST_F(DataManager, QueriesArraysNodesAndParameters) {
    fakes.Write("res://q.xml", kDeclaration +
                                   "<root>\n"
                                   " <array id=\"user\" owner=\"me\" owner=\"you\">\n"
                                   "  <node id=\"volume\" value=\"0.5\"/>\n"
                                   "  <node id=\"dup\" value=\"first\"/>\n"
                                   "  <node id=\"dup\" value=\"second\"/>\n"
                                   "  <node id=\"text\" id=\"last\">  spaced text  </node>\n"
                                   "  <node value=\"no id\"/>\n"
                                   " </array>\n"
                                   " <array><node id=\"in-null\"/></array>\n"
                                   " <array id=\"empty\"></array>\n"
                                   "</root>\n");
    ovDatabase* database = OVI_GetDatabase("res://q.xml");
    ASSERT_EQ(database->array_count, 3);
    // 6 nodes: five in "user", one in the array without an id, none in "empty".
    EXPECT_TRUE(fakes.LogContains("3 Arrays loaded with total 6 nodes."));

    ovDataArray* user = OVI_FindArray(database, "user");
    ASSERT_NE(user, nullptr);
    // A repeated array attribute keeps one parameter holding the last value.
    EXPECT_STREQ(OVI_GetArrayParameter(user, "owner"), "you");
    EXPECT_EQ(user->parameters.count, 1);
    // A null id finds the array that has no id attribute, here arrays[1].
    EXPECT_EQ(OVI_FindArray(database, nullptr), database->arrays[1]);
    EXPECT_EQ(OVI_FindArray(database, "none"), nullptr);

    // Returns "0.5", the value of node "volume" in array "user".
    EXPECT_STREQ(OVI_GetUserValue(database, "volume"), "0.5");
    EXPECT_EQ(OVI_GetUserValue(database, "none"), nullptr);
    // With two nodes called "dup", the first one is found.
    EXPECT_STREQ(OVI_GetNodeParameter(user, "dup", "value"), "first");
    EXPECT_EQ(OVI_FindNode(user, nullptr), nullptr);
    // Valid indexes are 0 to 4 for these five nodes; -1 and 5 give null.
    EXPECT_EQ(OVI_GetNode(user, -1), nullptr);
    EXPECT_EQ(OVI_GetNode(user, 5), nullptr);
    ASSERT_NE(OVI_GetNode(user, 4), nullptr);
    // A node without an id attribute has a null id.
    EXPECT_EQ(OVI_GetNode(user, 4)->id, nullptr);

    ovDataNode* text = OVI_GetNode(user, 3);
    // With id given twice on a node, the id is the last value, yet all three parameters (id, id,
    // DATA) stay, and the first holds "text".
    EXPECT_STREQ(text->id, "last");
    // Text content is stored under "DATA" with its surrounding spaces kept.
    EXPECT_STREQ(OVI_GetParameter(text, "DATA"), "  spaced text  ");
    ASSERT_EQ(text->parameters.count, 3);
    EXPECT_STREQ(text->parameters.items[0].value, "text");

    // Built in code: "id" is an ordinary parameter that also names the node.
    ovDataNode* node = OVI_AddNode(database, user);
    OVI_SetParameter(node, "id", "added");
    EXPECT_EQ(OVI_FindNode(user, "added"), node);
    // Clearing id leaves an empty string rather than null.
    OVI_SetParameter(node, "id", nullptr);
    EXPECT_STREQ(node->id, "");
    OVI_SetParameter(text, "DATA", "replaced");
    EXPECT_STREQ(OVI_GetParameter(text, "DATA"), "replaced");
}

TEST_F(DataManager, EmptyRootLoadsWithNothing) {
    fakes.Write("res://empty.xml", kDeclaration + "<root>\n</root>\n");
    EXPECT_EQ(OVI_GetDatabase("res://empty.xml")->array_count, 0);
    EXPECT_TRUE(fakes.LogContains("0 Arrays loaded with total 0 nodes."));
    EXPECT_TRUE(fakes.popups.empty());
}

TEST_F(DataManager, StructureErrorsLeaveAnEmptyDatabase) {
    const std::string arrays = "<root><array id=\"a\"><node id=\"ok\"/>";
    struct Case {
        std::string body;
        std::string popup;
    } cases[] = {
        {"<array id=\"a\"/>", "DataManager: XML database needs to be contained within 'root' block (not expecting 'array'). "
                              "'res://bad.xml' is invalid."},
        {"<root>text<array/></root>", "DataManager: root/array/node structure violated. '(text)' is not 'array'. "
                                      "'res://bad.xml' is invalid."},
        {"<root><thing/></root>", "DataManager: root/array/node structure violated. 'thing' is not 'array'."},
        {arrays + "<other/></array></root>",
         "DataManager: in 'res://bad.xml' is expecting to find two types of elements inside root: 'array' and 'node'. "
         "'other' is not one of them."},
        {arrays + "<node id=\"n\"><node id=\"m\"/></node></array></root>",
         "DataManager: error parsing file 'res://bad.xml' after node #2 with id 'n'. Basic root/array/node structure "
         "violated."},
        {arrays + "<node id=\"n\">", "DataManager: error parsing file 'res://bad.xml' after node #2 with id 'n'."},
        {"<root><array id=\"a\">", "DataManager: File 'res://bad.xml' ends unexpectedly. Not loaded."},
        {arrays, "DataManager: error parsing file 'res://bad.xml' after node #1 with id 'ok'."},
        {arrays + "<array id=\"b\"></array></array></root>", "DataManager: array nested inside array."},
        {arrays + "</array></root><root/>", "DataManager: No blocks can exist after </root>. 'res://bad.xml' is invalid."},
        {arrays + "</array>", "DataManager: XML database needs to end with root block closing. 'res://bad.xml' is invalid."},
        {arrays + "<node/>text</array></root>", "is expecting to find two types of elements"},
    };
    for (const Case& c : cases) {
        // Released each time so the rewritten file is read again; popups are cleared so back()
        // belongs to this case.
        OVI_ReleaseAllDatabases();
        fakes.popups.clear();
        fakes.Write("res://bad.xml", kDeclaration + c.body);
        ovDatabase* database = OVI_GetDatabase("res://bad.xml");
        EXPECT_EQ(database->array_count, 0) << c.body;
        ASSERT_FALSE(fakes.popups.empty()) << c.body;
        EXPECT_NE(fakes.popups.back().find(c.popup), std::string::npos) << fakes.popups.back();
    }
}

TEST_F(DataManager, LoadsFromMemory) {
    ovDatabase* database = OVI_CreateDatabase("memory");
    std::string document = kDeclaration + "<root><array id=\"x\"><node id=\"a\" v=\"1\"/></array></root>";
    EXPECT_TRUE(OVI_DatabaseLoadFromMemory(database, document.data(), static_cast<int32_t>(document.size())));
    EXPECT_STREQ(OVI_GetNodeParameter(OVI_FindArray(database, "x"), "a", "v"), "1");
    // Creating a database with a name already in use returns the existing one.
    EXPECT_EQ(OVI_CreateDatabase("memory"), database);
    // A failed load from memory also clears what the earlier load put there.
    EXPECT_FALSE(OVI_DatabaseLoadFromMemory(database, "<ro", 3));
    EXPECT_EQ(database->array_count, 0);
}

// One array with id null, one node per line, (column, cell) pairs.
std::vector<std::vector<std::pair<std::string, std::string>>> LoadCsv(DataFakes& fakes, const std::string& content) {
    // Released first so each call reads table.csv again instead of returning the cached database.
    OVI_ReleaseAllDatabases();
    fakes.Write("res://table.csv", content);
    ovDatabase* database = OVI_GetDatabase("res://table.csv");
    std::vector<std::vector<std::pair<std::string, std::string>>> nodes;
    // The CSV array has no id, so it is found with a null id.
    ovDataArray* array = OVI_FindArray(database, nullptr);
    if (!array) return nodes;
    for (int32_t n = 0; n < array->node_count; ++n) {
        // CSV nodes never have an id; every cell becomes a named parameter.
        EXPECT_EQ(array->nodes[n]->id, nullptr);
        nodes.emplace_back();
        const ovDataParameterList& list = array->nodes[n]->parameters;
        for (int32_t p = 0; p < list.count; ++p) nodes.back().emplace_back(list.items[p].name, list.items[p].value);
    }
    return nodes;
}

TEST_F(DataManager, ReadsCsvFiles) {
    using Nodes = std::vector<std::vector<std::pair<std::string, std::string>>>;
    struct Case {
        std::string content;
        Nodes nodes;
    } cases[] = {
        {"a;b\n1;2\n3;4\n", {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}}},
        {"a;b\r\n1;2\r\n3;4", {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}}},
        {"a;b\n1;2\n3;x", {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "x"}}}},  // one-character last cell
        {"a;b\n1;2\n3", {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}}}},                // the file ends: no value
        {"a;b;c\n1;2\n3;4;5\n", {{{"a", "1"}, {"b", "2"}, {"c", "3"}}, {{"a", "4"}, {"b", "5"}}}},
        {"a;b\n1;\n;\n", {{{"a", "1"}, {"b", ""}}, {{"a", ""}, {"b", ""}}}},
        {"a;b;c", {}},
        {"", {}},
        {"a\n\"x;y\"\n", {{{"a", "\"x"}}, {{"a", "y\""}}}},  // no quoting: ";" always separates
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadCsv(fakes, c.content), c.nodes) << c.content;
    }
    // Substring search over every log line captured during the cases above.
    EXPECT_TRUE(fakes.LogContains("1 CSV Arrays loaded with total 2 nodes."));

    Nodes long_cell = LoadCsv(fakes, std::string(600, 'h') + "\n" + std::string(5000, 'v') + "\n");
    ASSERT_EQ(long_cell.size(), 1u);
    // A column name keeps at most 511 characters and a cell value at most 4095.
    EXPECT_EQ(long_cell[0][0].first.size(), 511u);
    EXPECT_EQ(long_cell[0][0].second.size(), 4095u);

    OVI_ReleaseAllDatabases();
    OVI_GetDatabase("res://none.csv");
    EXPECT_EQ(fakes.popups.back(), "CSV Array File 'res://none.csv' not found!");
}

TEST_F(DataManager, SaveWritesTheFileForm) {
    ovDatabase* database = OVI_CreateDatabase("built");
    ovDataArray* array = OVI_AddArray(database, "scores");
    OVI_SetArrayParameter(array, "season", "3");
    ovDataNode* small = OVI_AddNode(database, array);
    OVI_SetParameter(small, "id", "x");
    OVI_SetParameter(small, "points", "5");
    ovDataNode* wide = OVI_AddNode(database, array);
    // Seven attributes including id; in the expected text below each goes on its own indented
    // line, followed by a blank line.
    for (const char* name : {"id", "p1", "p2", "p3", "p4", "p5", "p6"}) OVI_SetParameter(wide, name, "v");
    ovDataNode* text = OVI_AddNode(database, array);
    OVI_SetParameter(text, "id", "t");
    // DATA is written as the element's text content, not as an attribute.
    OVI_SetParameter(text, "DATA", "plain words");

    ASSERT_TRUE(OVI_SaveDatabase(database, "user://form.xml", false));
    EXPECT_EQ(fakes.Read("user://form.xml"),
              "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<root>\n"
              "\n\t<array id=\"scores\" season=\"3\">\n"
              "\t\t<node id=\"x\" points=\"5\" />\n"
              "\t\t<node id=\"v\" \n\t\t p1=\"v\" \n\t\t p2=\"v\" \n\t\t p3=\"v\" \n\t\t p4=\"v\" \n\t\t p5=\"v\" \n\t\t "
              "p6=\"v\" \n\t\t />\n\n"
              "\t\t<node id=\"t\" >plain words</node>\n"
              "\t</array>\n</root>\n");
    // No temporary file is left after a successful save.
    EXPECT_FALSE(fakes.Exists("user://form.xml.tmp"));
}

TEST_F(DataManager, SaveThenLoadKeepsEveryValue) {
    const std::vector<std::string> values = {
        "plain",
        "say \"hi\"",
        "back\\slash and \\\" and \\\\\"",
        "ends with backslash \\",
        "\\",
        "line one\nline two\r\n\ttabbed",
        "fish & chips &amp; &quot; &lt;",
        "<tag attr=\"x\"/> ![CDATA[ <!-- -->",
        "",
        std::string(5000, 'L'),
    };
    const std::vector<std::string> texts = {
        "plain words", "  padded  ", " ", "", "a < b > c", "quote \" here", "multi\nline", std::string(8000, 'T'),
    };
    // The same data is saved plain, then scrambled; the loader must read both forms.
    for (bool scramble : {false, true}) {
        OVI_ReleaseAllDatabases();
        ovDatabase* database = OVI_CreateDatabase("source");
        ovDataArray* array = OVI_AddArray(database, "odd \"id\" & more");
        OVI_SetArrayParameter(array, "note", "a\"b\\c&d");
        for (size_t i = 0; i < values.size(); ++i) {
            ovDataNode* node = OVI_AddNode(database, array);
            OVI_SetParameter(node, "id", ("v" + std::to_string(i)).c_str());
            OVI_SetParameter(node, "value", values[i].c_str());
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            ovDataNode* node = OVI_AddNode(database, array);
            OVI_SetParameter(node, "id", ("t" + std::to_string(i)).c_str());
            OVI_SetParameter(node, "DATA", texts[i].c_str());
        }
        // An array with no id is saved too, which makes array_count 2 after loading.
        OVI_AddArray(database, nullptr);
        ASSERT_TRUE(OVI_SaveDatabase(database, "user://round.xml", scramble));
        // Only the scrambled form starts with this prefix.
        EXPECT_EQ(fakes.Read("user://round.xml").rfind("VOSTEL_SECRET", 0) == 0, scramble);

        ovDatabase* loaded = OVI_GetDatabase("user://round.xml");
        // Any popup during loading means the saved form could not be parsed back.
        ASSERT_TRUE(fakes.popups.empty()) << fakes.popups[0];
        ASSERT_EQ(loaded->array_count, 2);
        ovDataArray* back = OVI_FindArray(loaded, "odd \"id\" & more");
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(OVI_GetArrayParameter(back, "note"), "a\"b\\c&d");
        for (size_t i = 0; i < values.size(); ++i) {
            const char* value = OVI_GetNodeParameter(back, ("v" + std::to_string(i)).c_str(), "value");
            ASSERT_NE(value, nullptr) << i;
            EXPECT_EQ(value, values[i]) << i;
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            const char* text = OVI_GetNodeParameter(back, ("t" + std::to_string(i)).c_str(), "DATA");
            ASSERT_NE(text, nullptr) << i;
            EXPECT_EQ(text, texts[i]) << i;
        }
        EXPECT_NE(OVI_FindArray(loaded, nullptr), nullptr);
    }
}

TEST_F(DataManager, SaveRefusesWhatCouldNotBeReadBack) {
    // Each refused save below must leave this content untouched.
    fakes.Write("user://keep.xml", "old content");
    struct Case {
        const char* name;
        std::string value;
        std::string popup;
    } cases[] = {
        {"value", std::string(9000, 'x'), "an element of"},
        {"bad name", "x", "parameter name 'bad name' is not a valid XML name"},
        {"DATA", std::string(9000, 'x'), "text content longer than the reader's token buffer"},
        {"DATA", "a ]]> b <", "text content contains ']]>'"},
    };
    for (const Case& c : cases) {
        OVI_ReleaseAllDatabases();
        fakes.popups.clear();
        ovDatabase* database = OVI_CreateDatabase("refused");
        ovDataNode* node = OVI_AddNode(database, OVI_AddArray(database, "a"));
        OVI_SetParameter(node, c.name, c.value.c_str());
        EXPECT_FALSE(OVI_SaveDatabase(database, "user://keep.xml", false)) << c.popup;
        // Exactly one popup per refusal.
        ASSERT_EQ(fakes.popups.size(), 1u);
        EXPECT_NE(fakes.popups[0].find(c.popup), std::string::npos) << fakes.popups[0];
        EXPECT_EQ(fakes.Read("user://keep.xml"), "old content");
    }
}

// Replacement hook that always fails, so the new file is never moved into place.
bool OV_CALL InterruptedReplace(const char*, const char*) { return false; }  // as if the process died here

TEST_F(DataManager, InterruptedOrFailedSaveKeepsTheOldFile) {
    fakes.Write("user://store.xml", kDeclaration + "<root><array id=\"a\"><node id=\"old\"/></array></root>\n");
    std::string old_content = fakes.Read("user://store.xml");
    ovDatabase* database = OVI_CreateDatabase("new");
    OVI_SetParameter(OVI_AddNode(database, OVI_AddArray(database, "a")), "id", "new");

    // Only the final replace fails; the temporary file is still written completely.
    OVI_SetReplaceFileFunction(InterruptedReplace);
    EXPECT_FALSE(OVI_SaveDatabase(database, "user://store.xml", false));
    // Null puts back the default replacement function.
    OVI_SetReplaceFileFunction(nullptr);
    EXPECT_EQ(fakes.Read("user://store.xml"), old_content);
    // The temporary file from the failed replace is left on disk.
    EXPECT_TRUE(fakes.Exists("user://store.xml.tmp"));
    EXPECT_TRUE(fakes.PopupContains("Unable to replace file 'user://store.xml' with its new version."));

    // written_bytes already counts the earlier save, so this budget allows only 10 more bytes.
    fakes.fail_writes_after = fakes.written_bytes + 10;
    EXPECT_FALSE(OVI_SaveDatabase(database, "user://store.xml", false));
    fakes.fail_writes_after = -1;
    EXPECT_EQ(fakes.Read("user://store.xml"), old_content);
    // After a failed write the temporary file is deleted, unlike after a failed replace.
    EXPECT_FALSE(fakes.Exists("user://store.xml.tmp"));
    EXPECT_TRUE(fakes.PopupContains("Unable to write file 'user://store.xml'."));

    // FakeOpenFile rejects the "nowhere" prefix, so opening fails before anything is written.
    EXPECT_FALSE(OVI_SaveDatabase(database, "nowhere://x.xml", false));
    EXPECT_EQ(fakes.popups.back(), "Unable to open file 'nowhere://x.xml' for writing. The filename needs to be "
                                    "absolute file system target such as res://data/file.xml.");
}

TEST_F(DataManager, SaveReplacesWithAndWithoutNativePaths) {
    // Both ways of replacing the file are checked: with a native path conversion and without one.
    for (bool native : {true, false}) {
        fakes.native_paths = native;
        fakes.Write("user://swap.xml", "old");
        // A different name on each pass, so CreateDatabase does not return the database from the
        // first pass.
        ovDatabase* database = OVI_CreateDatabase(native ? "n" : "c");
        OVI_SetParameter(OVI_AddNode(database, OVI_AddArray(database, "a")), "id", "fresh");
        ASSERT_TRUE(OVI_SaveDatabase(database, "user://swap.xml", false));
        EXPECT_NE(fakes.Read("user://swap.xml").find("<node id=\"fresh\" />"), std::string::npos);
        EXPECT_FALSE(fakes.Exists("user://swap.xml.tmp"));
    }
}

}  // namespace
