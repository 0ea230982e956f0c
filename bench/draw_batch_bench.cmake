# The sprite frames both draw batch programs run, and the fixed-frame driver for instruction counts.
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/draw_batch_paths.cpp)
add_executable(draw_batch_frames ${CMAKE_CURRENT_SOURCE_DIR}/draw_batch_frames.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/draw_batch_paths.cpp)
target_link_libraries(draw_batch_frames PRIVATE orvek_engine)
