// SDL's callback thread pulls straight from the player core. The device is
// opened for the run and closed at its end, and also while nothing is to be
// heard (SDL's thread keeps waking for a paused device): closed, the audio
// subsystem is let go too, so that nothing of SDL's wakes. Before it closes
// for a rest, the held level (the chip's, far from 0) goes down to 0 over a
// fifth of a second, so that the speakers do not thump at the step to the
// sound server's silence, and opened again it rises back to that level
// before the feed goes on from it; the feed is not pulled meanwhile, so
// nothing of it is lost. SDL's reason is kept for a device that does
// not open or stops by itself. SDL's disk driver records to a file that
// nobody hears as it goes: it waits for samples still being rendered
// rather than recording a held one when the engine falls behind.
#include "player/sdl_sound_output.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string_view>
#include <thread>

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
    // Closes the device; with the subsystem too when the output stops (a
    // rest keeps it: SDL leaks a little each time it starts its audio again).
    void close(bool subsystem);
    bool subsystem_ = false;  // the audio subsystem is started
    bool recording_ = false;  // the driver writes a file, not to a listener

    int wanted_;
    int obtained_ = 0;
    int sampleRate_ = 0;
    int channels_ = 1;  // the feed's: mono, or left and right interleaved
    SampleFeed* feed_ = nullptr;
    // The fade before a rest: samples of it left (-1: none), the level it
    // starts from (each channel's last sample written), the buffers written
    // since it ended.
    std::atomic<int> fadeLeft_{-1};
    std::atomic<int> riseLeft_{0};  // of the rise after a rest
    int16_t riseTo_[2] = {};        // the levels held when the rest began
    int fadeLength_ = 1;
    int16_t level_[2] = {};
    std::atomic<int> silentBuffers_{0};
    // The device, and why it did not open again after a rest; lost() reads
    // them from a front's thread.
    mutable std::mutex mutex_;
    SDL_AudioDeviceID device_ = 0;
    std::string failed_;
};

// The subsystem and the device, paused (SDL's silence, not the feed's held sample).
bool SdlSoundOutput::open(std::string& error) {
    quietSoundLibrary();
    if (!subsystem_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = sdlReason();
        return false;
    }
    subsystem_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    recording_ = driver != nullptr && std::string_view(driver) == "disk";
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels_);
    wanted.samples = static_cast<Uint16>(wanted_);
    wanted.callback = &SdlSoundOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        error = sdlReason();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    std::lock_guard lock(mutex_);
    device_ = device;
    obtained_ = obtained.samples;
    return true;
}

// Closing waits for a running callback to return.
void SdlSoundOutput::close(bool subsystem) {
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard lock(mutex_);
        device = device_;
        device_ = 0;
    }
    if (device != 0) SDL_CloseAudioDevice(device);
    if (subsystem && subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

bool SdlSoundOutput::start(int sampleRate, SampleFeed& feed, std::string& error) {
    if (feed_ != nullptr) return true;
    sampleRate_ = sampleRate;
    channels_ = feed.channels();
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
    close(true);
    feed_ = nullptr;
}

void SdlSoundOutput::suspend() {
    fadeLength_ = std::max(sampleRate_ / 5, 1);
    silentBuffers_ = 0;
    fadeLeft_ = fadeLength_;
    // The fade and one whole buffer of silence heard; a device that has
    // stopped taking buffers is closed after a second all the same.
    for (int waited = 0; waited < 200 && silentBuffers_ < 2; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    close(false);
    fadeLeft_ = -1;
}

void SdlSoundOutput::resume() {
    if (feed_ == nullptr) return;
    fadeLeft_ = -1;
    riseTo_[0] = level_[0];
    riseTo_[1] = level_[1];
    riseLeft_ = fadeLength_;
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
    auto* samples = reinterpret_cast<int16_t*>(out);
    const int ch = output.channels_;
    const int count = bytes / (2 * ch);  // frames
    int left = output.fadeLeft_.load();
    if (left < 0) {
        int risen = 0;
        for (int rise = output.riseLeft_.load(); rise > 0 && risen < count; --rise, ++risen)
            for (int c = 0; c < ch; ++c)
                samples[risen * ch + c] = static_cast<int16_t>(
                    int64_t{output.riseTo_[c]} * (output.fadeLength_ - rise + 1) / output.fadeLength_);
        output.riseLeft_ -= risen;
        if (output.recording_)
            output.feed_->pullRendered(samples + risen * ch, count - risen);
        else
            output.feed_->pull(samples + risen * ch, count - risen);
        if (count > 0)
            for (int c = 0; c < ch; ++c) output.level_[c] = samples[(count - 1) * ch + c];
        return;
    }
    if (left == 0) ++output.silentBuffers_;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < ch; ++c)
            samples[i * ch + c] = static_cast<int16_t>(int64_t{output.level_[c]} * left / output.fadeLength_);
        if (left > 0) --left;
    }
    output.fadeLeft_ = left;
}

}  // namespace

std::unique_ptr<SoundOutput> makeSdlSoundOutput(int bufferSamples) {
    return std::make_unique<SdlSoundOutput>(bufferSamples);
}
