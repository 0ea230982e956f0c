# The PNG decoding peers: libspng (Debian libspng-dev) and stb_image (Debian libstb-dev, header only,
# compiled into the benchmark); libpng comes with the engine. The committed real images sit in images/.
find_library(SPNG_LIBRARY spng REQUIRED)
find_path(STB_IMAGE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
target_link_libraries(image_decode_bench PRIVATE ${SPNG_LIBRARY})
target_include_directories(image_decode_bench PRIVATE ${STB_IMAGE_DIR})
target_compile_definitions(image_decode_bench PRIVATE ORVEK_BENCH_IMAGES="${CMAKE_CURRENT_SOURCE_DIR}/images")
