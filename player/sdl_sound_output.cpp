// SDL's callback thread pulls straight from the player core. The device is
// opened for the run and closed at its end, and also while nothing is to be
// heard (SDL's thread keeps waking for a paused device): closed, the audio
// subsystem is let go too, so that nothing of SDL's wakes. SDL's reason is
// kept for a device that does not open or stops by itself.
#include "player/sdl_sound_output.h"

#include <SDL.h>

#include <mutex>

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
    void suspend() override;
    void resume() override;
    int bufferSamples() const override { return obtained_; }
    bool lost(std::string& why) const override;

private:
    static void SDLCALL fill(void* self, Uint8* out, int bytes);
    bool open(std::string& error);
    void close();

    int wanted_;
    int obtained_ = 0;
    int sampleRate_ = 0;
    SampleFeed* feed_ = nullptr;
    // The device, and why it did not open again after a rest; lost() reads
    // them from a front's thread.
    mutable std::mutex mutex_;
    SDL_AudioDeviceID device_ = 0;
    std::string failed_;
};

// The subsystem and the device, paused (SDL's silence, not the feed's held sample).
bool SdlSoundOutput::open(std::string& error) {
    quietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = sdlReason();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(wanted_);
    wanted.callback = &SdlSoundOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        error = sdlReason();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    std::lock_guard lock(mutex_);
    device_ = device;
    obtained_ = obtained.samples;
    return true;
}

// Closing waits for a running callback to return.
void SdlSoundOutput::close() {
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard lock(mutex_);
        device = device_;
        device_ = 0;
    }
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundOutput::start(int sampleRate, SampleFeed& feed, std::string& error) {
    if (feed_ != nullptr) return true;
    sampleRate_ = sampleRate;
    feed_ = &feed;
    if (open(error)) return true;
    feed_ = nullptr;
    return false;
}

void SdlSoundOutput::play() {
    std::lock_guard lock(mutex_);
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void SdlSoundOutput::stop() {
    close();
    feed_ = nullptr;
}

void SdlSoundOutput::suspend() {
    close();
}

void SdlSoundOutput::resume() {
    if (feed_ == nullptr) return;
    {
        std::lock_guard lock(mutex_);
        if (device_ != 0 || !failed_.empty()) return;
    }
    std::string error;
    if (!open(error)) {
        std::lock_guard lock(mutex_);
        failed_ = error;
        return;
    }
    play();
}

bool SdlSoundOutput::lost(std::string& why) const {
    std::lock_guard lock(mutex_);
    if (!failed_.empty()) {
        why = "the sound device did not open again (" + failed_ + ")";
        return true;
    }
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
