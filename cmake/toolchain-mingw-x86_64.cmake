# The same Windows code for 64-bit x86, run under 64-bit Wine by the tests on machines whose kernel
# cannot execute 32-bit programs (and so cannot run 32-bit Wine).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ORVEK_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
