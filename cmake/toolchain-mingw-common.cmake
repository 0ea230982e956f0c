# Shared part of the mingw-w64 toolchain files; ORVEK_MINGW_TRIPLE names the cross compiler.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model gives the C++ library std::mutex and std::thread, which GoogleTest needs;
# the engine itself uses Win32 critical sections and threads directly.
set(CMAKE_C_COMPILER   ${ORVEK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVEK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${ORVEK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVEK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
