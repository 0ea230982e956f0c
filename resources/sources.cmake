# Bitmap registry, GPU upload and resource queues.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/resources/bitmap_layout.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_lookups.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_packer.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_pool.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_registry.cpp
  ${PROJECT_SOURCE_DIR}/resources/bitmap_subsystem.cpp
  ${PROJECT_SOURCE_DIR}/resources/upload_queue.cpp
  ${PROJECT_SOURCE_DIR}/render/recording_renderer.cpp
)
