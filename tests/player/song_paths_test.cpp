// Finding songs: folders give their songs in name order (subfolders in
// their place with --recursive, links to folders not followed, hidden
// entries and files that are not songs left out); named files are taken as
// they are; "-" reads a list; the play order shuffles per pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "player/playlist.h"
#include "player/song_paths.h"
#include "tests/player/fifo_guard.h"

namespace {

namespace fs = std::filesystem;

class SongPaths : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("quibrel-paths-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "b-sub" / "deeper");
        const fs::path song = QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym";
        const fs::path member = QUIBREL_TEST_DATA "/formats/ym5-plain-unpacked.ym";
        fs::copy_file(song, root / "c.ym");
        fs::copy_file(member, root / "a.bin");  // an unpacked member, any name
        fs::copy_file(song, root / ".hidden.ym");
        fs::copy_file(song, root / "b-sub" / "x.lha");
        fs::copy_file(song, root / "b-sub" / "deeper" / "y.ym");
        std::ofstream(root / "notes.txt") << "not a song\n";
        std::ofstream(root / "tiny") << "YM";  // too short to tell
        fs::create_directory_symlink(root, root / "b-sub" / "loop");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string at(const std::string& name) const { return (root / name).string(); }

    fs::path root;
};

TEST_F(SongPaths, FolderGivesItsSongsInNameOrder) {
    EXPECT_EQ(songsInFolder(root.string(), {}), (std::vector{at("a.bin"), at("c.ym")}));
}

TEST_F(SongPaths, RecursiveSearchPutsSubfoldersInTheirPlace) {
    SongPathOptions options;
    options.recursive = true;
    EXPECT_EQ(songsInFolder(root.string(), options),
              (std::vector{at("a.bin"), at("b-sub/deeper/y.ym"), at("b-sub/x.lha"), at("c.ym")}));
}

TEST_F(SongPaths, ArgumentsAndListsKeepTheirOrder) {
    std::istringstream list(at("c.ym") + "\r\n\n" + at("b-sub") + "\n" + at("missing.ym") + "\n");
    const std::vector<std::string> paths =
        collectSongPaths({at("notes.txt"), "-", at("b-sub/deeper")}, {}, &list);
    EXPECT_EQ(paths, (std::vector{at("notes.txt"), at("c.ym"), at("b-sub/x.lha"), at("missing.ym"),
                                  at("b-sub/deeper/y.ym")}));
}

TEST(Playlist, ShuffleGivesEachPassAnOrderOfAllEntries) {
    PlaylistOptions options;
    options.shuffle = true;
    options.loop = true;
    options.seed = 42;
    const Playlist playlist({"a", "b", "c", "d", "e", "f", "g", "h"}, options);
    std::vector<std::vector<int>> passes(3);
    for (int64_t place = 0; place < 24; ++place) passes[place / 8].push_back(playlist.entryAt(place));
    for (const std::vector<int>& pass : passes) EXPECT_EQ(std::set<int>(pass.begin(), pass.end()).size(), 8u);
    EXPECT_NE(passes[0], passes[1]);
    EXPECT_EQ(playlist.entryAt(3), passes[0][3]) << "a place names one entry however the run moves";
    EXPECT_EQ(playlist.positionInPass(19), 4);
    EXPECT_TRUE(playlist.contains(1000));
}

TEST(Playlist, OnceEndsAfterTheLastEntry) {
    const Playlist playlist({"a", "b"}, {});
    EXPECT_EQ(playlist.entryAt(1), 1);
    EXPECT_FALSE(playlist.contains(2));
    EXPECT_FALSE(playlist.contains(-1));
    EXPECT_FALSE(Playlist({}, {}).contains(0));
}

}  // namespace

namespace {

// A FIFO among the songs is passed over without opening it for reading: the
// search used to wait on it until something wrote to it.
TEST(SongPathsFifo, FolderSearchPassesOverAFifoWithoutWaiting) {
    const fs::path folder = fs::temp_directory_path() / ("quibrel-paths-fifo-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(QUIBREL_SOURCE_DIR "/songs/demo-ym3.ym", folder / "b.ym");
    std::vector<std::string> found;
    {
        FifoGuard fifo((folder / "a.ym").string(), std::chrono::seconds(20));
        ASSERT_TRUE(fifo.made());
        SongPathOptions options;
        found = collectSongPaths({folder.string()}, options);
        EXPECT_FALSE(looksLikeSong((folder / "a.ym").string()));
        EXPECT_FALSE(fifo.hadToFree());
    }
    EXPECT_EQ(found, std::vector<std::string>{(folder / "b.ym").string()});
    fs::remove_all(folder);
}

}  // namespace
