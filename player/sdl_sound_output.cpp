// SDL's callback thread pulls straight from the player core. The device is
// opened once for the run and closed at its end; SDL's reason is kept for a
// device that does not open or stops by itself.
#include "player/sdl_sound_output.h"

#include <SDL.h>

#include "player/quiet_sound_library.h"

namespace {

std::string sdlReason() {
    const char* reason = SDL_GetError();
    return reason != nullptr && reason[0] != '\0' ? reason : "SDL gave no reason";
}

class SdlSoundOutput final : public SoundOutput {
public:
    explicit SdlSoundOutput(int bufferSamples) : wanted_(bufferSamples) {}
    ~SdlSoundOutput() override { stop(); }

    bool start(int sampleRate, SampleFeed& feed, std::string& error) override;
    void play() override;
    void stop() override;
    int bufferSamples() const override { return obtained_; }
    bool lost(std::string& why) const override;

private:
    static void SDLCALL fill(void* self, Uint8* out, int bytes);

    int wanted_;
    int obtained_ = 0;
    SDL_AudioDeviceID device_ = 0;
    SampleFeed* feed_ = nullptr;
};

bool SdlSoundOutput::start(int sampleRate, SampleFeed& feed, std::string& error) {
    if (device_ != 0) return true;
    quietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = sdlReason();
        return false;
    }
    feed_ = &feed;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(wanted_);
    wanted.callback = &SdlSoundOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        error = sdlReason();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    obtained_ = obtained.samples;
    return true;
}

// A device opens paused (SDL's silence, not the feed's held sample).
void SdlSoundOutput::play() {
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

// Closing waits for a running callback to return.
void SdlSoundOutput::stop() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    feed_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundOutput::lost(std::string& why) const {
    if (device_ == 0 || SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) return false;
    why = "the sound device stopped (" + sdlReason() + ")";
    return true;
}

void SDLCALL SdlSoundOutput::fill(void* self, Uint8* out, int bytes) {
    auto& output = *static_cast<SdlSoundOutput*>(self);
    output.feed_->pull(reinterpret_cast<int16_t*>(out), bytes / 2);
}

}  // namespace

std::unique_ptr<SoundOutput> makeSdlSoundOutput(int bufferSamples) {
    return std::make_unique<SdlSoundOutput>(bufferSamples);
}
