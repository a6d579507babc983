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
