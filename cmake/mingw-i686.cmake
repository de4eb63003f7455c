# Cross toolchain for the 32-bit Windows build: Debian's i686-w64-mingw32 GCC.
#
# We use the "-win32" thread-model variant of the compilers: C++20 works the
# same in both, and this one never pulls in libwinpthread, so with libgcc and
# libstdc++ linked statically Tobrel.EXE imports only system DLLs
# (KERNEL32, USER32, GDI32, msvcrt).
#
#   cmake -G Ninja -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(TOBREL_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TOBREL_MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${TOBREL_MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${TOBREL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TOBREL_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TOBREL_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${TOBREL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No runtime DLLs of the compiler: the executable must start on a bare system.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")


