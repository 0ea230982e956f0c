// Reading an XML document in root/array/node form into a database.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "data/data_internal.h"

namespace {

// Gives a printable name for error messages: empty for a missing block, "(text)" for a text block,
// which the reader returns with a null name.
const char* BlockName(const ovXmlBlock* block) {
    if (!block) return "";
    return block->name ? block->name : "(text)";
}

// Null blocks and text blocks (null name) are false, so callers can test a block that may be null
// without checking it first.
bool IsElement(const ovXmlBlock* block, const char* name) {
    return block && block->name && strcmp(block->name, name) == 0;
}

// Copies the block's attributes into the array's parameter list (arena storage of the exact size).
// The array element's "id" is not a parameter, and a repeated name replaces the earlier value.
bool CopyArrayAttributes(ovDatabase* database, const ovXmlBlock* block, ovDataParameterList* list) {
    for (int32_t i = 0; i < block->attribute_count; ++i) {
        const char* name = block->attribute_names[i];
        const char* value = block->attribute_values[i];
        if (strcmp(name, "id") == 0) continue;
        // The value is copied before the lookup, so a replaced value also lives in the arena; any
        // failed copy fails the whole array.
        char* value_copy = OVI_ArenaCopy(&database->arena, value, static_cast<size_t>(block->attribute_value_lengths[i]));
        if (!value_copy) return false;
        ovDataParameter* existing = OVI_FindParameter(list, name);
        if (existing) {
            existing->value = value_copy;
            continue;
        }
        // CreateArray sizes the list to the block's attribute count, and skipped ids and replaced
        // names only use fewer slots.
        if (list->count == list->capacity) return false;
        ovDataParameter& parameter = list->items[list->count];
        // The name is copied only for a new entry; a replaced entry keeps its earlier name copy.
        parameter.name = OVI_ArenaCopy(&database->arena, name, static_cast<size_t>(block->attribute_name_lengths[i]));
        parameter.value = value_copy;
        if (!parameter.name) return false;
        ++list->count;
    }
    return true;
}

// Appends an array to the database and takes its id from the "id" attributes; each one overwrites
// the last, so the last wins. The parameter list gets one slot per attribute, "id" included, and a
// null result means some arena allocation failed.
ovDataArray* CreateArray(ovDatabase* database, const ovXmlBlock* block) {
    ovDataArray* array = OVI_AppendArray(database);
    if (!array) return nullptr;
    for (int32_t i = 0; i < block->attribute_count; ++i) {
        if (strcmp(block->attribute_names[i], "id") != 0) continue;
        array->id = OVI_ArenaCopy(&database->arena, block->attribute_values[i],
                                  static_cast<size_t>(block->attribute_value_lengths[i]));
        if (!array->id) return nullptr;
    }
    if (block->attribute_count > 0) {
        array->parameters.items = static_cast<ovDataParameter*>(OVI_ArenaAllocate(
            &database->arena, static_cast<size_t>(block->attribute_count) * sizeof(ovDataParameter)));
        if (!array->parameters.items) return nullptr;
        array->parameters.capacity = block->attribute_count;
    }
    return CopyArrayAttributes(database, block, &array->parameters) ? array : nullptr;
}

// State of one parse: the database being filled, the reader that supplies blocks, the document
// name for messages, a node count running over all arrays for the final log and error messages,
// and the "DATA" name shared by every text parameter.
struct Parse {
    ovDatabase* database;
    ovXmlReader* reader;
    const char* document;
    int32_t nodes;
    char* data_name;  // "DATA", copied once per file
};

// Shows a warning popup about the document and keeps it as the reader's error for the caller.
void Report(Parse& parse, const char* format, ...) {
    char text[sizeof parse.reader->error];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    ov->ShowPopup(OV_LOG_WARNING, "%s", text);
    OVI_XmlNoteError(parse.reader, text);
}

// A node with every attribute of the block as a parameter, in their order. Names and values the
// reader left in its document are used where they are (the database keeps the document); others
// are copied. The record, its parameter list (with a spare slot for the text content unless the
// element closes itself) and the copies take one arena allocation.
ovDataNode* CreateNode(Parse& parse, ovDataArray* array, const ovXmlBlock* block) {
    // The pointer list grows before anything else is allocated, so a failure here leaves no
    // unlisted node in the arena.
    if (!OVI_GrowPointerArray(&array->nodes, &array->node_capacity, array->node_count + 1)) return nullptr;
    const ovXmlReader* reader = parse.reader;
    const int32_t count = block->attribute_count;
    // An element that is not self-closing may be followed by text, which AddText later stores at
    // index count.
    const int32_t capacity = count + (block->closing ? 0 : 1);
    size_t copy_bytes = 0;
    // Names and values from the general tokenizer lie in the reader's token buffer, which the next
    // read overwrites, so only those are copied. Their lengths plus terminators are summed first:
    // two such strings of lengths 3 and 5 need 4 + 6 = 10 bytes.
    for (int32_t i = 0; i < count; ++i) {
        if (!OVI_XmlInDocument(reader, block->attribute_names[i])) {
            copy_bytes += static_cast<size_t>(block->attribute_name_lengths[i]) + 1;
        }
        if (!OVI_XmlInDocument(reader, block->attribute_values[i])) {
            copy_bytes += static_cast<size_t>(block->attribute_value_lengths[i]) + 1;
        }
    }
    // The block holds the node record, then capacity parameter slots, then the copied strings.
    const size_t record_bytes = sizeof(ovDataNode) + static_cast<size_t>(capacity) * sizeof(ovDataParameter);
    char* memory = static_cast<char*>(OVI_ArenaAllocate(&parse.database->arena, record_bytes + copy_bytes));
    if (!memory) return nullptr;

    ovDataNode* node = reinterpret_cast<ovDataNode*>(memory);
    ovDataParameter* items = reinterpret_cast<ovDataParameter*>(memory + sizeof(ovDataNode));
    char* copy = memory + record_bytes;
    // Returns a string from the document as it is; any other string is copied with its terminator
    // at the cursor. The cursor advances in the same order in which the sizes were summed, so the
    // copies fill exactly copy_bytes.
    auto keep = [&](const char* text, int32_t length) {
        if (OVI_XmlInDocument(reader, text)) return const_cast<char*>(text);
        char* kept = copy;
        memcpy(kept, text, static_cast<size_t>(length) + 1);
        copy += length + 1;
        return kept;
    };
    node->id = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        items[i].name = keep(block->attribute_names[i], block->attribute_name_lengths[i]);
        items[i].value = keep(block->attribute_values[i], block->attribute_value_lengths[i]);
        // The last "id" attribute gives the node's id.
        const char* name = items[i].name;
        // A later "id" overwrites an earlier one.
        if (name[0] == 'i' && name[1] == 'd' && name[2] == '\0') node->id = items[i].value;
    }
    node->parameters.items = items;
    node->parameters.heap_flags = nullptr;
    node->parameters.count = count;
    node->parameters.capacity = capacity;
    node->parameters.on_heap = false;
    // The node is listed only once it is complete, and the slot for it was reserved at the start.
    array->nodes[array->node_count++] = node;
    return node;
}

