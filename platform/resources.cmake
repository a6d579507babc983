# quibrel_compile_resources(TARGET <target> RC <script>): compiles a resource
# script into C++ tables at build time and links them into <target>. For a
# static library the tables travel to every program that links it, so that
# their registration (a static initialiser) is never dropped by the linker.
function(quibrel_compile_resources)
  cmake_parse_arguments(ARG "" "TARGET;RC" "" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_RC)
    message(FATAL_ERROR "quibrel_compile_resources needs TARGET and RC")
  endif()
  get_filename_component(script ${ARG_RC} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(stem ${script} NAME_WE)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_${stem}_resources.cpp)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND quibrel_rc -I ${PROJECT_SOURCE_DIR} -o ${generated} -d ${generated}.d ${script}
    DEPENDS quibrel_rc ${script}
    DEPFILE ${generated}.d
    COMMENT "Compiling resource script ${ARG_RC}"
    VERBATIM)
  set(objects ${ARG_TARGET}_${stem}_resources)
  add_library(${objects} OBJECT ${generated})
  target_link_libraries(${objects} PUBLIC platform)
  get_target_property(type ${ARG_TARGET} TYPE)
  if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${ARG_TARGET} INTERFACE ${objects} $<TARGET_OBJECTS:${objects}>)
  else()
    target_link_libraries(${ARG_TARGET} PRIVATE ${objects})
  endif()
endfunction()
