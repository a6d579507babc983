# The native Windows build: the emulator, loader, audio and app sources
# against the real Windows API, without our platform layer. Included by the
# top-level CMakeLists.txt when the target is Windows (see the mingw-w64
# toolchain file beside this one).

# The menu and the dialog templates come from app/quibrel.rc through windres.
enable_language(RC)

# Programs run under Wine or on Windows without any runtime DLL beside them:
# libgcc, libstdc++ and winpthread are linked in.
add_link_options(-static)

# quibrel-cli parses its command line with CLI11, a header-only library. Only
# its own folder goes on the include path, through a link in the build tree:
# the build machine's other headers must not shadow the target's.
find_path(QUIBREL_CLI11_PARENT CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(QUIBREL_CLI11_PARENT AND NOT TARGET CLI11::CLI11)
  set(cli11_include ${CMAKE_BINARY_DIR}/cli11-include)
  file(MAKE_DIRECTORY ${cli11_include})
  file(CREATE_LINK ${QUIBREL_CLI11_PARENT}/CLI ${cli11_include}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${cli11_include})
endif()

# GoogleTest built from Debian's source package with the same compiler, for
# the core unit tests that ctest runs through Wine.
if(QUIBREL_TESTS)
  set(QUIBREL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${QUIBREL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# ctest starts the test programs under Wine through a wrapper that tries a
# start again when Wine's emulated 32-bit side fails before the program runs.
if(QUIBREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/windows/wine-run.sh)
endif()
