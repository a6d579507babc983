// The engine options and their usage rules: the classic engine's settings
// (waveform, volume curve, drum width, --classic, --bits 8) mean nothing to
// the hi-fi engine, and its rate and float output nothing to the classic
// one's render; asking for both is a usage error.
#include <map>
#include <string>

#include "hifi_commands.h"

namespace {

const std::map<std::string, Engine> kEngines = {{"classic", Engine::Classic}, {"hifi", Engine::Hifi}};

const char* const kClassicSettings[] = {"--waveform", "--volume-curve", "--drum-width", "--classic"};

bool given(CLI::App& command, const char* name) {
    const CLI::Option* option = command.get_option_no_throw(name);
    return option != nullptr && option->count() > 0;
}

void checkRenderChoices(CLI::App& command, const EngineChoices& choices, const RenderOptions& options) {
    const bool bits = given(command, "--bits");
    if (choices.engine == Engine::Classic) {
        if (given(command, "--rate"))
            throw CLI::ValidationError("--rate",
                                       "needs --engine hifi (the classic engine renders at 22050 Hz)");
        if (choices.asFloat) throw CLI::ValidationError("--float", "needs --engine hifi");
        if (!bits) throw CLI::RequiredError("--bits");
        return;
    }
    refuseClassicSettings(command);
    if (bits && (choices.asFloat || options.bits != 16))
        throw CLI::ValidationError("--bits", "the hi-fi engine writes 16-bit samples, or float with --float");
}

}  // namespace

CLI::Option* addEngineOption(CLI::App& command, Engine& engine) {
    return command
        .add_option("--engine", engine,
                    "classic (the default): the classic program's engine at 22050 Hz; hifi: a model of the "
                    "chip at its own step rate, resampled to 44.1 or 48 kHz without aliasing")
        ->transform(CLI::CheckedTransformer(kEngines))
        ->option_text("classic|hifi");
}

void refuseClassicSettings(CLI::App& command) {
    for (const char* name : kClassicSettings) {
        if (given(command, name))
            throw CLI::ValidationError(name,
                                       "belongs to the classic engine; leave it out with --engine hifi");
    }
}

void addPlayEngineOptions(CLI::App& command, EngineChoices& choices) {
    addEngineOption(command, choices.engine);
    command.add_option("--rate", choices.rate, "With --engine hifi: the output rate in Hz (default 44100)")
        ->check(CLI::IsMember({44100, 48000}))
        ->option_text("44100|48000");
    command.callback([&command, &choices] {
        if (choices.engine == Engine::Hifi) return refuseClassicSettings(command);
        if (given(command, "--rate"))
            throw CLI::ValidationError("--rate",
                                       "needs --engine hifi (the classic engine plays at 22050 Hz)");
    });
}

void addRenderEngineOptions(CLI::App& command, EngineChoices& choices, const RenderOptions& options) {
    command.description(command.get_description() +
                        "; with --engine hifi, 16-bit signed or 32-bit float little-endian samples at 44.1 "
                        "or 48 kHz from the hi-fi engine");
    command.get_option("--bits")->required(false)->description(
        "Sample width, 8 or 16 (required with the classic engine; the hi-fi engine writes 16)");
    command.get_option("--seconds")->description("Number of seconds (22050 samples each, or --rate's)");
    addEngineOption(command, choices.engine);
    command.add_option("--rate", choices.rate, "With --engine hifi: the output rate in Hz (default 44100)")
        ->check(CLI::IsMember({44100, 48000}))
        ->option_text("44100|48000");
    command.add_flag("--float", choices.asFloat,
                     "With --engine hifi: 32-bit float samples instead of 16-bit");
    command.callback([&command, &choices, &options] { checkRenderChoices(command, choices, options); });
}
