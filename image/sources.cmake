# Image decoding and encoding (PNG through libpng, JPEG through libjpeg, TGA by hand) and resizing.
# Windows builds find static libpng, zlib and libjpeg-turbo in CMAKE_PREFIX_PATH (the dependency
# cache built by scripts/setup.sh).
if(ORVEK_WIN32)
  # The cross toolchain searches only below its find roots: make the dependency cache one of them.
  list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
  # Static zlib too: the executable needs no DLL beside it.
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
# stb_image (Debian libstb-dev) is header only: the host's copy of the header serves every build.
find_path(STB_IMAGE_INCLUDE_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# Its inflate loop runs slower when GCC folds it into the one function that calls it.
set_source_files_properties(${PROJECT_SOURCE_DIR}/image/png_plain_decoder.cpp PROPERTIES INCLUDE_DIRECTORIES
                            ${STB_IMAGE_INCLUDE_DIR} COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-fno-inline-functions-called-once;-fno-ipa-cp-clone>")
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/image/image_loader.cpp
  ${PROJECT_SOURCE_DIR}/image/image_resize.cpp
  ${PROJECT_SOURCE_DIR}/image/jpeg_codec.cpp
  ${PROJECT_SOURCE_DIR}/image/png_codec.cpp
  ${PROJECT_SOURCE_DIR}/image/png_plain_decoder.cpp
  ${PROJECT_SOURCE_DIR}/image/tga_codec.cpp
)
target_link_libraries(orvek_engine PUBLIC PNG::PNG JPEG::JPEG)
