// Choosing the engine a sample source plays with.
#include "sound/sound_source.h"

#if QUIBREL_HIFI_SOURCE
#include "sound/hifi_source.h"
#endif

std::unique_ptr<SampleSource> makeSoundSource(const SoundSettings& settings) {
#if QUIBREL_HIFI_SOURCE
    if (settings.engine == SoundEngine::Hifi) return makeHifiSource(settings);
#else
    (void)settings;
#endif
    return makeClassicSource();
}

SourceFactory soundSourceFactory(const SoundSettings& settings) {
    return [settings] { return makeSoundSource(settings); };
}

std::unique_ptr<SampleSource> startSoundSource(const SongRecord& song, const SoundSettings& settings,
                                               const PlayerSettings& emulation, std::string& problem) {
    std::unique_ptr<SampleSource> source = makeSoundSource(settings);
    if (!source->start(song, emulation, problem)) return nullptr;
    return source;
}
