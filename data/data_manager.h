// The data manager: the engine's store of tabular data. A database holds arrays, an array holds
// nodes, a node holds named text parameters. Databases come from XML files in root/array/node form
// (also scrambled), from CSV files or from text in memory, and stay registered by file name for the
// whole run. Lookups are linear scans with exact, case-sensitive comparison. Not thread-safe: one
// thread at a time.
#pragma once

#include <cstdint>

#include "data/data_arena.h"

// A name/value pair. Texts loaded from a file live in the database's document or arena; texts set
// later are heap copies.
struct ovDataParameter {
    char* name;
    char* value;
};

// Which texts of a list item are heap copies (freed when replaced or released).
enum : uint8_t { OV_DATA_NAME_ON_HEAP = 1, OV_DATA_VALUE_ON_HEAP = 2 };

// A list of parameters; the storage is arena memory until it first has to grow. Lists read from a
// file have no heap texts and no flag array; the flags appear with the first text set in code.
struct ovDataParameterList {
    ovDataParameter* items;
    uint8_t* heap_flags;  // per item, OV_DATA_..._ON_HEAP; null while every text is in the arena
    int32_t count;
    int32_t capacity;
    bool on_heap;
};

struct ovDataNode {
    const char* id;  // the value of the node's "id" parameter (or null); not owned
    ovDataParameterList parameters;
};

struct ovDataArray {
    char* id;  // null for CSV arrays and arrays made without id
    bool id_on_heap;
    ovDataParameterList parameters;  // attributes of the array element other than "id"
    ovDataNode** nodes;              // heap array of node pointers, in file order
    int32_t node_count;
    int32_t node_capacity;
};

struct ovDatabase {
    char* file_name;  // heap copy
    ovDataArray** arrays;
    int32_t array_count;
    int32_t array_capacity;
    ovDataArena arena;
    char* document;  // the XML text it was loaded from (heap); most loaded names and values lie in it
    bool load_failed;       // the file was there but could not be read or parsed
    char load_error[512];   // the reader's first message about it
};

// ---- Registry --------------------------------------------------------------------------------
// The registered database of that name, loaded on first request by its extension (".xml", ".dat",
// ".csv", any case). A failed load leaves it registered and empty.
ovDatabase* OVI_GetDatabase(const char* file_name);
// The registered database of that name, or a new empty one registered under it; reads nothing.
ovDatabase* OVI_CreateDatabase(const char* file_name);
// Removes the first database of that name from the registry and frees it.
void OVI_ReleaseDatabase(const char* file_name);
// Frees every registered database (shutdown, tests).
void OVI_ReleaseAllDatabases();

// ---- Database --------------------------------------------------------------------------------
// Parses an XML document held in memory into the database, replacing its arrays. On failure the
// database is left empty.
bool OVI_DatabaseLoadFromMemory(ovDatabase* database, const char* text, int32_t length);
// Loads a CSV file into the database as one array (id null) of nodes (id null).
bool OVI_DatabaseLoadCsv(ovDatabase* database, const char* file_name);
// The first array with that id; a null id finds the first array whose id is null.
ovDataArray* OVI_FindArray(const ovDatabase* database, const char* id);
ovDataArray* OVI_AddArray(ovDatabase* database, const char* id);
// The "value" parameter of the node with id `key` in the array "user", or null.
const char* OVI_GetUserValue(const ovDatabase* database, const char* key);
// Writes the database as XML (optionally in the scrambled container) so that loading it gives
// every array, node and value back unchanged. Writes a temporary file beside the target and
// replaces the target only when everything was written; false (with a popup) on any failure, the
// old file then stays as it was.
bool OVI_SaveDatabase(const ovDatabase* database, const char* file_name, bool scramble);

// ---- Array -----------------------------------------------------------------------------------
ovDataNode* OVI_FindNode(const ovDataArray* array, const char* id);
ovDataNode* OVI_GetNode(const ovDataArray* array, int32_t index);
const char* OVI_GetNodeParameter(const ovDataArray* array, const char* node_id, const char* name);
ovDataNode* OVI_AddNode(ovDatabase* database, ovDataArray* array);
const char* OVI_GetArrayParameter(const ovDataArray* array, const char* name);
void OVI_SetArrayParameter(ovDataArray* array, const char* name, const char* value);

// ---- Node ------------------------------------------------------------------------------------
const char* OVI_GetParameter(const ovDataNode* node, const char* name);
// Replaces the value of the first pair with that name or appends the pair. For "id" the node's id
// follows; an absent value is stored as an empty text.
void OVI_SetParameter(ovDataNode* node, const char* name, const char* value);

// ---- File replacement --------------------------------------------------------------------------
// How a saved file's temporary copy replaces the target. The default converts both static paths to
// native paths (string command "ConvertStaticPathToNativeOSPath") and renames atomically; where no
// native path exists it copies the finished temporary file over the target through the file API.
// Tests replace it to simulate a save interrupted after the temporary file.
typedef bool (*ovReplaceFileFunction)(const char* temporary_name, const char* target_name);
void OVI_SetReplaceFileFunction(ovReplaceFileFunction function);  // null restores the default
bool OVI_DefaultReplaceFile(const char* temporary_name, const char* target_name);
