// The base name of a song's path and the title made of it, on the paths a
// user can meet: drives, both separators, dots in names and folders, and
// names longer than the title or the name buffer. The buffers are heap
// blocks of exactly their size, so that the sanitizer sees any overrun.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/app.h"

namespace {

struct TitleCase {
    const char* path;
    const char* name;
    const char* title;
};

const TitleCase kTitleCases[] = {
    {"C:\\MUSIC\\CHIP.YM", "CHIP", "Playing:CHIP"},
    {"C:\\MUSIC\\SOMELONGNAME.YM", "SOMELONGNAME", "Playing:SOMELONG"},
    {"D:\\A.B.YM", "A.B", "Playing:A.B"},
    {"D:\\TUNES\\NOEXT", "NOEXT", "Playing:NOEXT"},
    {"D:/X/Y.YM", "Y", "Playing:Y"},
    {"C:NAME.YM", "NAME", "Playing:NAME"},
    {"/home/user/songs.v2/tune", "tune", "Playing:tune"},
    {"music\\mixed/last.part.ym", "last.part", "Playing:last.par"},
    {"D:\\TUNES\\", "", "Playing:"},
    {"", "", "Playing:"},
};

std::string baseNameOf(const std::string& path) {
    auto name = std::make_unique<char[]>(kSongNameSize);
    songBaseName(path.c_str(), name.get());
    return name.get();
}

std::string titleOf(const std::string& name) {
    auto title = std::make_unique<char[]>(kTitleTextSize);
    playingTitle(name.c_str(), title.get());
    return title.get();
}

TEST(SongTitle, BaseNameAndTitleOfEachPath) {
    for (const TitleCase& c : kTitleCases) {
        std::string name = baseNameOf(c.path);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(titleOf(name), c.title) << c.path;
    }
}

TEST(SongTitle, NamesAreBoundedTo255Characters) {
    const std::string longest(255, 'n');
    EXPECT_EQ(baseNameOf("C:\\" + longest + ".YM"), longest);
    EXPECT_EQ(baseNameOf("/tmp/" + std::string(300, 'n')), longest);
    EXPECT_EQ(baseNameOf(std::string(400, 'm') + ".ym"), std::string(255, 'm'));
    EXPECT_EQ(titleOf(longest), "Playing:nnnnnnnn");
}

}  // namespace
