# The product: 32-bit x86 Windows, built with the mingw-w64 i686 cross compiler.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ORVEK_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
