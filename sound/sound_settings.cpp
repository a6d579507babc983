// The sound settings' defaults and names, and the machine a song's clock
// stands for.
#include "sound/sound_settings.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

// Resolves sound settings into the values playback needs: engine, sample rate, machine, stereo
// layout and channel count. An explicit setting wins; otherwise the song's clock picks the
// machine, and the machine picks the layout. The name tables serve both directions, so the name
// functions, the parsers and the name lists agree as long as each value and each name stays unique
// within its table. The functions keep no state and can be called in any order.
constexpr std::array<std::pair<SoundEngine, const char*>, 2> kEngines = {{
    {SoundEngine::Classic, "classic"},
    {SoundEngine::Hifi, "hifi"},
}};

struct MachineRow {
    SoundMachine machine;
    const char* name;
    const char* words;
};

// SoundMachine::Song has no row, so parseSoundMachine cannot return it and soundMachineNames does
// not list it. The row order is the order of that list.
constexpr std::array<MachineRow, 6> kMachines = {{
    {SoundMachine::AtariSt, "atari-st", "Atari ST"},
    {SoundMachine::AtariSte, "atari-ste", "Atari STE"},
    {SoundMachine::Cpc, "cpc", "Amstrad CPC"},
    {SoundMachine::Spectrum, "spectrum", "ZX Spectrum"},
    {SoundMachine::Msx, "msx", "MSX"},
    {SoundMachine::Ideal, "ideal", "ideal chip"},
}};

// StereoLayout::Machine is left out: it stands for a choice still to be resolved by machineStereo,
// and has no name to parse or show.
constexpr std::array<std::pair<StereoLayout, const char*>, 7> kLayouts = {{
    {StereoLayout::Mono, "mono"},
    {StereoLayout::Abc, "abc"},
    {StereoLayout::Acb, "acb"},
    {StereoLayout::Bac, "bac"},
    {StereoLayout::Bca, "bca"},
    {StereoLayout::Cab, "cab"},
    {StereoLayout::Cba, "cba"},
}};

// The clocks of the machines other than the ST, matched within 0.4 % (the
// Spectrum's and the MSX's lie 0.9 % apart).
struct ClockRow {
    uint32_t clockHz;
    SoundMachine machine;
};
constexpr std::array<ClockRow, 3> kClocks = {{
    {1000000, SoundMachine::Cpc},
    {1773400, SoundMachine::Spectrum},
    {1789772, SoundMachine::Msx},
}};

}  // namespace

SoundEngine defaultSoundEngine(SoundUse use) {
    return use == SoundUse::RawSamples ? SoundEngine::Classic : SoundEngine::Hifi;
}

SoundSettings defaultSoundSettings(SoundUse use) {
    SoundSettings settings;
    settings.engine = defaultSoundEngine(use);
    return settings;
}

// The classic engine has one fixed rate and ignores settings.rate; for the other engine a rate of
// 0 means the default.
uint32_t soundRate(const SoundSettings& settings) {
    if (settings.engine == SoundEngine::Classic) return kClassicRate;
    return settings.rate != 0 ? settings.rate : kDefaultHifiRate;
}

// The first row close enough wins, and the tolerance windows do not overlap, so row order does not
// matter. A clock matching no row, 0 included, gives the Atari ST.
SoundMachine machineForClock(uint32_t clockHz) {
    for (const ClockRow& row : kClocks) {
        // Widened to signed 64 bits first, since an unsigned difference would wrap for a clock
        // below the row's.
        const int64_t miss = std::llabs(static_cast<int64_t>(clockHz) - row.clockHz);
        // Integer form of miss / clock <= 0.004. For 1773400 the limit is 7093 Hz: 1780000 misses
        // by 6600 and matches, while 1750000 misses by 23400 and falls through.
        if (miss * 1000 <= int64_t{row.clockHz} * 4) return row.machine;
    }
    return SoundMachine::AtariSt;
}

// AtariSte and Ideal come only from an explicit setting, as no clock maps to them.
SoundMachine songMachine(const SoundSettings& settings, const SongRecord& song) {
    return settings.machine != SoundMachine::Song ? settings.machine : machineForClock(song.clockHz);
}

StereoLayout machineStereo(SoundMachine machine) {
    return machine == SoundMachine::Cpc || machine == SoundMachine::Spectrum ? StereoLayout::Abc
                                                                             : StereoLayout::Mono;
}

StereoLayout songStereo(const SoundSettings& settings, const SongRecord& song) {
    return settings.stereo != StereoLayout::Machine ? settings.stereo
                                                    : machineStereo(songMachine(settings, song));
}

// Works without a song, so the count must suit whatever song comes later.
int playerChannels(const SoundSettings& settings) {
    if (settings.engine == SoundEngine::Classic) return 1;
    if (settings.stereo != StereoLayout::Machine) return settings.stereo == StereoLayout::Mono ? 1 : 2;
    // The machine may change with each song's clock, and some are stereo, so two channels are
    // reserved even if a song turns out mono.
    if (settings.machine == SoundMachine::Song) return 2;
    return machineStereo(settings.machine) == StereoLayout::Mono ? 1 : 2;
}

// With machine and layout both left to the song, a clock of 1000000 gives "Amstrad CPC, ABC
// stereo" and 2000000 gives just "Atari ST".
std::string soundMachineText(const SoundSettings& settings, uint32_t clockHz) {
    if (settings.engine == SoundEngine::Classic) return "";
    SongRecord song;
    song.clockHz = clockHz;
    std::string text = soundMachineWords(songMachine(settings, song));
    const StereoLayout layout = songStereo(settings, song);
    if (layout == StereoLayout::Mono) return text;
    text += ", ";
    for (const char* c = stereoLayoutName(layout); *c != '\0'; ++c)
        text += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return text + " stereo";
}

const char* soundEngineName(SoundEngine engine) {
    for (const auto& [value, name] : kEngines)
        if (value == engine) return name;
    return "";
}

const char* soundMachineName(SoundMachine machine) {
    for (const MachineRow& row : kMachines)
        if (row.machine == machine) return row.name;
    return "";
}

const char* soundMachineWords(SoundMachine machine) {
    for (const MachineRow& row : kMachines)
        if (row.machine == machine) return row.words;
    // Reached for SoundMachine::Song, which has no row.
    return "the song's machine";
}

const char* stereoLayoutName(StereoLayout layout) {
    for (const auto& [value, name] : kLayouts)
        if (value == layout) return name;
    return "";
}

std::optional<SoundEngine> parseSoundEngine(std::string_view name) {
    for (const auto& [value, text] : kEngines)
        if (name == text) return value;
    return std::nullopt;
}

// The match is exact and case-sensitive: "cpc" is found, "CPC" gives nullopt.
std::optional<SoundMachine> parseSoundMachine(std::string_view name) {
    for (const MachineRow& row : kMachines)
        if (name == row.name) return row.machine;
    return std::nullopt;
}

std::optional<StereoLayout> parseStereoLayout(std::string_view name) {
    for (const auto& [value, text] : kLayouts)
        if (name == text) return value;
    return std::nullopt;
}

std::vector<std::string> soundEngineNames() {
    std::vector<std::string> names;
    for (const auto& entry : kEngines) names.emplace_back(entry.second);
    return names;
}

std::vector<std::string> soundMachineNames() {
    std::vector<std::string> names;
    for (const MachineRow& row : kMachines) names.emplace_back(row.name);
    return names;
}

std::vector<std::string> stereoLayoutNames() {
    std::vector<std::string> names;
    for (const auto& entry : kLayouts) names.emplace_back(entry.second);
    return names;
}