// Adds the text content as the parameter "DATA" in the node's spare slot.
bool AddText(Parse& parse, ovDataNode* node, const ovXmlBlock* text) {
    // The name is copied into the arena on first use and shared by every text parameter of this
    // parse.
    if (!parse.data_name) parse.data_name = OVI_ArenaCopy(&parse.database->arena, "DATA", 4);
    // This slot exists only because CreateNode reserved it for an element that is not
    // self-closing. ParseArray calls this only in that case, and once per node.
    ovDataParameter& parameter = node->parameters.items[node->parameters.count];
    parameter.name = parse.data_name;
    // The text lies in the reader's token buffer, which the next read overwrites, so it is always
    // copied.
    parameter.value = OVI_ArenaCopy(&parse.database->arena, text->attribute_values[0],
                                    static_cast<size_t>(text->attribute_value_lengths[0]));
    if (!parameter.name || !parameter.value) return false;
    ++node->parameters.count;
    return true;
}

// The content of one array up to its closing tag.
bool ParseArray(Parse& parse, ovDataArray* array) {
    // pending carries a block that was already read after a self-closing node, so the next pass
    // handles it without reading again.
    const ovXmlBlock* block = nullptr;
    bool pending = false;
    for (;;) {
        if (!pending) block = OVI_XmlReadBlock(parse.reader);
        pending = false;
        if (!block) {
            Report(parse, "DataManager: File '%s' ends unexpectedly. Not loaded.", parse.document);
            return false;
        }
        // Text, or any element other than array or node, ends the load.
        if (!IsElement(block, "array") && !IsElement(block, "node")) {
            Report(parse,
                          "DataManager: in '%s' is expecting to find two types of elements inside root: 'array' and "
                          "'node'. '%s' is not one of them.",
                          parse.document, BlockName(block));
            return false;
        }
        if (IsElement(block, "array")) {
            // A closing "array" tag ends this array; an opening one would start a nested array.
            if (block->closing) return true;
            // Arrays do not nest; reading on would mix two arrays' nodes.
            Report(parse, "DataManager: array nested inside array. '%s' is invalid.", parse.document);
            return false;
        }

        // Saved before reading on: every read reuses the reader's single block, which `block`
        // points to.
        bool self_closing = block->closing;
        ovDataNode* node = CreateNode(parse, array, block);
        if (!node) return false;
        ++parse.nodes;
        // The id is used only in messages; a node without an id shows as empty.
        const char* id = node->id ? node->id : "";
        // After a self-closing node this is the next item of the array; otherwise it must be text
        // or "</node>".
        const ovXmlBlock* next = OVI_XmlReadBlock(parse.reader);
        if (!next) {
            Report(parse, "DataManager: error parsing file '%s' after node #%d with id '%s'.",
                          parse.document, parse.nodes, id);
            return false;
        }
        if (self_closing) {
            block = next;
            pending = true;
            continue;
        }
        // A text block is stored as "DATA", and the block after it is read and taken to be the
        // node's closing tag.
        if (!next->name) {
            if (!AddText(parse, node, next)) return false;
            OVI_XmlReadBlock(parse.reader);  // the node's closing tag
            continue;
        }
        // Without text, only an immediate "</node>" is accepted.
        if (!(next->end_tag && IsElement(next, "node"))) {
            Report(parse,
                          "DataManager: error parsing file '%s' after node #%d with id '%s'. Basic root/array/node "
                          "structure violated.",
                          parse.document, parse.nodes, id);
            return false;
        }
    }
}

