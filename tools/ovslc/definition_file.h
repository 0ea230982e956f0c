// Reading a shader definition file (the data manager's root/array/node XML form) into the
// translator's definition record, for the command-line translator. The engine's shader registry
// reads definitions through its data manager instead.
#pragma once

#include <string>
#include <vector>

#include "shader/translator/ovsl_definition.h"

struct ovslcDefinitionFile {
    std::vector<std::string> texts;  // owns every text the definition points to
    ovslDefinition definition;
    std::string error;               // empty when the file was read and is valid
};

// Parses the XML text of a definition file and checks it the way the shader registry does.
bool OVI_ReadDefinitionText(const std::string& xml, ovslcDefinitionFile* file);
