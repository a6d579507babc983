# Cross-compiles the player as a 32-bit Windows program with Debian's
# mingw-w64 (i686), against the real Windows API; Wine, when present, runs
# the cross-built tests.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(QUIBREL_MINGW_PREFIX i686-w64-mingw32)

# The posix thread model gives the full C++ threading library; its runtime is
# linked statically into the programs (cmake/WindowsBuild.cmake).
find_program(CMAKE_C_COMPILER NAMES ${QUIBREL_MINGW_PREFIX}-gcc-posix ${QUIBREL_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${QUIBREL_MINGW_PREFIX}-g++-posix ${QUIBREL_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QUIBREL_MINGW_PREFIX}-windres REQUIRED)

# Single-precision arithmetic rounds as single precision only on SSE: the
# x87 unit keeps floats in extended precision, and the emulator's tone and
# DigiDrum steps would come out different.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# Look for headers and libraries of the target only, never the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${QUIBREL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the test programs through Wine.
find_program(QUIBREL_WINE NAMES wine)
if(QUIBREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUIBREL_WINE})
endif()
