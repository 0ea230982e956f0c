# Renderer back ends in subfolders (the engine's own list only looks one folder deep).
include(${PROJECT_SOURCE_DIR}/render/d3d9/sources.cmake)
