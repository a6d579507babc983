// The settings record: one setter per choice, each refusing a value that is
// none of its choices and leaving the record as it was.
#include <new>

#include "song_handle.h"

// The caller makes a record, fills it through the setters in any order and hands it to an open
// call, which copies it, so later changes or freeing don't touch a song already open. Each setter
// checks before it writes and refuses a null record with the same words as a bad value.
// soundSettingsOf then turns the record into the form the exports' sound code takes, using the
// checked enum numbers as table indexes. Without memory the new record is null, and no error
// message is stored.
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

// Only the rate itself is checked here. 22050 is accepted beside any engine, but the hi-fi engine
// and SNDH songs refuse it when the song is started, since the setters may come in any order.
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

namespace {

// More subtunes than any song's header can list.
constexpr int kLargestSubtune = 65535;

// Sets a field to a value within first..last, or refuses it in words.
template <typename Value>
quibrel_result setWithin(quibrel_settings* settings, Value quibrel_settings::*field, Value value, Value first,
                         Value last, const char* refusal) {
    // The null test must come first, as the field is written through the pointer below. Both
    // bounds are allowed: a separation of 100 is stored, 101 is refused and the old value stays.
    // For an enum this compares numbers, so its choices must run without gaps from first to last.
    if (settings == nullptr || value < first || value > last)
        return failWith(QUIBREL_ERROR_INVALID_ARGUMENT, refusal);
    settings->*field = value;
    return QUIBREL_OK;
}

}  // namespace

// The last machine is named here as the upper bound, so one added after it needs a new bound here
// and a new entry in kMachines.
extern "C" quibrel_result quibrel_settings_set_machine(quibrel_settings* settings, quibrel_machine machine) {
    return setWithin(settings, &quibrel_settings::machine, machine, QUIBREL_MACHINE_SONG,
                     QUIBREL_MACHINE_IDEAL, "the machine is one of quibrel_machine");
}

extern "C" quibrel_result quibrel_settings_set_stereo(quibrel_settings* settings, quibrel_stereo stereo) {
    return setWithin(settings, &quibrel_settings::stereo, stereo, QUIBREL_STEREO_MACHINE, QUIBREL_STEREO_CBA,
                     "the stereo layout is one of quibrel_stereo");
}

extern "C" quibrel_result quibrel_settings_set_separation(quibrel_settings* settings, int percent) {
    return setWithin(settings, &quibrel_settings::separation, percent, 0, 100,
                     "the separation is 0 to 100 percent");
}

// Loops, like the fade, count only when the end is one pass; soundSettingsOf leaves both out for a
// loop.
extern "C" quibrel_result quibrel_settings_set_loops(quibrel_settings* settings, int loops) {
    return setWithin(settings, &quibrel_settings::loops, loops, 0, 1000, "the loops are 0 to 1000");
}

extern "C" quibrel_result quibrel_settings_set_fade_ms(quibrel_settings* settings, int milliseconds) {
    return setWithin(settings, &quibrel_settings::fadeMs, milliseconds, 0, 3600000,
                     "the fade is 0 to 3600000 milliseconds");
}

// Whether the song really has this subtune is known only once it is read: opening an SNDH song
// fails if it doesn't, and a YM song ignores the number.
extern "C" quibrel_result quibrel_settings_set_subtune(quibrel_settings* settings, int subtune) {
    return setWithin(settings, &quibrel_settings::subtune, subtune, 0, kLargestSubtune,
                     "the subtune is 0 (the song's own) to 65535");
}

// The C enums keep their numbers for ever; the exports' records may not.
SoundSettings soundSettingsOf(const quibrel_settings& settings) {
    // Indexed by the C enum's number, so the entries must stand in the order of quibrel_machine's
    // values, whatever order SoundMachine has.
    static constexpr SoundMachine kMachines[] = {
        SoundMachine::Song,     SoundMachine::AtariSt, SoundMachine::AtariSte, SoundMachine::Cpc,
        SoundMachine::Spectrum, SoundMachine::Msx,     SoundMachine::Ideal};
    static constexpr StereoLayout kLayouts[] = {StereoLayout::Machine, StereoLayout::Mono, StereoLayout::Abc,
                                                StereoLayout::Acb,     StereoLayout::Bac,  StereoLayout::Bca,
                                                StereoLayout::Cab,     StereoLayout::Cba};
    SoundSettings sound;
    sound.engine = settings.engine == QUIBREL_ENGINE_HIFI ? SoundEngine::Hifi : SoundEngine::Classic;
    // Neither index is checked here; both rely on the ranges the setters enforce.
    sound.machine = kMachines[settings.machine];
    sound.stereo = kLayouts[settings.stereo];
    sound.separation = settings.separation;
    sound.rate = static_cast<uint32_t>(settings.rate);
    // For a loop both fields keep the defaults of SoundSettings.
    if (settings.end == QUIBREL_END_ONE_PASS) {
        sound.loops = settings.loops;
        // Dividing by 1000.0 keeps the fraction: 2500 ms become 2.5 seconds, where whole numbers
        // would give 2.
        sound.fadeSeconds = settings.fadeMs / 1000.0;
    }
    return sound;
}
