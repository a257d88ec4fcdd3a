# Builds for 64-bit Windows with Debian's MinGW-w64 compiler (the POSIX
# threads flavour, which std::thread needs):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DZKZK_WINDOWS_LIBRARIES=PREFIX
# PREFIX holds the libraries built for Windows by
# scripts/build-windows-libraries.sh; libraries, headers and packages are
# looked for there and in the compiler's own folder only, never among
# Linux's. Everything is linked statically, the C and C++ runtimes too, so
# that the .exe runs alone. Tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Read again for every check CMake compiles, which must see it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZKZK_WINDOWS_LIBRARIES)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(ZKZK_WINDOWS_LIBRARIES)
  list(APPEND CMAKE_FIND_ROOT_PATH ${ZKZK_WINDOWS_LIBRARIES})
  list(APPEND CMAKE_PREFIX_PATH ${ZKZK_WINDOWS_LIBRARIES})
  set(OPENSSL_ROOT_DIR ${ZKZK_WINDOWS_LIBRARIES})
endif()
set(OPENSSL_USE_STATIC_LIBS ON)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(ZKZK_WINE NAMES wine wine64)
if(ZKZK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZKZK_WINE})
endif()
