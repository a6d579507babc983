# Script half of quibrel_embed_binary: writes INPUT's bytes as SYMBOL.
file(READ ${INPUT} hex HEX)
file(SIZE ${INPUT} size)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n#include <cstdint>\nextern const uint8_t ${SYMBOL}[${size}];\nconst uint8_t ${SYMBOL}[${size}] = {\n${bytes}\n};\n")
