// CSV files: ";" separates cells (no quoting), a line feed ends a line, carriage returns are ignored.
// The first line names the columns; every further line is one node. The whole file is one array.
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "data/data_internal.h"

namespace {

constexpr int32_t kMaxColumnName = 511;
constexpr int32_t kMaxCell = 4095;

struct Cells {
    const char* data;
    int32_t size;
    int32_t position;
};

// The next cell (cut to `limit` characters). `at_end` tells whether the file ended before a
// separator or line feed closed the cell.
int32_t NextCell(Cells& cells, char* out, int32_t limit, bool* at_end) {
    int32_t length = 0;
    *at_end = true;
    while (cells.position < cells.size) {
        char c = cells.data[cells.position++];
        if (c == ';' || c == '\n') {
            *at_end = false;
            break;
        }
        if (length < limit) out[length++] = c;
    }
    out[length] = '\0';
    return length;
}

}  // namespace

bool OVI_DatabaseLoadCsv(ovDatabase* database, const char* file_name) {
    if (!database || !file_name) return false;
    ovFileHandle* file = ov->OpenFile(file_name, "rb");
    if (!file) {
        ov->ShowPopup(OV_LOG_WARNING, "CSV Array File '%s' not found!", file_name);
        return false;
    }
    int32_t size = file->size > 0 ? file->size : 0;
    char* data = static_cast<char*>(malloc(static_cast<size_t>(size) + 1));
    int32_t kept = 0;
    if (data) {
        int32_t got = 0;
        while (got < size) {
            int32_t read = ov->ReadFile(data + got, size - got, file);
            if (read <= 0) break;
            got += read;
        }
        for (int32_t i = 0; i < got; ++i) {
            if (data[i] != '\r') data[kept++] = data[i];
        }
    }
    ov->CloseFile(file);
    if (!data) return false;

    const char* line_end = static_cast<const char*>(memchr(data, '\n', static_cast<size_t>(kept)));
    int32_t header_length = line_end ? static_cast<int32_t>(line_end - data) : kept;
    int32_t columns = 1;
    for (int32_t i = 0; i < header_length; ++i) {
        if (data[i] == ';') ++columns;
    }

    Cells cells{data, kept, 0};
    char* cell = static_cast<char*>(malloc(kMaxCell + 1));
    char** names = static_cast<char**>(calloc(static_cast<size_t>(columns), sizeof(char*)));
    ovDataArray* array = OVI_AppendArray(database);
    bool ok = cell && names && array;
    for (int32_t c = 0; ok && c < columns; ++c) {
        bool at_end = false;
        int32_t length = NextCell(cells, cell, kMaxColumnName, &at_end);
        names[c] = OVI_ArenaCopy(&database->arena, cell, static_cast<size_t>(length));
        ok = names[c] != nullptr;
    }
    // A file of nothing but a header line without its line feed has no records.
    if (!line_end) cells.position = cells.size;

    while (ok && cells.position < cells.size) {
        ovDataNode* node = OVI_AppendNode(database, array, columns);
        if (!node) {
            ok = false;
            break;
        }
        for (int32_t c = 0; c < columns; ++c) {
            bool at_end = false;
            int32_t length = NextCell(cells, cell, kMaxCell, &at_end);
            // A file that ends before this cell started has no value for it; a last cell that has
            // characters keeps them, however short.
            if (at_end && length == 0) continue;
            ovDataParameter& parameter = node->parameters.items[node->parameters.count];
            parameter.name = names[c];
            parameter.value = OVI_ArenaCopy(&database->arena, cell, static_cast<size_t>(length));
            if (!parameter.value) {
                ok = false;
                break;
            }
            ++node->parameters.count;
        }
    }
    free(cell);
    free(names);
    free(data);
    if (!ok) {
        OVI_ClearDatabase(database);
        return false;
    }
    ov->Log("%d CSV Arrays loaded with total %d nodes.", 1, array->node_count);
    return true;
}
