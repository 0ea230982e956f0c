# Shared part of the mingw-w64 toolchain files; ORVEK_MINGW_TRIPLE names the cross compiler.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model gives the C++ library std::mutex and std::thread, which GoogleTest needs;
# the engine itself uses Win32 critical sections and threads directly.
set(CMAKE_C_COMPILER   ${ORVEK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVEK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${ORVEK_MINGW_TRIPLE}-windres)

# The cross compiler's own tree, and the prefix holding the third-party libraries built for this
# target (ORVEK_DEPS_PREFIX, set by scripts/build.sh and scripts/build-windows-deps.sh).
set(CMAKE_FIND_ROOT_PATH /usr/${ORVEK_MINGW_TRIPLE} ${ORVEK_DEPS_PREFIX})
# pkg-config must describe the target's libraries, never the build machine's.
if(ORVEK_DEPS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${ORVEK_DEPS_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
