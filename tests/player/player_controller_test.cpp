// The player's rules without a window: the controller over cores on a
// capture driven by hand. Play after the end of the list starts it again;
// a shuffled pass plays every song once (shuffle turned on mid-song, songs
// added mid-pass); the song heard taken out of the list plays on to its
// end, then the song that followed it; songs that cannot be played are
// reported and never interrupt the song heard.
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/player/player_harness.h"
#include "tools/ym_song_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSongFrames = 10;  // 0.2 s: a pass of many songs is quick to hear

// Short YM6 songs, one tone each, written once per test program.
const std::vector<std::string>& shortSongs() {
    static const std::vector<std::string> paths = [] {
        const fs::path folder =
            fs::temp_directory_path() / ("quibrel-controller-" + std::to_string(getpid()));
        fs::create_directories(folder);
        std::vector<std::string> made;
        for (int s = 0; s < 13; ++s) {
            Ym56Song song;
            song.title = "song " + std::to_string(s);
            Frame16 frame{};
            frame[0] = static_cast<uint8_t>(40 + 10 * s);
            frame[7] = 0x3E;
            frame[8] = 15;
            song.frames.assign(kSongFrames, frame);
            const std::vector<uint8_t> bytes = ym56MemberBytes(song);
            const fs::path path = folder / ("song-" + std::to_string(s) + ".ym");
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            made.push_back(path.string());
        }
        return made;
    }();
    return paths;
}

// Cores on a capture, pulled by hand.
struct CaptureHost final : CoreHost {
    std::unique_ptr<PlayerCore> core_;
    CaptureOutput output;

    ~CaptureHost() override { output.stop(); }
    void load(Playlist playlist, const PlayerSettings& settings, double gainDb,
              const std::function<void(PlayerCore&)>& prepare) override {
        output.stop();
        core_.reset();
        if (playlist.size() == 0) return;
        PlayerOptions options;
        options.settings = settings;
        options.gainDb = gainDb;
        core_ = std::make_unique<PlayerCore>(std::move(playlist), options);
        prepare(*core_);
        std::string error;
        output.start(core_->sampleRate(), *core_, error);
    }
    PlayerCore* core() override { return core_.get(); }
    const PlayerCore* core() const override { return core_.get(); }
};

struct Player {
    CaptureHost host;
    PlayerController controller{host, 7};
    uint64_t nextId = 1;
    std::vector<int> started;  // rows whose songs started, in order heard (-1: not in the list)
    std::vector<std::string> startedPaths;
    std::vector<PlayerEvent> events;

    std::vector<ListSong> rows(const std::vector<std::string>& paths) {
        std::vector<ListSong> songs = controller.songs();
        for (const std::string& path : paths) songs.push_back({nextId++, path});
        return songs;
    }
    void add(const std::vector<std::string>& paths, bool playNow) {
        const int first = static_cast<int>(controller.songs().size());
        controller.songsAdded(rows(paths), first, playNow);
    }
    void collect() {
        for (PlayerEvent& event : controller.takeEvents()) {
            if (event.kind == PlayerEventKind::SongStarted) {
                started.push_back(event.song.entry);
                startedPaths.push_back(event.song.path);
            }
            events.push_back(std::move(event));
        }
    }
    // Plays count samples, in device-sized pulls.
    void hear(int64_t count) {
        for (int64_t done = 0; done < count && host.core() != nullptr; done += 512) {
            drive(*host.core(), host.output, 512);
            collect();
        }
    }
    // Plays until the list ends (or a bound); returns whether it ended.
    bool hearToEnd() {
        for (int step = 0; step < 2000 && host.core() != nullptr; ++step) {
            hear(2048);
            if (controller.status() == PlayStatus::Stopped && host.core()->finished()) return true;
        }
        return false;
    }
    // Plays until n songs have started.
    void hearSongs(size_t n) {
        for (int step = 0; step < 2000 && started.size() < n; ++step) hear(512);
    }
};

std::vector<std::string> firstSongs(int n) {
    return {shortSongs().begin(), shortSongs().begin() + n};
}

bool everyRowOnce(std::vector<int> rows, int count) {
    std::sort(rows.begin(), rows.end());
    std::vector<int> all(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) all[static_cast<size_t>(r)] = r;
    return rows == all;
}

