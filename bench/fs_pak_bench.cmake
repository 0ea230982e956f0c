# The package benchmark compares with zip archives read through PhysicsFS (benchmark-only peer).
find_path(PHYSFS_INCLUDE_DIR physfs.h REQUIRED)
find_library(PHYSFS_LIBRARY physfs REQUIRED)
target_include_directories(fs_pak_bench PRIVATE ${PHYSFS_INCLUDE_DIR})
target_link_libraries(fs_pak_bench PRIVATE ${PHYSFS_LIBRARY})