// Requires an opening "root" tag first, then any number of arrays, each read through its closing
// tag by ParseArray, and "</root>" as the very last block.
bool ParseRoot(Parse& parse) {
    const ovXmlBlock* block = OVI_XmlReadBlock(parse.reader);
    if (!IsElement(block, "root") || block->closing) {
        Report(parse,
                      "DataManager: XML database needs to be contained within 'root' block (not expecting '%s'). '%s' "
                      "is invalid.",
                      BlockName(block), parse.document);
        return false;
    }
    for (;;) {
        block = OVI_XmlReadBlock(parse.reader);
        if (!block) {
            Report(parse, "DataManager: XML database needs to end with root block closing. '%s' is invalid.",
                          parse.document);
            return false;
        }
        if (IsElement(block, "root") && block->closing) {
            // A further block after "</root>" fails the whole load, even if the arrays were
            // complete.
            if (OVI_XmlReadBlock(parse.reader)) {
                Report(parse, "DataManager: No blocks can exist after </root>. '%s' is invalid.",
                              parse.document);
                return false;
            }
            ov->Log("%d Arrays loaded with total %d nodes.", parse.database->array_count, parse.nodes);
            return true;
        }
        if (IsElement(block, "array")) {
            // A stray closing "array" tag at root level is passed over.
            if (block->closing) continue;
            ovDataArray* array = CreateArray(parse.database, block);
            if (!array || !ParseArray(parse, array)) return false;
            continue;
        }
        Report(parse, "DataManager: root/array/node structure violated. '%s' is not 'array'. '%s' is invalid.",
                      BlockName(block), parse.document);
        return false;
    }
}

}  // namespace

bool OVI_ParseXmlDatabase(ovDatabase* database, ovXmlReader* reader) {
    // An unnamed reader gives an empty name in messages. The node count starts at zero and "DATA"
    // is copied only when first needed.
    Parse parse{database, reader, reader->document_name ? reader->document_name : "", 0, nullptr};
    if (ParseRoot(parse)) {
        // Loaded names and values point into the document: the database keeps it.
        free(database->document);
        database->document = OVI_XmlTakeDocument(reader);
        return true;
    }
    // Whatever was appended before the failure is cleared, so no partial content remains.
    OVI_ClearDatabase(database);
    return false;
}