// After the last song the player is stopped; Play starts the list again
// from the row chosen, else from the top, and plays it through.
class PlayAfterTheEnd : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PlayAfterTheEnd, StartsTheListAgain) {
    const auto [selected, expectedFirst] = GetParam();
    Player player;
    player.add(firstSongs(3), true);
    ASSERT_TRUE(player.hearToEnd());
    EXPECT_EQ(player.started, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(player.controller.status(), PlayStatus::Stopped);
    player.started.clear();
    player.controller.playPause(selected);
    player.hear(1024);
    EXPECT_EQ(player.controller.status(), PlayStatus::Playing);
    ASSERT_TRUE(player.hearToEnd());
    ASSERT_FALSE(player.started.empty());
    EXPECT_EQ(player.started.front(), expectedFirst);
    EXPECT_EQ(player.started.back(), 2);
}

INSTANTIATE_TEST_SUITE_P(SelectedOrTop, PlayAfterTheEnd,
                         testing::Values(std::pair{-1, 0}, std::pair{1, 1}, std::pair{7, 0}));

// A shuffled pass plays every song of the list once: shuffle turned on
// while a song plays (the pass is that song and every other), and songs
// added in the middle of a shuffled pass (they join the songs to come).
struct ShuffleCase {
    const char* name;
    int songsBeforeShuffle;  // heard in list order before shuffle is turned on (0: shuffled from the start)
    int added;               // songs added after two shuffled songs started
};

class ShufflePass : public testing::TestWithParam<ShuffleCase> {};

TEST_P(ShufflePass, PlaysEverySongOnce) {
    const ShuffleCase shuffle = GetParam();
    Player player;
    const int listed = 11;
    if (shuffle.songsBeforeShuffle == 0) player.controller.setShuffle(true);
    player.add(firstSongs(listed), true);
    player.hearSongs(static_cast<size_t>(std::max(shuffle.songsBeforeShuffle, 1)));
    player.hear(2000);  // into the song
    size_t passStart = 0;
    if (shuffle.songsBeforeShuffle > 0) {
        passStart = player.started.size() - 1;  // the song heard opens the shuffled pass
        player.controller.setShuffle(true);
    }
    if (shuffle.added > 0) {
        player.hearSongs(passStart + 2);
        player.hear(2000);
        player.controller.setSongs(
            player.rows({shortSongs().begin() + listed, shortSongs().begin() + listed + shuffle.added}));
    }
    ASSERT_TRUE(player.hearToEnd());
    const std::vector<int> pass(player.started.begin() + static_cast<std::ptrdiff_t>(passStart),
                                player.started.end());
    EXPECT_TRUE(everyRowOnce(pass, listed + shuffle.added)) << testing::PrintToString(player.started);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, ShufflePass,
    testing::Values(ShuffleCase{"FromTheStart", 0, 0}, ShuffleCase{"TurnedOnAtTheFirstSong", 1, 0},
                    ShuffleCase{"TurnedOnAtTheFourthSong", 4, 0}, ShuffleCase{"SongsAddedMidPass", 0, 2},
                    ShuffleCase{"TurnedOnThenSongsAdded", 3, 2}),
    [](const testing::TestParamInfo<ShuffleCase>& info) { return std::string(info.param.name); });

// The song heard, taken out of the list, plays on to its end, then the
// song that followed it; the rows after move up.
class RemovedSongHeard : public testing::TestWithParam<bool> {};

TEST_P(RemovedSongHeard, PlaysOnThenTheSongThatFollowedIt) {
    const bool shuffled = GetParam();
    Player player;
    player.controller.setShuffle(shuffled);
    player.add(firstSongs(5), true);
    player.hearSongs(2);
    player.hear(1500);
    const int heardRow = player.started.back();
    const std::string heardPath = player.controller.songs()[static_cast<size_t>(heardRow)].path;
    const int64_t frame = player.controller.view().frame;
    std::vector<ListSong> rows = player.controller.songs();
    rows.erase(rows.begin() + heardRow);
    player.controller.setSongs(rows);
    player.hear(1024);
    const PlayerView during = player.controller.view();
    EXPECT_EQ(during.song.path, heardPath);
    EXPECT_EQ(during.song.entry, -1);
    EXPECT_GT(during.frame, frame);
    EXPECT_EQ(player.controller.status(), PlayStatus::Playing);
    ASSERT_TRUE(player.hearToEnd());
    const auto ended =
        std::find_if(player.events.begin(), player.events.end(), [&](const PlayerEvent& event) {
            return event.kind == PlayerEventKind::SongEnded && event.song.path == heardPath;
        });
    ASSERT_NE(ended, player.events.end());
    EXPECT_EQ(ended->playedSamples, ended->song.lengthSamples);
    // Every song heard once, the removed one never again; in list order,
    // the one that followed it next.
    std::vector<std::string> heard = player.startedPaths;
    if (!shuffled) {
        EXPECT_EQ(heard, firstSongs(5));
    }
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, firstSongs(5)) << testing::PrintToString(player.startedPaths);
}

