# No engine sources here. The host build adds bench/ as a whole (Google Benchmark programs); the
# Windows builds only build the bare Direct3D 9 program that bench/wine_frame_bench.sh compares the
# engine's sprite frames with.
if(ORVEK_WIN32)
  add_subdirectory(${PROJECT_SOURCE_DIR}/bench/raw_d3d9 ${CMAKE_BINARY_DIR}/bench/raw_d3d9)
endif()
