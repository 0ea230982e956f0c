# Draw batching, immediate drawing, the program-facing buffers, the stacks and render states.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/render/batcher.cpp
  ${PROJECT_SOURCE_DIR}/render/bitmap_packer.cpp
  ${PROJECT_SOURCE_DIR}/render/draw_api.cpp
  ${PROJECT_SOURCE_DIR}/render/draw_frame.cpp
  ${PROJECT_SOURCE_DIR}/render/recording_renderer.cpp
  ${PROJECT_SOURCE_DIR}/render/screenshot.cpp
  ${PROJECT_SOURCE_DIR}/render/stacks.cpp
  ${PROJECT_SOURCE_DIR}/render/vertex_buffers.cpp
  ${PROJECT_SOURCE_DIR}/render/view.cpp
)

# Renderer back ends in subfolders (the engine's own list only looks one folder deep).
include(${PROJECT_SOURCE_DIR}/render/d3d9/sources.cmake)
include(${PROJECT_SOURCE_DIR}/render/gl/sources.cmake)
