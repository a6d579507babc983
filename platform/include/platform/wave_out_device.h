// The sound device behind the wave-out calls: a small interface with one
// implementation per kind of output (real sound, a clocked device for tests),
// chosen by the program or test at run time.
#pragma once

#include <cstddef>
#include <cstdint>

#include <mmsystem.h>

// What a device sees of the queue, for devices that keep a record of it.
enum class WaveOutEvent { Queued, HandedBack, Rejected };

class WaveOutDevice {
public:
    virtual ~WaveOutDevice() = default;

    // Fills caps; nonzero when no device can be used at all.
    virtual MMRESULT queryCapabilities(WAVEOUTCAPSA& caps) = 0;

    // Starts taking bytes from stream with pullWaveOutBytes; nonzero on failure.
    virtual MMRESULT start(const WAVEFORMATEX& format, HWAVEOUT stream) = 0;

    // Stops taking bytes; after it returns the device no longer touches stream.
    virtual void stop() = 0;

    // Called with the queue locked at every queue change.
    virtual void observe(WaveOutEvent, const WAVEHDR*) {}
};

// Chooses the device behind the wave-out calls; null leaves none (the calls
// then report MMSYSERR_NODRIVER). The device must outlive every stream.
void selectWaveOutDevice(WaveOutDevice* device);
WaveOutDevice* selectedWaveOutDevice();

// Copies up to count queued bytes into out, hands back each buffer it
// finishes (done flag and one MM_WOM_DONE notice) and returns the bytes
// copied; the device plays silence for the rest. Safe from any thread.
size_t pullWaveOutBytes(HWAVEOUT stream, uint8_t* out, size_t count);
