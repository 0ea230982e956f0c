# The virtual file system: static paths and native folders, search paths, openers and handles,
# packages.
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/fs/files.cpp
  ${PROJECT_SOURCE_DIR}/fs/find_files.cpp
  ${PROJECT_SOURCE_DIR}/fs/http_opener.cpp
  ${PROJECT_SOURCE_DIR}/fs/loose_files.cpp
  ${PROJECT_SOURCE_DIR}/fs/pak.cpp
  ${PROJECT_SOURCE_DIR}/fs/pak_format.cpp
  ${PROJECT_SOURCE_DIR}/fs/paths.cpp
  ${PROJECT_SOURCE_DIR}/fs/search_paths.cpp
)
if(ORVEK_WIN32)
  target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/fs/native_win32.cpp)
  target_link_libraries(orvek_engine PUBLIC shell32)
else()
  target_sources(orvek_engine PRIVATE ${PROJECT_SOURCE_DIR}/fs/native_posix.cpp)
endif()
