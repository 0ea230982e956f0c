# Bitmap registry, GPU upload and resource queues; bitmap sources (files, URLs), sequences, ".bms"
# files and atlases.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/resources/atlas_packer.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_http.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_layout.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_lookups.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_pool.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_registry.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_sequence.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_source.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_subsystem.cpp
  ${PROJECT_SOURCE_DIR}/resources/bms_file.cpp
  ${PROJECT_SOURCE_DIR}/resources/upload_queue.cpp
)
