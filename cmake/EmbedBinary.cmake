# Turns a binary file into a C++ source that defines a byte array, so that
# constant data (the DigiDrum bank) is part of the program.
#   quibrel_embed_binary(TARGET target INPUT file SYMBOL name)
function(quibrel_embed_binary)
  cmake_parse_arguments(ARG "" "TARGET;INPUT;SYMBOL" "" ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${ARG_SYMBOL}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${ARG_INPUT} -DOUTPUT=${output} -DSYMBOL=${ARG_SYMBOL}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedBinaryScript.cmake
    DEPENDS ${ARG_INPUT} ${PROJECT_SOURCE_DIR}/cmake/EmbedBinaryScript.cmake
    COMMENT "Embedding ${ARG_INPUT}")
  target_sources(${ARG_TARGET} PRIVATE ${output})
endfunction()
