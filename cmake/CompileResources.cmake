# quibrel_compile_resources(TARGET <target> RC <script> [INCLUDES <dir>...]):
# compiles a resource script into C++ tables at build time with our resource
# compiler (tools/rc_compiler) and links them into <target>. The script's own
# folder and the INCLUDES are searched for its #include files. For a static
# library the tables travel to every program that links it, so that their
# registration (a static initialiser) is never dropped by the linker.
function(quibrel_compile_resources)
  cmake_parse_arguments(ARG "" "TARGET;RC" "INCLUDES" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_RC)
    message(FATAL_ERROR "quibrel_compile_resources needs TARGET and RC")
  endif()
  get_filename_component(script ${ARG_RC} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(stem ${script} NAME_WE)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_${stem}_resources.cpp)
  set(include_flags)
  foreach(dir ${ARG_INCLUDES})
    list(APPEND include_flags -I ${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${generated}
    COMMAND quibrel_rc ${include_flags} -o ${generated} -d ${generated}.d ${script}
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
