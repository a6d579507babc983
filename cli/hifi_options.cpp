// The engine options and their usage rules: the classic engine's settings
// (waveform, volume curve, drum width, --classic, --bits 8) mean nothing to
// the hi-fi engine, and its rate and float output nothing to the classic
// one's render; asking for both is a usage error.
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "hifi_commands.h"

namespace {

// Each listed name is parsed and the result dereferenced unchecked, so soundEngineNames and
// parseSoundEngine must agree: a name the parser does not know would dereference an empty
// optional.
std::map<std::string, SoundEngine> engineMap() {
    std::map<std::string, SoundEngine> engines;
    for (const std::string& name : soundEngineNames()) engines.emplace(name, *parseSoundEngine(name));
    return engines;
}

// The bar goes before every name but the first, told by the text still being empty: "classic" and
// "hifi" become "classic|hifi".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : "|") + name;
    return text;
}

const std::string kRateHelp =
    "With the hi-fi engine: the output rate in Hz (default " + std::to_string(kDefaultHifiRate) + ")";

// The accepted rates come from kHifiRates, but the text shown in the help is written out, so a new
// rate has to be added in both places. Export does not use this option; it has its own --rate,
// which also admits 22050.
CLI::Option* addRateOption(CLI::App& command, SoundSettings& sound) {
    return command.add_option("--rate", sound.rate, kRateHelp)
        ->check(CLI::IsMember(std::vector<uint32_t>(std::begin(kHifiRates), std::end(kHifiRates))))
        ->option_text("44100|48000");
}

// One pair of lists serves every command, because a name that a command does not have counts as
// not given. An option added to addMachineOptions also belongs in kHifiSettings, or the classic
// engine would accept it silently.
const char* const kClassicSettings[] = {"--waveform", "--volume-curve", "--drum-width", "--classic"};
const char* const kHifiSettings[] = {"--machine", "--stereo", "--separation"};

// Does for machines and stereo layouts what engineMap does for engines, under the same condition:
// parse must know every name in the list.
template <typename Value>
std::map<std::string, Value> nameMap(const std::vector<std::string>& names,
                                     std::optional<Value> (*parse)(std::string_view)) {
    std::map<std::string, Value> values;
    for (const std::string& name : names) values.emplace(name, *parse(name));
    return values;
}

// Tells whether the user typed the option, whatever its value, so a setting repeated at its
// default is still noticed. It means something only after parsing; before that every count is 0.
bool given(CLI::App& command, const char* name) {
    const CLI::Option* option = command.get_option_no_throw(name);
    return option != nullptr && option->count() > 0;
}

void checkRenderChoices(CLI::App& command, const EngineChoices& choices, const RenderOptions& options) {
    const bool bits = given(command, "--bits");
    if (choices.sound.engine == SoundEngine::Classic) {
        refuseHifiSettings(command);
        if (given(command, "--rate"))
            throw CLI::ValidationError("--rate",
                                       "needs --engine hifi (the classic engine renders at 22050 Hz)");
        if (choices.asFloat) throw CLI::ValidationError("--float", "needs --engine hifi");
        // addRenderEngineOptions takes the required mark off --bits, so this line restores the
        // requirement for the classic engine, with the same kind of error CLI11 itself would
        // raise.
        if (!bits) throw CLI::RequiredError("--bits");
        return;
    }
    refuseClassicSettings(command);
    // With the hi-fi engine --bits 16 is accepted as harmless, while --bits 8 is refused, and so
    // is --bits 16 together with --float. --float alone passes, because the default of 16 was not
    // typed.
    if (bits && (choices.asFloat || options.bits != 16))
        throw CLI::ValidationError("--bits", "the hi-fi engine writes 16-bit samples, or float with --float");
}

}  // namespace

// The transformer turns the typed name into the enum value and rejects any other name. Without the
// option, engine keeps what the caller put there; whichByDefault only feeds the help text and must
// match that value. No usage rule is attached here, so each command sets its own callback.
CLI::Option* addEngineOption(CLI::App& command, SoundEngine& engine, const std::string& whichByDefault) {
    return command
        .add_option("--engine", engine,
                    "classic: the classic program's engine at 22050 Hz; hifi: a model of the chip at its own "
                    "step rate, resampled to 44.1 or 48 kHz without aliasing, sounding as the song's machine "
                    "(default: " +
                        whichByDefault + ")")
        ->transform(CLI::CheckedTransformer(engineMap()))
        ->option_text(joined(soundEngineNames()));
}

