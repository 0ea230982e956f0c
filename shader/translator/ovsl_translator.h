// The OVSL translator: turns the OVSL source of one shader stage into the text of one target
// language (ESSL20, GLSL21, HLSL9, HLSL11, PSSL). Portable; no engine state is touched.
#pragma once

#include <string>

#include "shader/translator/ovsl_definition.h"

struct ovslResult {
    std::string text;      // the generated target text (empty when the translation failed)
    std::string messages;  // "Error (line:column): ...\n", "Warning (...): ...\n", "Error: ...\n"
    int errors = 0;
    int warnings = 0;
    bool Succeeded() const { return errors == 0; }
};

class ParserContext;

// A translator for one target, reusable for many translations on one thread.
ParserContext* OVI_CreateShaderTranslator(int target);
void OVI_DestroyShaderTranslator(ParserContext* translator);

// Index of the source the given stage uses for the target: the last source whose target list names
// the target, otherwise the first source for all targets; -1 when there is none.
int OVI_ChooseShaderSource(const ovslDefinition& definition, int target, int stage);

// Translates the chosen source of one stage. A definition without a source for the stage and
// target gives the error "No %s shader was found for target %s.".
bool OVI_TranslateShaderStage(ParserContext* translator, const ovslDefinition& definition,
                              int stage, ovslResult* result);

// One-shot form: creates a translator for the target, translates, destroys it.
bool OVI_TranslateShader(const ovslDefinition& definition, int target, int stage,
                         ovslResult* result);
