# Image decoding and encoding (PNG through libdeflate and libpng, JPEG through libjpeg, TGA by hand) and resizing.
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
# libdeflate (Debian libdeflate-dev; the Windows builds' copy comes from the dependency cache) inflates
# the image data of plain PNG files in one piece.
find_path(LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
find_library(LIBDEFLATE_LIBRARY NAMES deflate libdeflate REQUIRED)
target_sources(orvek_engine PRIVATE
  ${PROJECT_SOURCE_DIR}/image/image_loader.cpp
  ${PROJECT_SOURCE_DIR}/image/image_resize.cpp
  ${PROJECT_SOURCE_DIR}/image/jpeg_codec.cpp
  ${PROJECT_SOURCE_DIR}/image/png_codec.cpp
  ${PROJECT_SOURCE_DIR}/image/png_plain_decoder.cpp
  ${PROJECT_SOURCE_DIR}/image/tga_codec.cpp
)
target_include_directories(orvek_engine PRIVATE ${LIBDEFLATE_INCLUDE_DIR})
target_link_libraries(orvek_engine PUBLIC PNG::PNG JPEG::JPEG ${LIBDEFLATE_LIBRARY})
