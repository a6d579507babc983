// The window title of a playing song: the base name of its path behind
// "Playing:", cut to the 16 characters the small window shows.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/titles.h"

// The name is what lies between the last separator and the last dot after it;
// a leading drive ("X:") is never part of it.
void songBaseName(const char* path, char* name) {
    const char* start = path;
    if (start[0] != '\0' && start[1] == ':') {
        start += 2;
    }
    for (const char* p = start; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') {
            start = p + 1;
        }
    }
    const char* end = std::strrchr(start, '.');
    if (end == nullptr) {
        end = start + std::strlen(start);
    }
    std::size_t length = static_cast<std::size_t>(end - start);
    if (length > kSongNameSize - 1) {
        length = kSongNameSize - 1;
    }
    std::memcpy(name, start, length);
    name[length] = '\0';
}

void playingTitle(const char* name, char* title) {
    std::snprintf(title, kTitleTextSize, kTitlePlayingFormat, name);
    if (std::strlen(title) > kTitleLength) {
        title[kTitleLength] = '\0';
    }
}
