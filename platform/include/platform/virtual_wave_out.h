// A wave-out device for tests: configurable capabilities and a manual clock.
// Each advance plays that many samples from the queue, and the device keeps
// a record of every byte heard and every queue event.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/wave_out_device.h"

enum class VirtualCapabilities { Both, EightBitOnly, Neither, QueryFails, OpenFails };

struct VirtualQueueEvent {
    WaveOutEvent kind;
    const WAVEHDR* header;
};

class VirtualWaveOut : public WaveOutDevice {
public:
    explicit VirtualWaveOut(VirtualCapabilities capabilities = VirtualCapabilities::Both);

    MMRESULT queryCapabilities(WAVEOUTCAPSA& caps) override;
    MMRESULT start(const WAVEFORMATEX& format, HWAVEOUT stream) override;
    void stop() override;
    void observe(WaveOutEvent kind, const WAVEHDR* header) override;

    // Plays the given number of samples: queued bytes first, silence after.
    void advance(int samples);

    bool isOpen() const { return stream_ != nullptr; }
    int bytesPerSample() const { return bytesPerSample_; }

    // Records; keepRecords false keeps only the counters (no allocation).
    bool keepRecords = true;
    std::vector<uint8_t> heard;             // every byte taken from the queue
    std::vector<VirtualQueueEvent> events;  // queue changes in order
    int64_t heardBytes = 0;
    int64_t silentSamples = 0;  // samples played with the queue empty
    int64_t queuedCount = 0;
    int64_t handedBackCount = 0;
    int64_t rejectedCount = 0;  // writes of a buffer that was still queued
    int openCount = 0;

private:
    VirtualCapabilities capabilities_;
    HWAVEOUT stream_ = nullptr;
    int bytesPerSample_ = 1;
};
