# Wave-out: the buffer queue and the clocked test device go into the platform
# library; the SDL device is a library of its own, so that only programs and
# tests that make real sound link SDL.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/wave_out.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_wave_out.cpp)

find_package(SDL2 QUIET CONFIG)
if(NOT TARGET SDL2::SDL2)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  add_library(SDL2::SDL2 ALIAS PkgConfig::SDL2)
endif()

add_library(platform_sdl_audio STATIC ${CMAKE_CURRENT_LIST_DIR}/sdl_wave_out.cpp)
target_link_libraries(platform_sdl_audio PUBLIC platform PRIVATE SDL2::SDL2)
