// SDL device: SDL's callback thread copies bytes out of the queued buffers
// (silence when none are queued) and so hands finished buffers back. It never
// renders; the buffers are refilled on the GUI thread.
#include "platform/sdl_wave_out.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

class SdlWaveOut : public WaveOutDevice {
public:
    MMRESULT queryCapabilities(WAVEOUTCAPSA& caps) override;
    MMRESULT start(const WAVEFORMATEX& format, HWAVEOUT stream) override;
    void stop() override;

private:
    static void SDLCALL fill(void* self, Uint8* out, int length);
    SDL_AudioDeviceID openSdlDevice(int bits, int samples, SDL_AudioSpec* obtained, void* userdata);

    SDL_AudioDeviceID device_ = 0;
    HWAVEOUT stream_ = nullptr;
    Uint8 silence_ = 0;
};

// Opens the default output at 22050 Hz mono, letting SDL convert to whatever
// the hardware wants, so the callback always sees our own format.
SDL_AudioDeviceID SdlWaveOut::openSdlDevice(int bits, int samples, SDL_AudioSpec* obtained, void* userdata) {
    SDL_AudioSpec wanted{};
    wanted.freq = 22050;
    wanted.format = bits == 16 ? AUDIO_S16LSB : AUDIO_U8;
    wanted.channels = 1;
    wanted.samples = static_cast<Uint16>(samples);
    wanted.callback = userdata != nullptr ? &SdlWaveOut::fill : nullptr;
    wanted.userdata = userdata;
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, obtained, 0);
}

// The program's boxes name no cause; SDL's own reason goes to standard error
// so that a user can see why there is no sound.
void reportSdlFailure() {
    const char* reason = SDL_GetError();
    std::fprintf(stderr, "quibrel: no sound output: %s\n",
                 reason != nullptr && reason[0] != '\0' ? reason : "SDL gave no reason");
}

// Reports both 22.05 kHz mono widths when an output device can be opened.
// The probe asks for a small buffer: closing a device waits about two of its
// buffers, and this wait delays the program's first window.
MMRESULT SdlWaveOut::queryCapabilities(WAVEOUTCAPSA& caps) {
    if (device_ != 0) return MMSYSERR_ALLOCATED;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportSdlFailure();
        return MMSYSERR_NODRIVER;
    }
    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID probe = openSdlDevice(16, 128, &obtained, nullptr);
    if (probe == 0) reportSdlFailure();
    if (probe != 0) SDL_CloseAudioDevice(probe);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (probe == 0) return MMSYSERR_NODRIVER;
    caps = WAVEOUTCAPSA{};
    std::strncpy(caps.szPname, "SDL audio output", MAXPNAMELEN - 1);
    caps.wChannels = 1;
    caps.dwFormats = WAVE_FORMAT_2M08 | WAVE_FORMAT_2M16;
    return MMSYSERR_NOERROR;
}

MMRESULT SdlWaveOut::start(const WAVEFORMATEX& format, HWAVEOUT stream) {
    if (device_ != 0) return MMSYSERR_ALLOCATED;
    if (format.nSamplesPerSec != 22050) return WAVERR_BADFORMAT;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportSdlFailure();
        return MMSYSERR_NODRIVER;
    }
    stream_ = stream;
    SDL_AudioSpec obtained{};
    device_ = openSdlDevice(format.wBitsPerSample, 1024, &obtained, this);
    if (device_ == 0) {
        reportSdlFailure();
        stream_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return MMSYSERR_ALLOCATED;
    }
    silence_ = obtained.silence;
    SDL_PauseAudioDevice(device_, 0);
    return MMSYSERR_NOERROR;
}

// Closing waits for a running callback to return, so the stream is no
// longer touched afterwards.
void SdlWaveOut::stop() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    stream_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL SdlWaveOut::fill(void* self, Uint8* out, int length) {
    SdlWaveOut& device = *static_cast<SdlWaveOut*>(self);
    size_t copied = pullWaveOutBytes(device.stream_, out, (size_t)length);
    if (copied < (size_t)length) std::memset(out + copied, device.silence_, (size_t)length - copied);
}

}  // namespace

WaveOutDevice& sdlWaveOut() {
    static SdlWaveOut device;
    return device;
}
