// The sound settings' decisions: the machine a song's clock stands for,
// the layout and rate the settings come to, and the names every front
// parses and shows.
#include <gtest/gtest.h>

#include <string>

#include "sound/sound_settings.h"

namespace {

// Pins down how the player's settings and a song's clock combine into a machine, a stereo layout,
// an output rate, a channel count and a display text. A table of clocks runs through one
// parameterised test, with settings left at their defaults so that the clock alone decides. The
// remaining tests override one choice after another, or start from the defaults of a given use,
// and check what each function then resolves to. The last one checks that the listed names and
// their parsers agree.
struct ClockCase {
    uint32_t clockHz;
    SoundMachine machine;
    StereoLayout stereo;
};

class SongClock : public testing::TestWithParam<ClockCase> {};

// The settings are default-constructed, which must leave both machine and layout to the song. A
// default that named a machine would give one answer for all the clocks.
TEST_P(SongClock, ChoosesTheMachineAndItsLayout) {
    SongRecord song;
    song.clockHz = GetParam().clockHz;
    const SoundSettings settings;
    EXPECT_EQ(songMachine(settings, song), GetParam().machine);
    EXPECT_EQ(songStereo(settings, song), GetParam().stereo);
}

// Clocks are not matched to the nearest machine. 1781000 lies 7600 above the Spectrum's clock and
// 8772 below the MSX's, and 1010000 is one percent above the CPC's, yet these and a clock of 0
// fall back to a mono Atari ST.
INSTANTIATE_TEST_SUITE_P(Clocks, SongClock,
                         testing::Values(ClockCase{2000000, SoundMachine::AtariSt, StereoLayout::Mono},
                                         ClockCase{1000000, SoundMachine::Cpc, StereoLayout::Abc},
                                         ClockCase{1773400, SoundMachine::Spectrum, StereoLayout::Abc},
                                         ClockCase{1789772, SoundMachine::Msx, StereoLayout::Mono},
                                         // Neither the Spectrum's nor the MSX's, nor a CPC's.
                                         ClockCase{1781000, SoundMachine::AtariSt, StereoLayout::Mono},
                                         ClockCase{1010000, SoundMachine::AtariSt, StereoLayout::Mono},
                                         ClockCase{0, SoundMachine::AtariSt, StereoLayout::Mono}));

// The layout follows the machine in force, not the clock: a 1000000 Hz song would be ABC on its
// own, but choosing the STE makes it mono. A layout chosen as well then wins over the machine's.
TEST(SoundSettings, ChoicesGivenOverrideTheSongs) {
    SongRecord cpcSong;
    cpcSong.clockHz = 1000000;
    SoundSettings settings;
    settings.machine = SoundMachine::AtariSte;
    EXPECT_EQ(songMachine(settings, cpcSong), SoundMachine::AtariSte);
    EXPECT_EQ(songStereo(settings, cpcSong), StereoLayout::Mono);
    settings.stereo = StereoLayout::Cba;
    EXPECT_EQ(songStereo(settings, cpcSong), StereoLayout::Cba);
}

// A chosen rate counts only for the Hifi engine, and 0 means no choice, which gives 44100 there.
// The same 48000 is therefore ignored first and honoured once the engine changes.
TEST(SoundSettings, RateIsTheEnginesUnlessChosen) {
    SoundSettings settings;
    settings.rate = 48000;
    EXPECT_EQ(soundRate(settings), 22050u);  // the classic engine has one rate
    settings.engine = SoundEngine::Hifi;
    EXPECT_EQ(soundRate(settings), 48000u);
    settings.rate = 0;
    EXPECT_EQ(soundRate(settings), 44100u);
}

// Listening and encoded exports sound as the machine; raw samples keep the
// classic engine's bytes. The other choices start left to the song.
TEST(SoundSettings, EachUseHasItsDefaultEngine) {
    const struct {
        SoundUse use;
        SoundEngine engine;
    } cases[] = {{SoundUse::Listening, SoundEngine::Hifi},
                 {SoundUse::EncodedExport, SoundEngine::Hifi},
                 {SoundUse::RawSamples, SoundEngine::Classic}};
    // The engine is asked for in two ways, through the full settings and directly, so that the two
    // functions cannot drift apart.
    for (const auto& c : cases) {
        const SoundSettings settings = defaultSoundSettings(c.use);
        EXPECT_EQ(settings.engine, c.engine);
        EXPECT_EQ(defaultSoundEngine(c.use), c.engine);
        EXPECT_EQ(settings.machine, SoundMachine::Song);
        EXPECT_EQ(settings.stereo, StereoLayout::Machine);
    }
}

// Two channels wherever a song may be stereo; the classic engine is mono.
TEST(SoundSettings, PlayerChannelsAllowForEverySongTheSettingsPlay) {
    // The channel count is worked out without a song, so a machine left to the song needs 2
    // channels: its clock may turn out to be a CPC's with ABC stereo. Forcing mono brings that
    // down to 1.
    const SoundSettings hifi = defaultSoundSettings(SoundUse::Listening);
    const struct {
        SoundMachine machine;
        StereoLayout stereo;
        int channels;
    } cases[] = {
        {SoundMachine::Song, StereoLayout::Machine, 2},    {SoundMachine::Song, StereoLayout::Mono, 1},
        {SoundMachine::AtariSt, StereoLayout::Machine, 1}, {SoundMachine::Cpc, StereoLayout::Machine, 2},
        {SoundMachine::Ideal, StereoLayout::Machine, 1},   {SoundMachine::Ideal, StereoLayout::Cab, 2}};
    for (const auto& c : cases) {
        SoundSettings settings = hifi;
        settings.machine = c.machine;
        settings.stereo = c.stereo;
        EXPECT_EQ(playerChannels(settings), c.channels) << soundMachineName(c.machine);
        // Machine and layout stay as the row set them, so even Ideal with Cab, which has 2
        // channels under Hifi, must come down to 1.
        settings.engine = SoundEngine::Classic;
        EXPECT_EQ(playerChannels(settings), 1);
    }
}

// What the fronts show: the machine by the song's clock or as chosen, the
// layout where not mono, nothing for the classic engine.
TEST(SoundSettings, MachineTextNamesTheMachineAndItsStereo) {
    // Three variants share the 1000000 Hz clock to show what each choice changes: untouched
    // settings give the CPC with ABC stereo, forced mono drops the stereo part, and a chosen
    // machine replaces the CPC altogether.
    SoundSettings hifi = defaultSoundSettings(SoundUse::Listening);
    SoundSettings chosen = hifi;
    chosen.machine = SoundMachine::AtariSte;
    chosen.stereo = StereoLayout::Acb;
    SoundSettings mono = hifi;
    mono.stereo = StereoLayout::Mono;
    const struct {
        SoundSettings settings;
        uint32_t clockHz;
        const char* text;
    } cases[] = {{hifi, 2000000, "Atari ST"},
                 {hifi, 1000000, "Amstrad CPC, ABC stereo"},
                 {hifi, 1773400, "ZX Spectrum, ABC stereo"},
                 {hifi, 1789772, "MSX"},
                 {mono, 1000000, "Amstrad CPC"},
                 {chosen, 1000000, "Atari STE, ACB stereo"},
                 {defaultSoundSettings(SoundUse::RawSamples), 1000000, ""}};
    for (const auto& c : cases) EXPECT_EQ(soundMachineText(c.settings, c.clockHz), c.text) << c.clockHz;
}

// Going from name to choice and back also catches two listed names that parse to the same choice,
// since only one of them can come back.
TEST(SoundSettings, EveryNameParsesBackToItsChoice) {
    for (const std::string& name : soundEngineNames())
        EXPECT_EQ(soundEngineName(*parseSoundEngine(name)), name);
    for (const std::string& name : soundMachineNames())
        EXPECT_EQ(soundMachineName(*parseSoundMachine(name)), name);
    for (const std::string& name : stereoLayoutNames())
        EXPECT_EQ(stereoLayoutName(*parseStereoLayout(name)), name);
    // The loops above would pass on a shortened or empty list, so the sizes are fixed here. Adding
    // or removing a name means changing these counts.
    EXPECT_EQ(soundMachineNames().size(), 6u);
    EXPECT_EQ(stereoLayoutNames().size(), 7u);
    EXPECT_FALSE(parseSoundMachine("amiga"));
    // The layout is shown as "ABC stereo" in the machine text, but the parser does not take that
    // upper-case spelling.
    EXPECT_FALSE(parseStereoLayout("ABC"));
    EXPECT_FALSE(parseSoundEngine(""));
}

}  // namespace
