// Reads the SNDH songs assembled from tests/data/sndh/src.
#include "tests/atari_st/sndh_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "sndh/read_sndh.h"

// Loads the whole file into memory before parsing it. A file that won't open yields no bytes, and
// a parse error only records a test failure, so the caller still receives a song.
SndhSong readSndhFixture(const std::string& name) {
    std::ifstream file(std::string(QUIBREL_TEST_DATA) + "/sndh/" + name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    SndhSong song;
    const SndhReadResult result = readSndh(bytes.data(), bytes.size(), song);
    EXPECT_EQ(result.error, SndhError::Ok) << name << ": " << result.detail;
    return song;
}
