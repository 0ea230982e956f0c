#include "definition_file.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/core.h"
#include "data/data_manager.h"
#include "shader/registry/shader_registry.h"
#include "threads/threads.h"

namespace {

// The engine reports a bad file as a popup; the tool keeps the first one as its error text.
std::string& FirstReport() {
    static std::string report;
    return report;
}

int OV_CALL Quiet(const char*, ...) { return 0; }
int OV_CALL QuietLevel(int32_t, const char*, ...) { return 0; }
int OV_CALL KeepReport(int32_t, const char* format, ...) {
    if (!FirstReport().empty() || !format) return 0;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    FirstReport() = text;
    return 0;
}

// The part of the engine the data manager needs: core state and locks, with a quiet log.
void StartEngineState() {
    static bool started = false;
    if (started) return;
    started = true;
    OVI_CreateThreadRegistryLock();
    OVI_ResetCoreState();
    OVI_CreateNamedLocks();
    ov->Log = Quiet;
    ov->LogLevel = QuietLevel;
    ov->ShowPopup = KeepReport;
}

}  // namespace

bool OVI_ReadDefinitionText(const std::string& xml, ovslcDefinitionFile* file, const char* name) {
    StartEngineState();
    file->error.clear();
    FirstReport().clear();
    // Every text gets a database of its own: the definition points into it for the rest of the run.
    static int serial = 0;
    const std::string database_name = "ovslc:" + std::to_string(++serial) + ":" + name;
    ovDatabase* database = OVI_CreateDatabase(database_name.c_str());
    if (!database || !OVI_DatabaseLoadFromMemory(database, xml.data(), static_cast<int32_t>(xml.size()))) {
        file->error = FirstReport().empty() ? std::string("Failed to read Shader XML '") + name + "'." : FirstReport();
        return false;
    }
    file->read = ovShaderDefinition();
    if (!OVI_ReadShaderDefinition(database, &file->read)) {
        file->error = std::string("Failed to read Shader XML '") + name + "': " + file->read.error + ".";
        return false;
    }
    if (const char* error = OVI_ShaderLayoutError(file->read)) {
        file->error = std::string("Failed to load shader '") + name + "': " + error;
        return false;
    }
    file->definition = file->read.layout;
    return true;
}
