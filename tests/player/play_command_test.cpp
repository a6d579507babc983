// quibrel-cli play end to end, with SDL's disk driver writing what the
// sound card would have played. In a real terminal (tmux): the sound equals
// `quibrel-cli render` until the first key, a pause loses and repeats
// nothing, a voice switched off is heard from one sample on with nothing
// replayed, a seek lands on the exact frame, n starts the next song afresh;
// the screen shows the song, texts from files made safe, and redraws on a
// resize; q, Ctrl-C, SIGTERM and the terminal closing all leave the
// terminal as it was; with --engine hifi the classic-only keys say so. Off
// a terminal: one line per song, broken files reported and passed over,
// exit statuses, --engine hifi heard as render --engine hifi, --forever
// playing on past the song's end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "hifi_playback/hifi_song_player.h"
#include "sound/hifi_sound.h"
#ifdef QUIBREL_ST_MACHINE
#include "sound/playable_song.h"
#include "sound/sndh_sound.h"
#endif
#include "sound/song_length.h"
#include "tests/player/player_harness.h"
#include "tests/player/terminal_driver.h"
#include "tools/ym_song_writer.h"

namespace {

namespace fs = std::filesystem;

const std::string kCli = QUIBREL_CLI;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Raw 16-bit little-endian samples; SDL's own silence before our first
// sample (the device starts paused for one buffer) left out.
std::vector<int16_t> samplesOf(const fs::path& path, bool skipLeadingSilence) {
    const std::string bytes = readFile(path);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    size_t lead = 0;
    while (skipLeadingSilence && lead < samples.size() && samples[lead] == 0) ++lead;
    return {samples.begin() + static_cast<std::ptrdiff_t>(lead), samples.end()};
}

// How many samples from capture[at] on equal the reference from `from` on.
size_t sameRun(const std::vector<int16_t>& capture, size_t at, const std::vector<int16_t>& reference,
               size_t from) {
    size_t n = 0;
    while (at + n < capture.size() && from + n < reference.size() && capture[at + n] == reference[from + n])
        ++n;
    return n;
}

size_t sameRun(const std::vector<int16_t>& capture, size_t at, Reference& reference, size_t from) {
    reference.renderTo(static_cast<int64_t>(from + capture.size() - at));
    return sameRun(capture, at, reference.samples, from);
}

// A folder for one run: the scripts, the capture, the terminal's settings
// before and after, the exit status.
class PlayRun {
public:
    PlayRun() {
        static int runs = 0;
        dir_ = fs::temp_directory_path() /
               ("quibrel-play-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // The terminal's shell waits in its last line (for the screen to be
    // read): it is ended with the run.
    ~PlayRun() {
        const std::string shell = text("shell-pid");
        if (!shell.empty()) kill(static_cast<pid_t>(std::stol(shell)), SIGKILL);
        fs::remove_all(dir_);
    }

    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    std::string text(const std::string& name) const { return readFile(dir_ / name); }

    // The environment and command line of one play.
    std::string playCommand(const std::vector<std::string>& arguments,
                            const std::string& driver = "disk") const {
        std::string command = "env LC_ALL=C.UTF-8 SDL_AUDIODRIVER=" + driver +
                              " SDL_DISKAUDIOFILE=" + shellQuoted(at("capture.raw")) + " " +
                              shellQuoted(kCli) + " play";
        for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
        return command;
    }

    // The terminal's script: the terminal's settings before and after, the
    // player (its process id noted), its exit status. The shell survives
    // Ctrl-C and the terminal closing (as an interactive shell would) to
    // note the status.
    std::string terminalScript(const std::vector<std::string>& arguments) const {
        std::ofstream(at("play.sh")) << "echo $$ > " << shellQuoted(at("pid")) << "\nexec "
                                     << playCommand(arguments) << " 2> " << shellQuoted(at("stderr")) << "\n";
        std::ofstream(at("run.sh")) << "echo $$ > " << shellQuoted(at("shell-pid")) << "\n"
                                    << "trap 'echo hangup >> " << shellQuoted(at("hangup")) << "' HUP\n"
                                    << "trap 'true' INT\n"
                                    << "stty -g > " << shellQuoted(at("stty-before")) << "\n"
                                    << "printf 'before-play\\n'\n"
                                    << "sh " << shellQuoted(at("play.sh")) << "\n"
                                    << "status=$?\nstty -g > " << shellQuoted(at("stty-after"))
                                    << " 2>/dev/null\n"
                                    << "echo \"status=$status\"\necho $status > "
                                    << shellQuoted(at("status"))
                                    // The screen stays for the test to read, and goes with
                                    // the test's process, even one that crashed.
                                    << "\nwhile kill -0 " << getpid() << " 2>/dev/null; do sleep 1; done\n";
        return at("run.sh");
    }

    std::vector<int16_t> captured() const { return samplesOf(dir_ / "capture.raw", true); }

private:
    fs::path dir_;
};

// Seconds elapsed as the status line shows them ("Playing  1:07 / 2:30"), or -1.
int shownSeconds(const std::string& screen) {
    for (const char* state : {"Playing", "Paused"}) {
        size_t at = screen.find(state);
        if (at == std::string::npos) continue;
        at = screen.find_first_not_of(' ', at + std::strlen(state));
        int minutes = 0, seconds = 0;
        if (at != std::string::npos && std::sscanf(screen.c_str() + at, "%d:%d / ", &minutes, &seconds) == 2)
            return minutes * 60 + seconds;
    }
    return -1;
}

std::string lineOf(const std::string& screen, int row) {
    std::istringstream lines(screen);
    std::string line;
    for (int i = 0; i <= row && std::getline(lines, line); ++i) {
    }
    return line;
}

// The terminal as the shell had it: same settings, main screen, cursor
// shown, keypad back in normal mode, the player's screen gone.
void expectTerminalAsItWas(const PlayRun& run, const TmuxTerminal& terminal, const std::string& status) {
    ASSERT_TRUE(terminal.waitForText("status=" + status, 5.0)) << terminal.screen();
    EXPECT_EQ(run.text("stty-before"), run.text("stty-after"));
    EXPECT_EQ(terminal.format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}"),
              "0 1 0 0");
    const std::string screen = terminal.screen();
    // Only the shell's lines (and its note of a signal) are on the screen.
    EXPECT_EQ(lineOf(screen, 0), "before-play");
    EXPECT_NE(screen.find("\nstatus=" + status + "\n"), std::string::npos);
    EXPECT_EQ(screen.find("quibrel-cli play"), std::string::npos);
}

// The options, then the songs.
std::vector<std::string> withSongs(std::vector<std::string> arguments,
                                   const std::vector<std::string>& songs) {
    arguments.insert(arguments.end(), songs.begin(), songs.end());
    return arguments;
}

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Lets the sound card take that many more milliseconds of sound, counted
// in its capture: the card's pace, not the wall clock's, which a loaded
// machine stretches.
void hear(const PlayRun& run, int milliseconds) {
    const size_t wanted = run.captured().size() + static_cast<size_t>(milliseconds) * 22050 / 1000;
    for (int i = 0; i < 3000 && run.captured().size() < wanted; ++i) pause(20);
}

class PlayInTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps test)";
    }
};

