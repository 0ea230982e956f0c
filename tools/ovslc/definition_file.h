// Reading a shader definition file for the command-line translator, through the engine's own data
// manager and the shader registry's validation, so that the tool accepts exactly the definitions
// the engine loads.
#pragma once

#include <string>

#include "shader/registry/shader_definition.h"

struct ovslcDefinitionFile {
    ovShaderDefinition read;    // its texts point into a database that stays registered
    ovslDefinition definition;  // the translator's part of `read`
    std::string error;          // the engine's report when the file is refused, else empty
};

// Reads the XML text of the definition file `name` and checks it as the engine does when it loads
// the shader.
bool OVI_ReadDefinitionText(const std::string& xml, ovslcDefinitionFile* file, const char* name = "definition");
