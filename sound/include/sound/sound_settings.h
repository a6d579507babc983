// The sound settings: which engine plays a song, as which machine, in what
// stereo layout, how it ends and at what rate. Every front (the command
// line, the exports, the players) parses and shows this one record; what a
// choice left to the song comes to is decided here and nowhere else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/rates.h"
#include "formats/song_record.h"

enum class SoundEngine : uint8_t {
    Classic,  // the classic program's engine at 22050 Hz
    Hifi,     // the chip modelled at its own step rate, resampled without aliasing
};

// The machine the hi-fi engine sounds like. Song: the one the song's clock
// says it comes from (machineForClock).
enum class SoundMachine : uint8_t { Song, AtariSt, AtariSte, Cpc, Spectrum, Msx, Ideal };

// Which voice goes where: ABC is A left, B centre, C right. Machine: the
// layout of the machine the song plays as.
enum class StereoLayout : uint8_t { Machine, Mono, Abc, Acb, Bac, Bca, Cab, Cba };

inline constexpr uint32_t kClassicRate = kSampleRate;
inline constexpr uint32_t kDefaultHifiRate = 44100;
inline constexpr uint32_t kHifiRates[] = {44100, 48000};

struct SoundSettings {
    SoundEngine engine = SoundEngine::Classic;
    SoundMachine machine = SoundMachine::Song;
    StereoLayout stereo = StereoLayout::Machine;
    int separation = 100;  // percent: 100 hard left and right, 0 mono
    int loops = 0;         // plays of the loop part after the first pass
    bool forever = false;  // the players: the loop part without end
    double fadeSeconds = 0.0;
    uint32_t rate = 0;  // 0: the engine's own (kClassicRate, kDefaultHifiRate)
};

// What a sound is made for, each with its own default engine: listening
// (the players) and encoded exports get the hi-fi engine at the song's
// machine; a raw render and the plain 8-bit WAV export keep the classic
// engine's bytes.
enum class SoundUse : uint8_t { Listening, EncodedExport, RawSamples };

SoundEngine defaultSoundEngine(SoundUse use);
// The settings a front starts from before the user's choices.
SoundSettings defaultSoundSettings(SoundUse use);

// The output rate the settings give.
uint32_t soundRate(const SoundSettings& settings);

// The machine a chip clock belongs to: 1 MHz Amstrad CPC, 1,773,400 Hz ZX
// Spectrum, 1,789,772 Hz MSX, anything else (2 MHz above all) Atari ST.
SoundMachine machineForClock(uint32_t clockHz);
// The machine a song plays as with these settings (never Song).
SoundMachine songMachine(const SoundSettings& settings, const SongRecord& song);
// A machine's own layout: ABC on the CPC and the Spectrum, else mono.
StereoLayout machineStereo(SoundMachine machine);
// The layout a song plays in with these settings (never Machine).
StereoLayout songStereo(const SoundSettings& settings, const SongRecord& song);

// The channels a player carries for these settings, the same for every
// song: 2 where some song may play in stereo (a layout chosen, or the
// machine left to the song or chosen with a stereo layout of its own), else 1.
int playerChannels(const SoundSettings& settings);

// What the fronts show of the machine a song of this clock plays as: its
// words, with the stereo layout where it is not mono ("Amstrad CPC, ABC
// stereo"); empty with the classic engine, which sounds as no machine.
std::string soundMachineText(const SoundSettings& settings, uint32_t clockHz);

// The names the fronts parse and show: "classic", "hifi"; "atari-st",
// "atari-ste", "cpc", "spectrum", "msx", "ideal" (Song has none); "mono",
// "abc" ... "cba" (Machine has none). The words are for showing a machine.
const char* soundEngineName(SoundEngine engine);
const char* soundMachineName(SoundMachine machine);
const char* soundMachineWords(SoundMachine machine);
const char* stereoLayoutName(StereoLayout layout);
std::optional<SoundEngine> parseSoundEngine(std::string_view name);
std::optional<SoundMachine> parseSoundMachine(std::string_view name);
std::optional<StereoLayout> parseStereoLayout(std::string_view name);
// Every name a choice takes, in the order the fronts list them.
std::vector<std::string> soundEngineNames();
std::vector<std::string> soundMachineNames();
std::vector<std::string> stereoLayoutNames();
