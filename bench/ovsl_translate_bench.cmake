# The OVSL benchmark reads the sample shader definitions with ovslc's definition reader.
target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tools/ovslc/definition_file.cpp)
target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tools/ovslc)
target_compile_definitions(${name} PRIVATE ORVEK_OVSL_SAMPLES="${PROJECT_SOURCE_DIR}/tests/e2e/ovsl")
