# Data files: the XML reader with the scrambled container, the data manager (XML, CSV, saving) and
# the text-field helper.

# The scramble key of the scrambled container, 13 bytes as 26 hex digits. Files written with one key
# load only with the same key, so the default is fixed for good; a product may choose its own.
set(ORVEK_SCRAMBLE_KEY "e51ca9fe93a61e5473617a9132" CACHE STRING
  "Scramble key of the data files' scrambled container: 13 bytes as 26 hex digits")
string(LENGTH "${ORVEK_SCRAMBLE_KEY}" orvek_scramble_key_length)
if(NOT orvek_scramble_key_length EQUAL 26 OR NOT ORVEK_SCRAMBLE_KEY MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "ORVEK_SCRAMBLE_KEY must be 26 hex digits (13 bytes), not '${ORVEK_SCRAMBLE_KEY}'")
endif()
set_source_files_properties(${PROJECT_SOURCE_DIR}/data/scramble.cpp PROPERTIES
  COMPILE_DEFINITIONS "ORVEK_SCRAMBLE_KEY_HEX=\"${ORVEK_SCRAMBLE_KEY}\"")

target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/data/data_arena.cpp
  ${PROJECT_SOURCE_DIR}/data/data_csv.cpp
  ${PROJECT_SOURCE_DIR}/data/data_model.cpp
  ${PROJECT_SOURCE_DIR}/data/data_save.cpp
  ${PROJECT_SOURCE_DIR}/data/data_xml_load.cpp
  ${PROJECT_SOURCE_DIR}/data/scramble.cpp
  ${PROJECT_SOURCE_DIR}/data/text_fields.cpp
  ${PROJECT_SOURCE_DIR}/data/xml_reader.cpp
)
