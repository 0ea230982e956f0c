// The data manager's records, registry and queries.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "data/data_internal.h"
#include "data/data_manager.h"

namespace {

// The registry, in registration order.
ovDatabase** databases;
int32_t database_count;
int32_t database_capacity;

// A null text is copied as an empty one, so values stored through this path are never null; the
// result is null only when malloc fails.
char* HeapCopy(const char* text) {
    if (!text) text = "";
    size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

// Only the name is folded to lowercase, so the extension must be given in lowercase: 'Data.XML'
// matches '.xml', and a name shorter than four characters never matches.
bool HasExtension(const char* name, const char* extension) {
    size_t length = strlen(name);
    if (length < 4) return false;
    const char* tail = name + length - 4;
    for (int i = 0; i < 4; ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}

ovDatabase* FindRegistered(const char* file_name) {
    for (int32_t i = 0; i < database_count; ++i) {
        if (strcmp(databases[i]->file_name, file_name) == 0) return databases[i];
    }
    return nullptr;
}

// The registry slot is grown before the record is allocated, and calloc zeroes the record, giving
// an empty arena, no arrays and load_failed false.
ovDatabase* Register(const char* file_name) {
    if (!OVI_GrowPointerArray(&databases, &database_capacity, database_count + 1)) return nullptr;
    ovDatabase* database = static_cast<ovDatabase*>(calloc(1, sizeof(ovDatabase)));
    if (!database) return nullptr;
    database->file_name = HeapCopy(file_name);
    databases[database_count++] = database;
    return database;
}

void FreeDatabase(ovDatabase* database) {
    OVI_ClearDatabase(database);
    free(database->file_name);
    free(database);
}

// A missing file only shows a popup and leaves load_failed false; the reader is destroyed before
// returning in every case.
bool LoadXmlFile(ovDatabase* database, const char* file_name) {
    ovXmlReader* reader = OVI_CreateXmlReader();
    if (!reader) return false;
    bool loaded = false;
    if (!OVI_XmlLoadFromFile(reader, file_name)) {
        ov->ShowPopup(OV_LOG_WARNING, "XML Array File '%s' not found!", file_name);
    } else {
        loaded = OVI_ParseXmlDatabase(database, reader);
    }
    // A file that opened but did not load (damaged, another encoding) is told apart from a missing one.
    database->load_failed = !loaded && reader->document;
    // Emptied on success; on failure it keeps the reader's message, cut by snprintf to 511
    // characters.
    snprintf(database->load_error, sizeof database->load_error, "%s", loaded ? "" : reader->error);
    OVI_DestroyXmlReader(reader);
    return loaded;
}

}  // namespace

// ---- Shared helpers ----------------------------------------------------------------------------

bool OVI_GrowRaw(void** items, int32_t* capacity, int32_t needed, size_t item_size) {
    if (needed <= *capacity) return true;
    // Starts at 8 and doubles, but jumps to needed when doubling falls short: capacity 0 needing 1
    // gives 8, 8 needing 9 gives 16, 8 needing 40 gives 40.
    int32_t grown = *capacity < 8 ? 8 : *capacity * 2;
    if (grown < needed) grown = needed;
    void* moved = realloc(*items, static_cast<size_t>(grown) * item_size);
    if (!moved) return false;
    *items = moved;
    *capacity = grown;
    return true;
}

// Texts are freed only where heap_flags marks them; without a flag array every text belongs to the
// arena or document and is left alone. The list ends zeroed, so a second call frees nothing.
void OVI_FreeParameterList(ovDataParameterList* list) {
    for (int32_t i = 0; list->heap_flags && i < list->count; ++i) {
        if (list->heap_flags[i] & OV_DATA_NAME_ON_HEAP) free(list->items[i].name);
        if (list->heap_flags[i] & OV_DATA_VALUE_ON_HEAP) free(list->items[i].value);
    }
    free(list->heap_flags);
    if (list->on_heap) free(list->items);
    memset(list, 0, sizeof *list);
}

// Returns a pointer into items, which stops referring to the list once it grows; a null name
// matches nothing.
ovDataParameter* OVI_FindParameter(const ovDataParameterList* list, const char* name) {
    if (!name) return nullptr;
    for (int32_t i = 0; i < list->count; ++i) {
        if (strcmp(list->items[i].name, name) == 0) return &list->items[i];
    }
    return nullptr;
}

namespace {
// Gives the list its flag array (all arena texts so far) when it has none.
bool EnsureHeapFlags(ovDataParameterList* list) {
    if (list->heap_flags) return true;
    // Zeroed flags mark every existing text as not owned; at least one byte is allocated so a list
    // of capacity 0 still gets a flag array.
    list->heap_flags = static_cast<uint8_t*>(calloc(static_cast<size_t>(list->capacity > 0 ? list->capacity : 1), 1));
    return list->heap_flags != nullptr;
}
}  // namespace

ovDataParameter* OVI_SetListParameter(ovDataParameterList* list, const char* name, const char* value) {
    // The flag array exists before any path below indexes it. Replacing keeps the pair's name and
    // position and frees the old value only if it was a heap copy; appending copies both texts.
    if (!name || !EnsureHeapFlags(list)) return nullptr;
    ovDataParameter* parameter = OVI_FindParameter(list, name);
    char* copy = HeapCopy(value);
    if (!copy) return nullptr;
    if (parameter) {
        uint8_t& flags = list->heap_flags[parameter - list->items];
        if (flags & OV_DATA_VALUE_ON_HEAP) free(parameter->value);
        parameter->value = copy;
        flags |= OV_DATA_VALUE_ON_HEAP;
        return parameter;
    }
    char* name_copy = HeapCopy(name);
    if (!name_copy) {
        free(copy);
        return nullptr;
    }
    if (list->count == list->capacity) {
        // Arena storage cannot grow in place; the list moves to the heap.
        int32_t grown = list->capacity < 4 ? 4 : list->capacity * 2;
        ovDataParameter* items = static_cast<ovDataParameter*>(malloc(static_cast<size_t>(grown) * sizeof(ovDataParameter)));
        uint8_t* flags = static_cast<uint8_t*>(realloc(list->heap_flags, static_cast<size_t>(grown)));
        // The reallocated flags are stored before the failure check because realloc may have moved
        // them, leaving the old pointer dangling; the larger block does no harm if items failed.
        if (flags) list->heap_flags = flags;
        if (!items || !flags) {
            free(items);
            free(copy);
            free(name_copy);
            return nullptr;
        }
        if (list->count) memcpy(items, list->items, static_cast<size_t>(list->count) * sizeof(ovDataParameter));
        // Only the pairs are copied, so texts and their flags stay valid; arena storage is not
        // freed here but released with the arena.
        if (list->on_heap) free(list->items);
        list->items = items;
        list->capacity = grown;
        list->on_heap = true;
    }
    list->heap_flags[list->count] = OV_DATA_NAME_ON_HEAP | OV_DATA_VALUE_ON_HEAP;
    parameter = &list->items[list->count++];
    parameter->name = name_copy;
    parameter->value = copy;
    return parameter;
}

void OVI_ClearDatabase(ovDatabase* database) {
    // Only heap pieces are freed per array; array and node records and arena-backed item lists go
    // with the arena at the end, after these loops that read them.
    for (int32_t a = 0; a < database->array_count; ++a) {
        ovDataArray* array = database->arrays[a];
        for (int32_t n = 0; n < array->node_count; ++n) OVI_FreeParameterList(&array->nodes[n]->parameters);
        OVI_FreeParameterList(&array->parameters);
        if (array->id_on_heap) free(array->id);
        free(array->nodes);
    }
    free(database->arrays);
    database->arrays = nullptr;
    database->array_count = 0;
    database->array_capacity = 0;
    OVI_ArenaFree(&database->arena);
    // Freed after the lists, whose loaded names and values may point into it; the registry entry,
    // file_name and load_failed are kept.
    free(database->document);
    database->document = nullptr;
}

ovDataArray* OVI_AppendArray(ovDatabase* database) {
    // The pointer slot is grown before the record is allocated, so a failure leaves array_count
    // unchanged; arena memory is not zeroed, hence the memset.
    if (!OVI_GrowPointerArray(&database->arrays, &database->array_capacity, database->array_count + 1)) return nullptr;
    ovDataArray* array = static_cast<ovDataArray*>(OVI_ArenaAllocate(&database->arena, sizeof(ovDataArray)));
    if (!array) return nullptr;
    memset(array, 0, sizeof *array);
    database->arrays[database->array_count++] = array;
    return array;
}

ovDataNode* OVI_AppendNode(ovDatabase* database, ovDataArray* array, int32_t parameter_capacity) {
    if (!OVI_GrowPointerArray(&array->nodes, &array->node_capacity, array->node_count + 1)) return nullptr;
    ovDataNode* node = static_cast<ovDataNode*>(OVI_ArenaAllocate(&database->arena, sizeof(ovDataNode)));
    if (!node) return nullptr;
    memset(node, 0, sizeof *node);
    // Storage for the expected pairs comes from the arena with count 0, so a loader fills it in
    // place; capacity 0 leaves items null until the first set parameter moves the list to the
    // heap.
    if (parameter_capacity > 0) {
        node->parameters.items = static_cast<ovDataParameter*>(
            OVI_ArenaAllocate(&database->arena, static_cast<size_t>(parameter_capacity) * sizeof(ovDataParameter)));
        if (!node->parameters.items) return nullptr;
        node->parameters.capacity = parameter_capacity;
    }
    array->nodes[array->node_count++] = node;
    return node;
}

// ---- Registry ----------------------------------------------------------------------------------

ovDatabase* OVI_GetDatabase(const char* file_name) {
    if (!file_name) return nullptr;
    ovDatabase* database = FindRegistered(file_name);
    if (database) return database;
    database = Register(file_name);
    if (!database) return nullptr;
    // Registered before loading, so a failed or unknown load still returns the database and later
    // calls do not retry; only the last four characters choose the loader, so 'a.DAT' is read as
    // XML.
    if (HasExtension(file_name, ".xml") || HasExtension(file_name, ".dat")) {
        LoadXmlFile(database, file_name);
    } else if (HasExtension(file_name, ".csv")) {
        OVI_DatabaseLoadCsv(database, file_name);
    } else {
        ov->ShowPopup(OV_LOG_WARNING, "Unknown database file type '%s'.\nSupported formats are: .csv .xml", file_name);
    }
    return database;
}

ovDatabase* OVI_CreateDatabase(const char* file_name) {
    if (!file_name) return nullptr;
    ovDatabase* database = FindRegistered(file_name);
    return database ? database : Register(file_name);
}

void OVI_ReleaseDatabase(const char* file_name) {
    if (!file_name) return;
    for (int32_t i = 0; i < database_count; ++i) {
        if (strcmp(databases[i]->file_name, file_name) != 0) continue;
        FreeDatabase(databases[i]);
        // Shifts later entries down one slot to keep registration order; the capacity stays.
        // Pointers obtained earlier for this database must not be used afterwards.
        memmove(databases + i, databases + i + 1, static_cast<size_t>(database_count - i - 1) * sizeof(ovDatabase*));
        --database_count;
        return;
    }
}

void OVI_ReleaseAllDatabases() {
    for (int32_t i = 0; i < database_count; ++i) FreeDatabase(databases[i]);
    free(databases);
    databases = nullptr;
    database_count = 0;
    database_capacity = 0;
}

// ---- Database ----------------------------------------------------------------------------------

bool OVI_DatabaseLoadFromMemory(ovDatabase* database, const char* text, int32_t length) {
    if (!database) return false;
    // Clearing first means any failure, even in creating the reader, leaves the database empty;
    // load_failed and load_error are not touched here.
    OVI_ClearDatabase(database);
    ovXmlReader* reader = OVI_CreateXmlReader();
    if (!reader) return false;
    bool loaded = OVI_XmlLoadFromMemory(reader, text, length) && OVI_ParseXmlDatabase(database, reader);
    OVI_DestroyXmlReader(reader);
    return loaded;
}

ovDataArray* OVI_FindArray(const ovDatabase* database, const char* id) {
    if (!database) return nullptr;
    for (int32_t i = 0; i < database->array_count; ++i) {
        ovDataArray* array = database->arrays[i];
        // A non-null id matches only arrays with an equal id; a null id matches only arrays
        // without one, such as a CSV array.
        if (id ? array->id && strcmp(array->id, id) == 0 : !array->id) return array;
    }
    return nullptr;
}

ovDataArray* OVI_AddArray(ovDatabase* database, const char* id) {
    if (!database) return nullptr;
    // Always appends, even when an array with that id exists, so OVI_FindArray keeps returning the
    // earlier one; id_on_heap lets OVI_ClearDatabase free the copy.
    ovDataArray* array = OVI_AppendArray(database);
    if (array && id) {
        array->id = HeapCopy(id);
        array->id_on_heap = true;
    }
    return array;
}

const char* OVI_GetUserValue(const ovDatabase* database, const char* key) {
    // Each step accepts null, so a missing database, 'user' array or node simply gives null.
    ovDataNode* node = OVI_FindNode(OVI_FindArray(database, "user"), key);
    return node ? OVI_GetParameter(node, "value") : nullptr;
}

// ---- Array -------------------------------------------------------------------------------------

ovDataNode* OVI_FindNode(const ovDataArray* array, const char* id) {
    if (!array || !id) return nullptr;
    for (int32_t i = 0; i < array->node_count; ++i) {
        const char* node_id = array->nodes[i]->id;
        if (node_id && strcmp(node_id, id) == 0) return array->nodes[i];
    }
    return nullptr;
}

ovDataNode* OVI_GetNode(const ovDataArray* array, int32_t index) {
    if (!array || index < 0 || index >= array->node_count) return nullptr;
    return array->nodes[index];
}

const char* OVI_GetNodeParameter(const ovDataArray* array, const char* node_id, const char* name) {
    ovDataNode* node = OVI_FindNode(array, node_id);
    return node ? OVI_GetParameter(node, name) : nullptr;
}

ovDataNode* OVI_AddNode(ovDatabase* database, ovDataArray* array) {
    if (!database || !array) return nullptr;
    return OVI_AppendNode(database, array, 0);
}

const char* OVI_GetArrayParameter(const ovDataArray* array, const char* name) {
    if (!array) return nullptr;
    const ovDataParameter* parameter = OVI_FindParameter(&array->parameters, name);
    return parameter ? parameter->value : nullptr;
}

void OVI_SetArrayParameter(ovDataArray* array, const char* name, const char* value) {
    if (array) OVI_SetListParameter(&array->parameters, name, value);
}

// ---- Node --------------------------------------------------------------------------------------

const char* OVI_GetParameter(const ovDataNode* node, const char* name) {
    if (!node) return nullptr;
    const ovDataParameter* parameter = OVI_FindParameter(&node->parameters, name);
    return parameter ? parameter->value : nullptr;
}

void OVI_SetParameter(ovDataNode* node, const char* name, const char* value) {
    if (!node) return;
    ovDataParameter* parameter = OVI_SetListParameter(&node->parameters, name, value);
    // Setting 'id' again may free the previous heap value, so node->id is repointed at the new
    // copy here to keep it valid; other names leave the id alone.
    if (parameter && strcmp(name, "id") == 0) node->id = parameter->value;
}