// Stops at the first option found, so a user who gave several hears of one at a time.
void refuseClassicSettings(CLI::App& command) {
    for (const char* name : kClassicSettings) {
        if (given(command, name))
            throw CLI::ValidationError(
                name, "belongs to the classic engine: add --engine classic, or leave it out");
    }
}

void refuseHifiSettings(CLI::App& command) {
    for (const char* name : kHifiSettings) {
        if (given(command, name)) throw CLI::ValidationError(name, "needs --engine hifi");
    }
}

void addMachineOptions(CLI::App& command, SoundSettings& sound) {
    command
        .add_option(
            "--machine", sound.machine,
            "With the hi-fi engine: the machine the chip sounds as (default: the song's, by its clock: "
            "1 MHz cpc, 1773400 Hz spectrum, 1789772 Hz msx, any other atari-st); ideal is the chip "
            "with even 1.5 dB steps, voices added and no filter")
        ->transform(CLI::CheckedTransformer(nameMap(soundMachineNames(), parseSoundMachine)))
        ->option_text(joined(soundMachineNames()));
    command
        .add_option(
            "--stereo", sound.stereo,
            "With the hi-fi engine: where the voices stand, left to right (default: the machine's, abc "
            "on cpc and spectrum, else mono)")
        ->transform(CLI::CheckedTransformer(nameMap(stereoLayoutNames(), parseStereoLayout)))
        ->option_text(joined(stereoLayoutNames()));
    // Both ends of the range are allowed. Giving --separation with a mono layout is not refused
    // here.
    command
        .add_option("--separation", sound.separation,
                    "With the hi-fi engine in stereo: 100 (the default) hard left and right, 0 mono")
        ->check(CLI::Range(0, 100))
        ->option_text("PERCENT");
}

void addPlayEngineOptions(CLI::App& command, EngineChoices& choices) {
    addEngineOption(command, choices.sound.engine, soundEngineName(defaultSoundEngine(SoundUse::Listening)));
    addRateOption(command, choices.sound);
    addMachineOptions(command, choices.sound);
    // The rules wait for the callback because --engine may come after the options it governs on
    // the command line. The command and the choices are held by reference and must outlive
    // parsing.
    command.callback([&command, &choices] {
        if (choices.sound.engine == SoundEngine::Hifi) return refuseClassicSettings(command);
        refuseHifiSettings(command);
        if (given(command, "--rate"))
            throw CLI::ValidationError("--rate",
                                       "needs --engine hifi (the classic engine plays at 22050 Hz)");
    });
}

void addRenderEngineOptions(CLI::App& command, EngineChoices& choices, const RenderOptions& options) {
    command.description(command.get_description() +
                        "; with --engine hifi, 16-bit signed or 32-bit float little-endian samples at 44.1 "
                        "or 48 kHz from the hi-fi engine, left and right interleaved when the layout is "
                        "stereo");
    // get_option throws if the name is unknown, so --bits and --seconds must have been added to
    // the command before this function is called. The required mark has to go because CLI11 would
    // otherwise reject a hi-fi render without --bits before checkRenderChoices could look at the
    // engine.
    command.get_option("--bits")->required(false)->description(
        "Sample width, 8 or 16 (required with the classic engine; the hi-fi engine writes 16)");
    command.get_option("--seconds")->description("Number of seconds (22050 samples each, or --rate's)");
    addEngineOption(command, choices.sound.engine, soundEngineName(defaultSoundEngine(SoundUse::RawSamples)));
    addRateOption(command, choices.sound);
    addMachineOptions(command, choices.sound);
    command.add_flag("--float", choices.asFloat,
                     "With --engine hifi: 32-bit float samples instead of 16-bit");
    // The options are read at parse time through the reference, so this must be the same object
    // that --bits writes to; with a copy, the test for 16 would see an old value.
    command.callback([&command, &choices, &options] { checkRenderChoices(command, choices, options); });
}
