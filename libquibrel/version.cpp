// The library's version, as the program that loaded it may ask.
#include "quibrel/quibrel.h"

#define QUIBREL_TEXT(x) #x
#define QUIBREL_VERSION_TEXT(a, b, c) QUIBREL_TEXT(a) "." QUIBREL_TEXT(b) "." QUIBREL_TEXT(c)

extern "C" const char* quibrel_version(void) {
    return QUIBREL_VERSION_TEXT(QUIBREL_VERSION_MAJOR, QUIBREL_VERSION_MINOR, QUIBREL_VERSION_PATCH);
}

extern "C" int quibrel_version_number(void) {
    return QUIBREL_VERSION_MAJOR * 10000 + QUIBREL_VERSION_MINOR * 100 + QUIBREL_VERSION_PATCH;
}
