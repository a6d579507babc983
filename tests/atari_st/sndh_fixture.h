// The project's own SNDH songs (tests/data/sndh), read for the machine's tests.
#pragma once

#include <string>

#include "sndh/sndh_song.h"

// Reads tests/data/sndh/<name>; fails the calling test when it does not read.
SndhSong readSndhFixture(const std::string& name);
