# The product: 32-bit x86 Windows, built with the mingw-w64 i686 cross compiler.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ORVEK_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)

# Every processor that runs a supported Windows has SSE2, so the product uses it for floating point
# and for the vector paths (sprite batching, font and PNG pixel work) instead of the x87 and scalar
# code. Windows only promises a 4-byte aligned stack on entry (window procedures, sound callbacks,
# a game's own threads), so functions that keep vectors on the stack realign it themselves.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mincoming-stack-boundary=2")
