// Fuzz target for reading SNDH files (Pack-Ice through our decoder, then the
// tag header): whatever the bytes, a song read has one to 99 subtunes, the
// default among them, its entry points inside the program at even offsets,
// texts within their bound and its header's end inside the file.
#include <string>

#include "sndh/read_sndh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SndhSong song;
    const SndhReadResult result = readSndh(data, size, song);
    if (result.error != SndhError::Ok) {
        if (result.detail.empty()) __builtin_trap();
        return 0;
    }
    if (song.subtunes.empty() || song.subtunes.size() > 99) __builtin_trap();
    if (song.defaultSubtune < 1 || song.defaultSubtune > static_cast<int>(song.subtunes.size()))
        __builtin_trap();
    for (uint32_t entry : {song.initAt, song.exitAt, song.playAt})
        if (entry >= song.program.size() || entry % 2 != 0) __builtin_trap();
    for (const std::string* text : {&song.title, &song.composer, &song.ripper, &song.converter, &song.year})
        if (text->size() > 1024) __builtin_trap();
    for (const SndhSubtune& subtune : song.subtunes)
        if (subtune.name.size() > 1024) __builtin_trap();
    if (song.headerEnd > song.program.size() || song.tick.hz == 0) __builtin_trap();
    return 0;
}
