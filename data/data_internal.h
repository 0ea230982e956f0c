// Pieces shared by the data manager's source files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/data_manager.h"
#include "data/xml_reader.h"

// Grows a heap array to hold at least `needed` items (realloc; doubling).
bool OVI_GrowRaw(void** items, int32_t* capacity, int32_t needed, size_t item_size);
template <typename T>
bool OVI_GrowPointerArray(T*** items, int32_t* capacity, int32_t needed) {
    void* raw = *items;
    bool grown = OVI_GrowRaw(&raw, capacity, needed, sizeof(T*));
    *items = static_cast<T**>(raw);
    return grown;
}

void OVI_FreeParameterList(ovDataParameterList* list);
ovDataParameter* OVI_FindParameter(const ovDataParameterList* list, const char* name);
// Sets (heap copy) or appends a pair; returns it, or null when out of memory.
ovDataParameter* OVI_SetListParameter(ovDataParameterList* list, const char* name, const char* value);

// Frees every array, node and text of the database; it stays usable (empty).
void OVI_ClearDatabase(ovDatabase* database);
ovDataArray* OVI_AppendArray(ovDatabase* database);
// A new node with room for that many parameters in the arena.
ovDataNode* OVI_AppendNode(ovDatabase* database, ovDataArray* array, int32_t parameter_capacity);

// Reads a loaded document as root/array/node into the database; on failure it is left empty.
bool OVI_ParseXmlDatabase(ovDatabase* database, ovXmlReader* reader);
