// The settings record: one setter per choice, each refusing a value that is
// none of its choices and leaving the record as it was.
#include <new>

#include "song_handle.h"

extern "C" quibrel_settings* quibrel_settings_new(void) {
    return new (std::nothrow) quibrel_settings;
}

extern "C" void quibrel_settings_free(quibrel_settings* settings) {
    delete settings;
}

extern "C" quibrel_result quibrel_settings_set_engine(quibrel_settings* settings, quibrel_engine engine) {
    if (settings == nullptr || (engine != QUIBREL_ENGINE_CLASSIC && engine != QUIBREL_ENGINE_HIFI))
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "the engine is classic or hifi");
    settings->engine = engine;
    return QUIBREL_OK;
}

extern "C" quibrel_result quibrel_settings_set_rate(quibrel_settings* settings, int rate) {
    if (settings == nullptr || (rate != 22050 && rate != 44100 && rate != 48000))
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "the rate is 22050, 44100 or 48000 Hz");
    settings->rate = rate;
    return QUIBREL_OK;
}

extern "C" quibrel_result quibrel_settings_set_channels(quibrel_settings* settings, int channels) {
    if (settings == nullptr || (channels != 1 && channels != 2))
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "the channels are 1 or 2");
    settings->channels = channels;
    return QUIBREL_OK;
}

extern "C" quibrel_result quibrel_settings_set_end(quibrel_settings* settings, quibrel_end end) {
    if (settings == nullptr || (end != QUIBREL_END_ONE_PASS && end != QUIBREL_END_LOOP))
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "the end is one pass or a loop");
    settings->end = end;
    return QUIBREL_OK;
}

extern "C" quibrel_result quibrel_settings_set_machine(quibrel_settings* settings, quibrel_machine machine) {
    if (settings == nullptr || machine < QUIBREL_MACHINE_SONG || machine > QUIBREL_MACHINE_IDEAL)
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "the machine is one of quibrel_machine");
    settings->machine = machine;
    return QUIBREL_OK;
}

extern "C" quibrel_result quibrel_settings_set_stereo(quibrel_settings* settings, quibrel_stereo stereo) {
    if (settings == nullptr || stereo < QUIBREL_STEREO_MACHINE || stereo > QUIBREL_STEREO_CBA)
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "the stereo layout is one of quibrel_stereo");
    settings->stereo = stereo;
    return QUIBREL_OK;
}

extern "C" quibrel_result quibrel_settings_set_separation(quibrel_settings* settings, int percent) {
    if (settings == nullptr || percent < 0 || percent > 100)
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "the separation is 0 to 100 percent");
    settings->separation = percent;
    return QUIBREL_OK;
}

extern "C" quibrel_result quibrel_settings_set_loops(quibrel_settings* settings, int loops) {
    if (settings == nullptr || loops < 0 || loops > 1000)
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "the loops are 0 to 1000");
    settings->loops = loops;
    return QUIBREL_OK;
}

extern "C" quibrel_result quibrel_settings_set_fade_ms(quibrel_settings* settings, int milliseconds) {
    if (settings == nullptr || milliseconds < 0 || milliseconds > 3600000)
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, "the fade is 0 to 3600000 milliseconds");
    settings->fadeMs = milliseconds;
    return QUIBREL_OK;
}

// The C enums keep their numbers for ever; the exports' records may not.
SoundSettings soundSettingsOf(const quibrel_settings& settings) {
    static constexpr SoundMachine kMachines[] = {
        SoundMachine::Song,     SoundMachine::AtariSt, SoundMachine::AtariSte, SoundMachine::Cpc,
        SoundMachine::Spectrum, SoundMachine::Msx,     SoundMachine::Ideal};
    static constexpr StereoLayout kLayouts[] = {StereoLayout::Machine, StereoLayout::Mono, StereoLayout::Abc,
                                                StereoLayout::Acb,     StereoLayout::Bac,  StereoLayout::Bca,
                                                StereoLayout::Cab,     StereoLayout::Cba};
    SoundSettings sound;
    sound.engine = settings.engine == QUIBREL_ENGINE_HIFI ? SoundEngine::Hifi : SoundEngine::Classic;
    sound.machine = kMachines[settings.machine];
    sound.stereo = kLayouts[settings.stereo];
    sound.separation = settings.separation;
    sound.rate = static_cast<uint32_t>(settings.rate);
    if (settings.end == QUIBREL_END_ONE_PASS) {
        sound.loops = settings.loops;
        sound.fadeSeconds = settings.fadeMs / 1000.0;
    }
    return sound;
}