INSTANTIATE_TEST_SUITE_P(InOrderOrShuffled, RemovedSongHeard, testing::Bool());

// Songs added with "play now" where the first cannot be played: it is
// reported, the next playable one starts; none playable, the song heard
// goes on.
TEST(PlayerController, UnplayableSongsAddedAreReportedAndTheSongHeardGoesOn) {
    const fs::path broken =
        fs::temp_directory_path() / ("quibrel-broken-" + std::to_string(getpid()) + ".ym");
    std::ofstream(broken, std::ios::binary) << "YM6!LeOnArD!not a song";
    Player player;
    player.add(firstSongs(2), true);
    player.hear(2048);
    const int64_t frame = player.controller.view().frame;
    player.add({broken.string()}, true);
    player.hear(1024);
    EXPECT_EQ(player.controller.view().song.entry, 0);
    EXPECT_GT(player.controller.view().frame, frame);
    const auto failed =
        std::find_if(player.events.begin(), player.events.end(),
                     [](const PlayerEvent& event) { return event.kind == PlayerEventKind::SongFailed; });
    ASSERT_NE(failed, player.events.end());
    EXPECT_EQ(failed->song.entry, 2);
    EXPECT_FALSE(failed->problem.empty());
    player.add({broken.string(), shortSongs()[5]}, true);
    player.hear(1024);
    EXPECT_EQ(player.controller.view().song.entry, 4);
    fs::remove(broken);
}

// A seek of any length saturates: far forward ends the song (the next
// starts), far back lands on its start; non-finite seeks and volumes are
// refused.
TEST(PlayerController, SeeksAndVolumeSaturate) {
    Player player;
    player.add({kDemoYm3, kDemoYm3}, true);
    player.hear(22050);
    player.controller.seekBy(-1.0e300);
    player.hear(2048);
    EXPECT_LT(player.controller.view().frame, 10);
    player.controller.seekBy(9.2e12);
    player.hear(4096);
    EXPECT_EQ(player.controller.view().song.entry, 1);
    EXPECT_LT(player.controller.view().frame, 20);
    player.controller.setVolumeDb(-3.0);
    player.controller.setVolumeDb(std::nan(""));
    player.controller.setVolumeDb(HUGE_VAL);
    EXPECT_EQ(player.controller.volumeDb(), -3.0);
    EXPECT_EQ(player.controller.view().gainDb, -3.0);
}

// Mute silences what is heard and keeps the volume; Stop holds the song
// heard at its start and Play goes on from there.
TEST(PlayerController, MuteAndStop) {
    Player player;
    player.add({kDemoYm3}, true);
    player.hear(8192);
    player.controller.setMuted(true);
    player.hear(4096);
    const size_t from = player.host.output.captured.size();
    player.hear(4096);
    const std::vector<int16_t>& heard = player.host.output.captured;
    EXPECT_TRUE(std::all_of(heard.begin() + static_cast<std::ptrdiff_t>(from), heard.end(),
                            [](int16_t s) { return s == -32768; }));
    EXPECT_TRUE(player.controller.muted());
    player.controller.stop();
    player.hear(4096);
    EXPECT_EQ(player.controller.status(), PlayStatus::Stopped);
    EXPECT_EQ(player.controller.view().frame, 0);
    player.controller.play();
    player.hear(4096);
    EXPECT_EQ(player.controller.status(), PlayStatus::Playing);
    EXPECT_GT(player.controller.view().frame, 0);
}

}  // namespace
