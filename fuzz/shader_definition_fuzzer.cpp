// Hostile shader definition files: read and validated through the data manager, then the vertex
// layout, constant tables and texture names built from whatever passed validation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/data_manager.h"
#include "data_fuzz_support.h"
#include "shader/registry/shader_definition.h"
#include "shader/registry/shader_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    data_fuzz::SetUp();
    if (size > (1u << 20)) return 0;
    data_fuzz::FileContent().assign(reinterpret_cast<const char*>(data), size);
    ovDatabase* database = OVI_GetDatabase("res://fuzz.xml");
    ovShaderDefinition definition;
    if (OVI_ReadShaderDefinition(database, &definition)) {
        // No renderer: building stops at creation and unloads what it built.
        static char name[] = "res://fuzz.xml";
        ovShader shader{};
        shader.name = name;
        OVI_BuildShader(&shader, &definition, false);
    }
    OVI_ShaderTargetList(data_fuzz::FileContent().c_str());
    OVI_ReleaseDatabase("res://fuzz.xml");
    return 0;
}