// The keys of the run: pause, resume, voice B off, 5 s on, the next song;
// the screen checked after each, then a resize.
void pressTheKeys(const PlayRun& run, const TmuxTerminal& terminal) {
    ASSERT_TRUE(terminal.waitFor([](const std::string& s) { return shownSeconds(s) >= 1; }, 10.0))
        << terminal.screen();
    std::string screen = terminal.screen();
    EXPECT_NE(screen.find("File     demo-ym3.ym"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Format   YM3, 50 Hz, 2 MHz"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" / 0:30"), std::string::npos) << screen;
    EXPECT_NE(lineOf(screen, 0).find("1/2"), std::string::npos) << screen;
    terminal.keys({"Space"});
    ASSERT_TRUE(terminal.waitForText("Paused", 3.0));
    hear(run, 400);
    terminal.keys({"Space"});
    ASSERT_TRUE(terminal.waitForText("Playing", 3.0));
    hear(run, 500);
    terminal.keys({"2"});
    ASSERT_TRUE(terminal.waitForText("voices A-C", 3.0)) << terminal.screen();
    hear(run, 500);
    const int before = shownSeconds(terminal.screen());
    terminal.keys({"Right"});
    ASSERT_TRUE(terminal.waitFor([&](const std::string& s) { return shownSeconds(s) >= before + 5; }, 3.0));
    hear(run, 600);
    std::ofstream("play-screen.txt") << terminal.screen();  // the picture in docs/internals.md
    terminal.keys({"n"});
    ASSERT_TRUE(terminal.waitFor(
        [](const std::string& s) { return lineOf(s, 0).find("2/2") != std::string::npos; }, 3.0));

    // A text from the file with an escape sequence shows as text, in no colour.
    screen = terminal.screen();
    EXPECT_NE(screen.find("Author   J\xC3\xB6rg \\x1B[31mRed"), std::string::npos) << screen;
    EXPECT_EQ(terminal.screen(true).find("\x1B[31m"), std::string::npos);
    // A resize redraws for the new width: the place sits at the right edge.
    terminal.resize(70, 24);
    ASSERT_TRUE(terminal.waitFor([](const std::string& s) { return lineOf(s, 0).find("2/2") == 66; }, 3.0))
        << terminal.screen();
    hear(run, 400);
}

// The capture walked through in order: each stretch must equal what the
// keys asked for, from where the one before stopped agreeing.
struct HeardWalk {
    std::vector<int16_t> heard;
    size_t at = 0;  // in the capture

    // Matches a reference from sample `from`; moves on and returns how far.
    size_t follow(const std::vector<int16_t>& reference, size_t from) {
        const size_t n = sameRun(heard, at, reference, from);
        at += n;
        return n;
    }
    size_t follow(Reference& reference, size_t from) {
        reference.renderTo(static_cast<int64_t>(from + heard.size() - at));
        return follow(reference.samples, from);
    }
};

// A song with voice B off from one sample on.
void startWithoutB(Reference& song, size_t changeAt) {
    song.renderTo(static_cast<int64_t>(changeAt));
    applySetting(song.player, PlayerSetting::VoiceB, 0);
}

// The seek: samples may agree a little before the cut, so the cut is the
// one from which the song sought 250 frames on from the frame there (with
// B off from changeAt) is heard for at least 0.2 s.
void expectSeekLanding(HeardWalk& walk, size_t changeAt, size_t mismatch) {
    for (size_t cut = mismatch; cut + 200 > mismatch; --cut) {
        Reference sought(kDemoYm3);
        startWithoutB(sought, changeAt);
        sought.renderTo(static_cast<int64_t>(cut));
        seekFrame(sought.player, static_cast<uint32_t>(cut / 441 - 1 + 250));
        const size_t back = mismatch - cut;
        if (sameRun(walk.heard, walk.at - back, sought, cut) < back + 4410) continue;
        walk.at -= back;
        walk.follow(sought, cut);
        return;
    }
    ADD_FAILURE() << "no cut near song sample " << mismatch << " lands 250 frames on";
}

// What was heard, step by step: the render of the first song until the
// pause, the last sample held while paused, on with the next sample, voice
// B off from one sample on with nothing replayed, the seek, then the next
// song from its start with the voice still off, to the end of the capture.
void expectHeardAsAsked(const PlayRun& run, const std::string& second) {
    const std::string rendered = run.at("render.raw");
    ASSERT_EQ(std::system((shellQuoted(kCli) + " render --bits 16 --seconds 30 " + shellQuoted(kDemoYm3) +
                           " " + shellQuoted(rendered))
                              .c_str()),
              0);
    const std::vector<int16_t> render = samplesOf(rendered, false);
    HeardWalk walk{run.captured()};
    const size_t paused = walk.follow(render, 0);
    EXPECT_GE(paused, 22050u) << "the render until the pause";
    while (walk.at < walk.heard.size() && walk.heard[walk.at] == walk.heard[paused - 1]) ++walk.at;
    EXPECT_GE(walk.at - paused, 4410u) << "held while paused";
    const size_t changeAt = paused + walk.follow(render, paused);
    EXPECT_GE(changeAt - paused, 5000u);
    Reference withoutB(kDemoYm3);
    startWithoutB(withoutB, changeAt);
    const size_t mismatch = changeAt + walk.follow(withoutB, changeAt);
    EXPECT_GE(mismatch - changeAt, 5000u);
    expectSeekLanding(walk, changeAt, mismatch);
    // The next song's first frame period is silence, which the song before
    // may have ended on: its start is looked for a little before.
    PlayerSettings noB;
    noB.voiceEnabled[1] = 0;
    Reference next(second, noB);
    size_t start = walk.at + 1;
    while (start-- > walk.at - std::min<size_t>(walk.at, 441))
        if (start + sameRun(walk.heard, start, next, 0) == walk.heard.size()) break;
    EXPECT_GE(walk.heard.size() - start, 4410u) << "the next song from a cut near sample " << walk.at;
    EXPECT_LE(walk.at - start, 441u) << "every sample heard is accounted for";
}

TEST_F(PlayInTerminal, KeysAreHeardAsTheyAsk) {
    const std::string second = kFormats + "ym5-timer-drums-60hz.ym";
    PlayRun run;
    TmuxTerminal terminal(100, 30, run.terminalScript({"--engine", "classic", kDemoYm3, second}));
    pressTheKeys(run, terminal);
    if (HasFatalFailure()) return;
    terminal.keys({"q"});
    expectTerminalAsItWas(run, terminal, "0");
    expectHeardAsAsked(run, second);
}

// With the hi-fi engine the settings line names it, w (like v and d) says
// it does not apply and changes nothing, the voice keys work.
TEST_F(PlayInTerminal, HifiEngineShowsWhatApplies) {
    PlayRun run;
    TmuxTerminal terminal(100, 30, run.terminalScript({"--engine", "hifi", kDemoYm3}));
    ASSERT_TRUE(terminal.waitForText("engine hifi   voices ABC", 10.0)) << terminal.screen();
    EXPECT_NE(terminal.screen().find("Machine  Atari ST"), std::string::npos) << terminal.screen();
    terminal.keys({"w"});
    ASSERT_TRUE(terminal.waitForText("belong to the classic engine", 3.0)) << terminal.screen();
    EXPECT_NE(terminal.screen().find("engine hifi   voices ABC"), std::string::npos) << terminal.screen();
    terminal.keys({"2"});
    ASSERT_TRUE(terminal.waitForText("engine hifi   voices A-C", 3.0)) << terminal.screen();
    terminal.keys({"q"});
    expectTerminalAsItWas(run, terminal, "0");
}

struct Interruption {
    const char* name;
    const char* status;
};

class InterruptedPlay : public PlayInTerminal, public ::testing::WithParamInterface<Interruption> {};

// Ctrl-C, SIGTERM and the terminal closing end the run as the signal does,
// with the terminal put back.
TEST_P(InterruptedPlay, LeavesTheTerminalAsItWas) {
    const Interruption& c = GetParam();
    PlayRun run;
    TmuxTerminal terminal(80, 24, run.terminalScript({kDemoYm2}));
    ASSERT_TRUE(terminal.waitForText("Playing", 10.0)) << terminal.screen();
    const std::string name = c.name;
    if (name == "ctrl-c") terminal.keys({"C-c"});
    if (name == "sigterm") {
        ASSERT_EQ(std::system(("kill -TERM " + run.text("pid")).c_str()), 0);
    }
    if (name == "hangup") {
        terminal.closePane();
        for (int i = 0; i < 1500 && run.text("status").empty(); ++i) pause(20);
        EXPECT_EQ(run.text("status"), std::string(c.status) + "\n");
        return;
    }
    expectTerminalAsItWas(run, terminal, c.status);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedPlay,
                         ::testing::Values(Interruption{"ctrl-c", "130"}, Interruption{"sigterm", "143"},
                                           Interruption{"hangup", "129"}),
                         [](const ::testing::TestParamInfo<Interruption>& info) {
                             std::string name = info.param.name;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// The test's terminal ends everything it ran, even a shell that outlives
// the terminal's closing (as the one above does to note the status).
TEST_F(PlayInTerminal, TheTerminalLeavesNoProcessBehind) {
    PlayRun run;
    int shell = 0;
    {
        TmuxTerminal terminal(80, 24, run.terminalScript({kDemoYm2}));
        ASSERT_TRUE(terminal.waitForText("Playing", 10.0)) << terminal.screen();
        terminal.closePane();
        for (int i = 0; i < 1500 && run.text("status").empty(); ++i) pause(20);
        shell = terminal.shellPid();
        ASSERT_FALSE(processesOfSession(shell).empty()) << "the shell waits on after the hang-up";
    }
    // Killed processes pass to init, which reaps them.
    for (int i = 0; i < 500 && !processesOfSession(shell).empty(); ++i) pause(20);
    EXPECT_TRUE(processesOfSession(shell).empty()) << processesOfSession(shell).size() << " left";
}

TEST_F(PlayInTerminal, EscapeQuitsToo) {
    PlayRun run;
    TmuxTerminal terminal(80, 24, run.terminalScript({kDemoYm2}));
    ASSERT_TRUE(terminal.waitForText("Playing", 10.0));
    terminal.keys({"Escape"});
    expectTerminalAsItWas(run, terminal, "0");
}

// Off a terminal: a line per song start and end on standard output, the
// broken files on standard error, no control sequence anywhere, the good
// songs heard in order without a gap, and the status for skipped songs.
TEST(PlayOffTerminal, PlaysTheGoodSongsAndReportsTheBrokenOnes) {
    PlayRun run;
    const std::string first = QUIBREL_TEST_DATA "/archives/tiny-ym3.lzh";
    const std::string broken = QUIBREL_TEST_DATA "/archives/crc-mismatch.lzh";
    const std::string missing = run.at("missing.ym");
    const std::string last = kFormats + "ym5-timer-drums-60hz.ym";
    const std::string command = run.playCommand({"--engine", "classic", first, broken, missing, last}) +
                                " > " + shellQuoted(run.at("out")) + " 2> " + shellQuoted(run.at("err")) +
                                " < /dev/null; echo $?";
    EXPECT_EQ(shellOutput(command), "32\n");
    const std::string out = run.text("out");
    EXPECT_EQ(out, "play 1/4 " + first + " (YM3, 0:00)\nend  1/4 " + first + " at 0:00\nplay 4/4 " + last +
                       " (YM5, 0:03) \"Timer voice \xC3\xA0 60 Hz\" by J\xC3\xB6rg \\x1B[31mRed\nend  4/4 " +
                       last + " at 0:03\n");
    const std::string err = run.text("err");
    EXPECT_NE(err.find("quibrel-cli: " + broken + ": The packed song cannot be unpacked"), std::string::npos)
        << err;
    EXPECT_NE(err.find("quibrel-cli: " + missing + ": The file cannot be read"), std::string::npos) << err;
    EXPECT_EQ(out.find('\x1B'), std::string::npos);
    EXPECT_LT(err.find(broken), err.find(missing)) << "reported in the order they come";

    Reference one(first), two(last);
    one.renderTo(songSampleCount(one.song));
    two.renderTo(songSampleCount(two.song));
    std::vector<int16_t> expected = one.samples;
    expected.insert(expected.end(), two.samples.begin(), two.samples.end());
    const std::vector<int16_t> heard = run.captured();
    ASSERT_GE(heard.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
}

// --fade 1: the song's last second fades to silence, as the exports fade
// it; --loops is --repeat's other name.
TEST(PlayOffTerminal, FadeEndsTheSongAsTheExports) {
    PlayRun run;
    const std::string song = kFormats + "ym5-timer-drums-60hz.ym";
    const std::string command =
        run.playCommand({"--engine", "classic", "--loops", "0", "--fade", "1", song}) + " > " +
        shellQuoted(run.at("out")) + " 2> " + shellQuoted(run.at("err")) + " < /dev/null; echo $?";
    EXPECT_EQ(shellOutput(command), "0\n") << run.text("err");
    Reference plain(song);
    const int64_t length = songSampleCount(plain.song);
    plain.renderTo(length);
    std::vector<int16_t> expected = plain.samples;
    SoundSettings sound;
    sound.fadeSeconds = 1.0;
    applyFade(songFade(length, sound, kClassicRate), 0, expected.data(), length, 1);
    const std::vector<int16_t> heard = run.captured();
    ASSERT_GE(heard.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin()));
    EXPECT_EQ(heard[static_cast<size_t>(length - 1)], 0);
}

// Ends the player a test started, also when the test fails.
struct KillAtEnd {
    const PlayRun& run;
    ~KillAtEnd() {
        const std::string pid = run.text("pid");
        if (!pid.empty()) kill(static_cast<pid_t>(std::stol(pid)), SIGKILL);
    }
};

// --forever: the song's loop part again and again, as its render loops it,
// past where one pass and any fade would end; it plays until it is ended.
TEST(PlayOffTerminal, ForeverPlaysOnUntilEnded) {
    PlayRun run;
    const std::string song = kFormats + "ym3b-loop.ym";  // 150 frames (3 s), loop frame 75
    std::ofstream(run.at("play.sh")) << "echo $$ > " << shellQuoted(run.at("pid")) << "\nexec "
                                     << run.playCommand({"--engine", "classic", "--forever", song}) << " > "
                                     << shellQuoted(run.at("out")) << " 2>&1 < /dev/null\n";
    const KillAtEnd killer{run};
    ASSERT_EQ(std::system(("sh " + shellQuoted(run.at("play.sh")) + " &").c_str()), 0);
    const auto twoLoops = static_cast<uintmax_t>((150 + 2 * 75) * 441);
    // Waits on what the card took, not on a clock: the bound only ends a
    // run that fails.
    const auto taken = [&run] {
        std::error_code error;
        const uintmax_t bytes = fs::file_size(run.at("capture.raw"), error);
        return error ? 0 : bytes / 2;
    };
    for (int tries = 0; tries < 6000 && taken() < twoLoops + 22050; ++tries) pause(10);
    ASSERT_GE(taken(), twoLoops + 22050) << run.text("out");
    const auto pid = static_cast<pid_t>(std::stol(run.text("pid")));
    EXPECT_EQ(kill(pid, 0), 0) << "still playing past two loops";
    const std::vector<int16_t> heard = run.captured();
    Reference reference(song);
    reference.renderTo(static_cast<int64_t>(twoLoops));
    ASSERT_GE(heard.size(), twoLoops);
    EXPECT_TRUE(std::equal(reference.samples.begin(), reference.samples.end(), heard.begin()));
    EXPECT_EQ(run.text("out").find("end  1/1"), std::string::npos) << run.text("out");
}

// The hi-fi engine at 48 kHz, asked for or by default: the song (a CPC
// song, in ABC stereo by default) as render --engine hifi gives it with the
// same settings, left and right interleaved where the layout is stereo; a
// song the hi-fi engine cannot play reported and passed over.
struct HifiCase {
    const char* name;
    std::vector<std::string> arguments;
    StereoLayout stereo;  // as the arguments give it
    int separation;       // as the arguments give it
    const char* shown;    // the machine in the start line
};

class PlayHifi : public ::testing::TestWithParam<HifiCase> {};

TEST_P(PlayHifi, AsItsRender) {
    const HifiCase& c = GetParam();
    PlayRun run;
    Ym56Song slow;
    slow.clockHz = 100;
    slow.frames.assign(10, Frame16{});
    const std::vector<uint8_t> bytes = ym56MemberBytes(slow);
    std::ofstream(run.at("slow.ym"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string song = kFormats + "ym5-timer-drums-60hz.ym";
    const std::string command = run.playCommand(withSongs(c.arguments, {run.at("slow.ym"), song})) + " > " +
                                shellQuoted(run.at("out")) + " 2> " + shellQuoted(run.at("err")) +
                                " < /dev/null; echo $?";
    EXPECT_EQ(shellOutput(command), "32\n");
    EXPECT_NE(run.text("err").find("slow.ym: the hi-fi engine cannot play it"), std::string::npos)
        << run.text("err");
    EXPECT_NE(run.text("out").find(std::string(" (YM5, 0:03, ") + c.shown + ") "), std::string::npos)
        << run.text("out");
    const SongRecord record = songAt(song);
    HifiSongPlayer player;
    SoundSettings sound;
    sound.engine = SoundEngine::Hifi;
    sound.rate = 48000;
    sound.stereo = c.stereo;
    sound.separation = c.separation;
    std::string problem;
    ASSERT_TRUE(startHifiSound(player, record, sound, true, problem)) << problem;
    const int channels = hifiChannels(player.engine->config);
    ASSERT_EQ(channels, c.stereo == StereoLayout::Mono ? 1 : 2);
    const auto length = static_cast<int>(hifiSongSampleCount(record, 48000));
    std::vector<int16_t> expected(static_cast<size_t>(length) * static_cast<size_t>(channels));
    for (int at = 0; at < length; at += 8192)
        renderHifi(*player.engine, expected.data() + static_cast<ptrdiff_t>(at) * channels,
                   std::min(8192, length - at));
    // The capture starts at the first sound: so does the expected.
    const auto lead = std::find_if(expected.begin(), expected.end(), [](int16_t s) { return s != 0; });
    const std::vector<int16_t> heard = run.captured();
    ASSERT_GE(heard.size(), static_cast<size_t>(expected.end() - lead));
    EXPECT_TRUE(std::equal(lead, expected.end(), heard.begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Engines, PlayHifi,
    ::testing::Values(
        HifiCase{"Chosen",
                 {"--engine", "hifi", "--rate", "48000"},
                 StereoLayout::Machine,
                 100,
                 "Amstrad CPC, ABC stereo"},
        HifiCase{"ByDefault", {"--rate", "48000"}, StereoLayout::Machine, 100, "Amstrad CPC, ABC stereo"},
        HifiCase{"OtherLayout",
                 {"--rate", "48000", "--stereo", "cba", "--separation", "50"},
                 StereoLayout::Cba,
                 50,
                 "Amstrad CPC, CBA stereo"},
        HifiCase{"Mono", {"--rate", "48000", "--stereo", "mono"}, StereoLayout::Mono, 100, "Amstrad CPC"}),
    [](const ::testing::TestParamInfo<HifiCase>& info) { return std::string(info.param.name); });

// A tone on voice A alone in ABC stereo at 100 %: all of it on the left, the
// right silent, in what the sound card takes.
TEST(PlayOffTerminal, VoiceAInAbcStereoIsHeardOnTheLeftOnly) {
    PlayRun run;
    Ym56Song tone;
    Frame16 frame{};
    frame[0] = 0x1C;  // tone A: period 284, about 440 Hz at 2 MHz
    frame[1] = 0x01;
    frame[7] = 0x3E;  // tone A on, everything else off
    frame[8] = 15;
    tone.frames.assign(50, frame);
    const std::vector<uint8_t> bytes = ym56MemberBytes(tone);
    std::ofstream(run.at("tone.ym"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string command = run.playCommand({"--stereo", "abc", run.at("tone.ym")}) + " > " +
                                shellQuoted(run.at("out")) + " 2> " + shellQuoted(run.at("err")) +
                                " < /dev/null; echo $?";
    EXPECT_EQ(shellOutput(command), "0\n") << run.text("err");
    EXPECT_NE(run.text("out").find("(YM6, 0:01, Atari ST, ABC stereo)"), std::string::npos)
        << run.text("out");
    const std::vector<int16_t> heard = run.captured();
    ASSERT_GE(heard.size(), 2u * 44100u * 9u / 10u) << "a second of stereo frames, less the lead";
    ASSERT_EQ(heard.size() % 2, 0u);
    int left = 0, right = 0;
    for (size_t i = 0; i + 1 < heard.size(); i += 2) {
        left = std::max(left, std::abs(static_cast<int>(heard[i])));
        right = std::max(right, std::abs(static_cast<int>(heard[i + 1])));
    }
    EXPECT_GT(left, 8000);
    EXPECT_EQ(right, 0);
}

// Without a sound card (ALSA asked for a card that is not there), the sound
// library's own "ALSA lib ..." lines stay off the terminal: standard error
// holds our one line saying why.
TEST(PlayOffTerminal, NoSoundCardSaysSoInOneLine) {
    PlayRun run;
    const std::string out = shellOutput(
        run.playCommand({QUIBREL_TEST_DATA "/archives/tiny-ym3.lzh"}, "alsa ALSA_CARD=quibrel-no-card") +
        " 2> " + shellQuoted(run.at("err")) + " < /dev/null; echo $?");
    EXPECT_EQ(out, "30\n");
    const std::string err = run.text("err");
    EXPECT_EQ(err.rfind("quibrel-cli: no sound output: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
}

// "-" reads the paths from standard input; folders give their songs.
TEST(PlayOffTerminal, PathsFromStandardInputAndFolders) {
    PlayRun run;
    fs::create_directories(run.at("songs"));
    fs::copy_file(QUIBREL_TEST_DATA "/archives/tiny-ym3.lzh", run.at("songs/b.lzh"));
    fs::copy_file(kFormats + "ym5-plain.ym", run.at("songs/a.ym"));
    std::ofstream(run.at("list")) << run.at("songs") << "\n" << QUIBREL_TEST_DATA "/archives/tiny-ym3.lzh\n";
    const std::string out = shellOutput(run.playCommand({"-"}) + " < " + shellQuoted(run.at("list")) +
                                        " 2>/dev/null; echo status=$?");
    EXPECT_TRUE(out.ends_with("status=0\n")) << out;
    EXPECT_NE(out.find("play 1/3 " + run.at("songs/a.ym")), std::string::npos) << out;
    EXPECT_NE(out.find("play 2/3 " + run.at("songs/b.lzh")), std::string::npos) << out;
    EXPECT_NE(out.find("play 3/3 " QUIBREL_TEST_DATA "/archives/tiny-ym3.lzh"), std::string::npos) << out;
}

// A FIFO that no one writes used to hang the player where it came (a
// blocking open), and then neither q nor a signal ended it. Now it is
// reported like any file that cannot be read, and the run goes on.
TEST(PlayOffTerminal, AFifoInTheListOrAFolderIsPassedOver) {
    PlayRun run;
    fs::create_directories(run.at("songs"));
    ASSERT_EQ(mkfifo(run.at("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(run.at("songs/0-fifo.ym").c_str(), 0600), 0);
    fs::copy_file(QUIBREL_TEST_DATA "/archives/tiny-ym3.lzh", run.at("songs/b.lzh"));
    const std::string tiny = QUIBREL_TEST_DATA "/archives/tiny-ym3.lzh";
    // timeout ends a hung player (status 124) so that the test fails rather than hangs.
    const std::string command =
        "timeout -s KILL 20 " + run.playCommand({tiny, run.at("fifo"), run.at("songs")}) + " > " +
        shellQuoted(run.at("out")) + " 2> " + shellQuoted(run.at("err")) + " < /dev/null; echo $?";
    EXPECT_EQ(shellOutput(command), "32\n") << run.text("err");
    EXPECT_NE(run.text("out").find("play 3/3 " + run.at("songs/b.lzh")), std::string::npos)
        << run.text("out");
    EXPECT_NE(run.text("err").find(run.at("fifo") + ": The file cannot be read"), std::string::npos)
        << run.text("err");
    EXPECT_EQ(run.text("out").find("0-fifo"), std::string::npos) << "a folder's FIFO is no song";
}

// The run ends within a second of a key or signal while the player meets
// FIFOs (each open used to block for good). The player runs in a terminal
// of its own, so that q reaches it as a key.
class EndedAtAFifo : public PlayInTerminal, public ::testing::WithParamInterface<std::string> {};

// Ends the player however the test ends (a hung one ignores the signals
// the terminal sends when tmux goes).
TEST_P(EndedAtAFifo, WithinASecond) {
    const std::string how = GetParam();
    PlayRun run;
    std::vector<std::string> songs = {kDemoYm2};
    for (int i = 0; i < 8; ++i) {
        songs.push_back(run.at("fifo" + std::to_string(i)));
        ASSERT_EQ(mkfifo(songs.back().c_str(), 0600), 0);
    }
    songs.push_back(kDemoYm3);
    TmuxTerminal terminal(100, 30, run.terminalScript(songs));
    const KillAtEnd killer{run};
    ASSERT_TRUE(terminal.waitForText("Playing", 10.0)) << terminal.screen();
    // The next song: the engine goes on to the FIFOs.
    terminal.keys({"n"});
    pause(300);
    const pid_t pid = static_cast<pid_t>(std::stol(run.text("pid")));
    const auto sent = std::chrono::steady_clock::now();
    if (how == "q") {
        terminal.keys({"q"});
    } else {
        ASSERT_EQ(kill(pid, how == "INT" ? SIGINT : how == "TERM" ? SIGTERM : SIGHUP), 0);
    }
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() - sent < std::chrono::seconds(1)) {
        ended = kill(pid, 0) != 0;
        if (!ended) pause(10);
    }
    EXPECT_TRUE(ended) << "still running a second after " << how;
    const std::string status = how == "q" ? "" : how == "INT" ? "130" : how == "TERM" ? "143" : "129";
    EXPECT_TRUE(terminal.waitForText("status=" + status, 5.0)) << terminal.screen();
}

INSTANTIATE_TEST_SUITE_P(KeysAndSignals, EndedAtAFifo,
                         ::testing::Values(std::string("q"), std::string("INT"), std::string("TERM"),
                                           std::string("HUP")));

struct StatusCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* driver;
    int status;
    const char* message;
};

// Cases show by their names in ctest's list, not as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(PlayStatus, SaysWhyOnStandardError) {
    const StatusCase& c = GetParam();
    PlayRun run;
    fs::create_directories(run.at("empty"));
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments) arguments.push_back(a == "EMPTY" ? run.at("empty") : a);
    const std::string out = shellOutput(run.playCommand(arguments, c.driver) + " 2> " +
                                        shellQuoted(run.at("err")) + " < /dev/null; echo $?");
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), std::to_string(c.status) + "\n");
    EXPECT_NE(run.text("err").find(c.message), std::string::npos) << run.text("err");
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, PlayStatus,
    ::testing::Values(StatusCase{"noDevice",
                                 {QUIBREL_TEST_DATA "/archives/tiny-ym3.lzh"},
                                 "no-such-driver",
                                 30,
                                 "quibrel-cli: no sound output: Audio target 'no-such-driver' not available"},
                      StatusCase{"nothingReadable",
                                 {QUIBREL_TEST_DATA "/archives/empty.lzh"},
                                 "disk",
                                 31,
                                 "quibrel-cli: none of the songs can be played"},
                      StatusCase{"noSongs", {"EMPTY"}, "disk", 31, "no songs found"},
                      StatusCase{"usage", {}, "disk", 2, "SONG is required"},
                      StatusCase{"classicSettingWithHifi",
                                 {"--engine", "hifi", "--waveform", "sinus", kDemoYm3},
                                 "disk",
                                 2,
                                 "--waveform: belongs to the classic engine"},
                      StatusCase{"rateWithClassic",
                                 {"--engine", "classic", "--rate", "48000", kDemoYm3},
                                 "disk",
                                 2,
                                 "--rate: needs --engine hifi"},
                      StatusCase{"classicSettingByDefault",
                                 {"--waveform", "sinus", kDemoYm3},
                                 "disk",
                                 2,
                                 "--waveform: belongs to the classic engine: add --engine classic"},
                      StatusCase{"foreverWithLoops",
                                 {"--forever", "--loops", "2", kDemoYm3},
                                 "disk",
                                 2,
                                 "--loops excludes --forever"},
                      StatusCase{
                          "foreverWithFade", {"--fade", "3", "--forever", kDemoYm3}, "disk", 2, "excludes"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

#ifdef QUIBREL_ST_MACHINE

const std::string kSndh = QUIBREL_TEST_DATA "/sndh/";

// The first `count` frames of an SNDH subtune as the emulated Atari ST
// renders it with the players' default settings, in the players' channels.
std::vector<int16_t> sndhRender(const std::string& path, int64_t count) {
    SongRecord record;
    EXPECT_EQ(readPlayableSong(path, record).error, SongReadError::Ok);
    std::unique_ptr<atari_st::SndhRun> run;
    std::string failure;
    SoundSettings sound;
    sound.engine = SoundEngine::Hifi;
    const int channels = playerChannels(sound);
    EXPECT_TRUE(startSndhSound(run, *record.sndh, record.subtune, sound, channels == 2, failure)) << failure;
    const int songChannels = hifiChannels(run->engine->config);
    std::vector<int16_t> song(static_cast<size_t>(count * songChannels));
    for (int64_t at = 0; at < count; at += 8192)
        atari_st::renderSndh(*run, song.data() + at * songChannels,
                             static_cast<int32_t>(std::min<int64_t>(8192, count - at)));
    if (songChannels == channels) return song;
    std::vector<int16_t> samples;
    for (const int16_t sample : song) samples.insert(samples.end(), static_cast<size_t>(channels), sample);
    return samples;
}

// Off a terminal: a subtune whose init stops the machine is reported with
// why and passed over, and the next song is heard as the emulated ST
// renders it.
TEST(PlayOffTerminal, SndhSongsPlayAsTheEmulatedMachine) {
    PlayRun run;
    const std::string hostile = kSndh + "hostile.sndh#4";
    const std::string busy = kSndh + "busy-replay.sndh";
    std::ofstream(run.at("play.sh")) << "echo $$ > " << shellQuoted(run.at("pid")) << "\nexec "
                                     << run.playCommand({hostile, busy}) << " > "
                                     << shellQuoted(run.at("out")) << " 2> " << shellQuoted(run.at("err"))
                                     << " < /dev/null\n";
    const KillAtEnd killer{run};
    ASSERT_EQ(std::system(("sh " + shellQuoted(run.at("play.sh")) + " &").c_str()), 0);
    const size_t wanted = 2 * 44100;
    for (int tries = 0; tries < 6000 && run.captured().size() < wanted; ++tries) pause(10);
    const std::vector<int16_t> heard = run.captured();
    ASSERT_GE(heard.size(), wanted) << run.text("err");
    EXPECT_NE(run.text("out").find("play 2/2 " + busy + " (SNDH, 1:00, Atari ST)"), std::string::npos)
        << run.text("out");
    EXPECT_NE(run.text("err").find(hostile + ": the replay's init stopped the machine: address error"),
              std::string::npos)
        << run.text("err");
    const std::vector<int16_t> expected = sndhRender(busy, static_cast<int64_t>(wanted));
    // The capture starts at the first sound: so does the expected.
    const auto lead = std::find_if(expected.begin(), expected.end(), [](int16_t s) { return s != 0; });
    const auto compared = std::min(expected.end() - lead, static_cast<std::ptrdiff_t>(heard.size()));
    EXPECT_GE(compared, static_cast<std::ptrdiff_t>(44100));
    EXPECT_TRUE(std::equal(lead, lead + compared, heard.begin()));
}

// In a terminal: an SNDH song's subtunes are the list, shown by their
// names; pause, resume, a seek and the next subtune work as for YM songs.
TEST_F(PlayInTerminal, SndhSubtunesWithTheKeys) {
    PlayRun run;
    TmuxTerminal terminal(100, 30, run.terminalScript({kSndh + "three-subtunes.sndh"}));
    ASSERT_TRUE(terminal.waitFor([](const std::string& s) { return shownSeconds(s) >= 1; }, 10.0))
        << terminal.screen();
    std::string screen = terminal.screen();
    EXPECT_NE(lineOf(screen, 0).find("1/3"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Intro"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Format   SNDH"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" / 1:35"), std::string::npos) << screen;
    terminal.keys({"Space"});
    ASSERT_TRUE(terminal.waitForText("Paused", 3.0)) << terminal.screen();
    terminal.keys({"Space"});
    ASSERT_TRUE(terminal.waitForText("Playing", 3.0)) << terminal.screen();
    const int before = shownSeconds(terminal.screen());
    terminal.keys({"Right"});
    ASSERT_TRUE(terminal.waitFor([&](const std::string& s) { return shownSeconds(s) >= before + 5; }, 3.0))
        << terminal.screen();
    terminal.keys({"n"});
    ASSERT_TRUE(terminal.waitFor(
        [](const std::string& s) { return lineOf(s, 0).find("2/3") != std::string::npos; }, 3.0))
        << terminal.screen();
    EXPECT_LT(shownSeconds(terminal.screen()), 5) << terminal.screen();
    terminal.keys({"q"});
    expectTerminalAsItWas(run, terminal, "0");
}

#endif

}  // namespace
