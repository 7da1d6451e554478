# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix):
#
#     cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The POSIX-threads variant of the compilers, since the Win32-threads one lacks std::thread and
# std::mutex. Everything is linked statically (libgcc, libstdc++, winpthread), so that the
# programs need no DLL beyond those that Windows ships.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LISTES_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${LISTES_MINGW_TRIPLET}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${LISTES_MINGW_TRIPLET}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${LISTES_MINGW_TRIPLET}-windres REQUIRED)
find_program(CMAKE_AR NAMES ${LISTES_MINGW_TRIPLET}-gcc-ar-posix ${LISTES_MINGW_TRIPLET}-ar)
find_program(CMAKE_RANLIB NAMES ${LISTES_MINGW_TRIPLET}-gcc-ranlib-posix
    ${LISTES_MINGW_TRIPLET}-ranlib)
find_program(CMAKE_OBJDUMP NAMES ${LISTES_MINGW_TRIPLET}-objdump)
find_program(CMAKE_STRIP NAMES ${LISTES_MINGW_TRIPLET}-strip)

# Headers and libraries of the target only; programs (code generators, Python) of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${LISTES_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
