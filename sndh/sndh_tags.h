// The tag header of an unpacked SNDH program, parsed into the song record.
#pragma once

#include "sndh/read_sndh.h"

SndhReadResult readSndhTags(SndhSong& song);
