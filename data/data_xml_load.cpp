// Reading an XML document in root/array/node form into a database.
#include <cstring>

#include "core/core.h"
#include "data/data_internal.h"

namespace {

const char* BlockName(const ovXmlBlock* block) {
    if (!block) return "";
    return block->name ? block->name : "(text)";
}

bool IsElement(const ovXmlBlock* block, const char* name) {
    return block && block->name && strcmp(block->name, name) == 0;
}

// Copies the block's attributes into the list (arena storage of the exact size, one spare for the
// text content).
bool CopyAttributes(ovDatabase* database, const ovXmlBlock* block, ovDataParameterList* list, bool skip_id) {
    for (int32_t i = 0; i < block->attribute_count; ++i) {
        const char* name = block->attribute_names[i];
        const char* value = block->attribute_values[i];
        if (skip_id && strcmp(name, "id") == 0) continue;
        if (skip_id) {
            // Array parameters: a repeated name replaces the earlier value.
            ovDataParameter* existing = OVI_FindParameter(list, name);
            if (existing) {
                existing->value = OVI_ArenaCopy(&database->arena, value, strlen(value));
                if (!existing->value) return false;
                continue;
            }
        }
        if (list->count == list->capacity) return false;
        ovDataParameter& parameter = list->items[list->count];
        parameter.name = OVI_ArenaCopy(&database->arena, name, strlen(name));
        parameter.value = OVI_ArenaCopy(&database->arena, value, strlen(value));
        if (!parameter.name || !parameter.value) return false;
        ++list->count;
    }
    return true;
}

ovDataArray* CreateArray(ovDatabase* database, const ovXmlBlock* block) {
    ovDataArray* array = OVI_AppendArray(database);
    if (!array) return nullptr;
    for (int32_t i = 0; i < block->attribute_count; ++i) {
        if (strcmp(block->attribute_names[i], "id") != 0) continue;
        const char* id = block->attribute_values[i];
        array->id = OVI_ArenaCopy(&database->arena, id, strlen(id));
    }
    if (block->attribute_count > 0) {
        array->parameters.items = static_cast<ovDataParameter*>(OVI_ArenaAllocate(
            &database->arena, static_cast<size_t>(block->attribute_count) * sizeof(ovDataParameter)));
        if (!array->parameters.items) return nullptr;
        array->parameters.capacity = block->attribute_count;
    }
    return CopyAttributes(database, block, &array->parameters, true) ? array : nullptr;
}

ovDataNode* CreateNode(ovDatabase* database, ovDataArray* array, const ovXmlBlock* block) {
    ovDataNode* node = OVI_AppendNode(database, array, block->attribute_count + 1);
    if (!node || !CopyAttributes(database, block, &node->parameters, false)) return nullptr;
    for (int32_t i = 0; i < node->parameters.count; ++i) {
        if (strcmp(node->parameters.items[i].name, "id") == 0) node->id = node->parameters.items[i].value;
    }
    return node;
}

struct Parse {
    ovDatabase* database;
    ovXmlReader* reader;
    const char* document;
    int32_t nodes;
};

// The content of one array up to its closing tag.
bool ParseArray(Parse& parse, ovDataArray* array) {
    const ovXmlBlock* block = nullptr;
    bool pending = false;
    for (;;) {
        if (!pending) block = OVI_XmlReadBlock(parse.reader);
        pending = false;
        if (!block) {
            ov->ShowPopup(OV_LOG_WARNING, "DataManager: File '%s' ends unexpectedly. Not loaded.", parse.document);
            return false;
        }
        if (!IsElement(block, "array") && !IsElement(block, "node")) {
            ov->ShowPopup(OV_LOG_WARNING,
                          "DataManager: in '%s' is expecting to find two types of elements inside root: 'array' and "
                          "'node'. '%s' is not one of them.",
                          parse.document, BlockName(block));
            return false;
        }
        if (IsElement(block, "array")) {
            if (block->closing) return true;
            // Arrays do not nest; reading on would mix two arrays' nodes.
            ov->ShowPopup(OV_LOG_WARNING, "DataManager: array nested inside array. '%s' is invalid.", parse.document);
            return false;
        }

        bool self_closing = block->closing;
        ovDataNode* node = CreateNode(parse.database, array, block);
        if (!node) return false;
        ++parse.nodes;
        const char* id = node->id ? node->id : "";
        const ovXmlBlock* next = OVI_XmlReadBlock(parse.reader);
        if (!next) {
            ov->ShowPopup(OV_LOG_WARNING, "DataManager: error parsing file '%s' after node #%d with id '%s'.",
                          parse.document, parse.nodes, id);
            return false;
        }
        if (self_closing) {
            block = next;
            pending = true;
            continue;
        }
        if (!next->name) {
            // The spare slot of the node's list holds the text content.
            const char* text = next->attribute_values[0];
            ovDataParameter& parameter = node->parameters.items[node->parameters.count];
            parameter.name = OVI_ArenaCopy(&parse.database->arena, "DATA", 4);
            parameter.value = OVI_ArenaCopy(&parse.database->arena, text, strlen(text));
            if (!parameter.name || !parameter.value) return false;
            ++node->parameters.count;
            OVI_XmlReadBlock(parse.reader);  // the node's closing tag
            continue;
        }
        if (!(next->end_tag && IsElement(next, "node"))) {
            ov->ShowPopup(OV_LOG_WARNING,
                          "DataManager: error parsing file '%s' after node #%d with id '%s'. Basic root/array/node "
                          "structure violated.",
                          parse.document, parse.nodes, id);
            return false;
        }
    }
}

bool ParseRoot(Parse& parse) {
    const ovXmlBlock* block = OVI_XmlReadBlock(parse.reader);
    if (!IsElement(block, "root") || block->closing) {
        ov->ShowPopup(OV_LOG_WARNING,
                      "DataManager: XML database needs to be contained within 'root' block (not expecting '%s'). '%s' "
                      "is invalid.",
                      BlockName(block), parse.document);
        return false;
    }
    for (;;) {
        block = OVI_XmlReadBlock(parse.reader);
        if (!block) {
            ov->ShowPopup(OV_LOG_WARNING, "DataManager: XML database needs to end with root block closing. '%s' is invalid.",
                          parse.document);
            return false;
        }
        if (IsElement(block, "root") && block->closing) {
            if (OVI_XmlReadBlock(parse.reader)) {
                ov->ShowPopup(OV_LOG_WARNING, "DataManager: No blocks can exist after </root>. '%s' is invalid.",
                              parse.document);
                return false;
            }
            ov->Log("%d Arrays loaded with total %d nodes.", parse.database->array_count, parse.nodes);
            return true;
        }
        if (IsElement(block, "array")) {
            if (block->closing) continue;
            ovDataArray* array = CreateArray(parse.database, block);
            if (!array || !ParseArray(parse, array)) return false;
            continue;
        }
        ov->ShowPopup(OV_LOG_WARNING, "DataManager: root/array/node structure violated. '%s' is not 'array'. '%s' is invalid.",
                      BlockName(block), parse.document);
        return false;
    }
}

}  // namespace

bool OVI_ParseXmlDatabase(ovDatabase* database, ovXmlReader* reader) {
    Parse parse{database, reader, reader->document_name ? reader->document_name : "", 0};
    if (ParseRoot(parse)) return true;
    OVI_ClearDatabase(database);
    return false;
}
