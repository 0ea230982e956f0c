# The OVSL shader translator (lexer, grammar, semantic analysis, GLSL and HLSL code generation).
# The parser is generated from shader/translator/ovsl_grammar.y by bison at build time.
find_package(BISON 3.0 REQUIRED)
set(ovsl_generated ${PROJECT_BINARY_DIR}/shader/translator)
file(MAKE_DIRECTORY ${ovsl_generated})
bison_target(ovsl_grammar ${PROJECT_SOURCE_DIR}/shader/translator/ovsl_grammar.y
  ${ovsl_generated}/ovsl_grammar.cpp
  DEFINES_FILE ${ovsl_generated}/ovsl_grammar.h
  COMPILE_FLAGS "-Wall -Werror")

target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/shader/translator/ovsl_builtins.cpp
  ${PROJECT_SOURCE_DIR}/shader/translator/ovsl_glsl.cpp
  ${PROJECT_SOURCE_DIR}/shader/translator/ovsl_hlsl.cpp
  ${PROJECT_SOURCE_DIR}/shader/translator/ovsl_lexer.cpp
  ${PROJECT_SOURCE_DIR}/shader/translator/ovsl_parser_context.cpp
  ${PROJECT_SOURCE_DIR}/shader/translator/ovsl_translate.cpp
  ${BISON_ovsl_grammar_OUTPUTS})

# The shader registry: definition files, the 128 shader slots, code files or translation, the
# engine-filled transform constants and the shader sub-table of the engine API.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/shader/registry/default_shader.cpp
  ${PROJECT_SOURCE_DIR}/shader/registry/shader_api.cpp
  ${PROJECT_SOURCE_DIR}/shader/registry/shader_code.cpp
  ${PROJECT_SOURCE_DIR}/shader/registry/shader_constants.cpp
  ${PROJECT_SOURCE_DIR}/shader/registry/shader_definition.cpp
  ${PROJECT_SOURCE_DIR}/shader/registry/shader_registry.cpp)
