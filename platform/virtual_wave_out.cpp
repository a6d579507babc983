// The clocked test device: nothing plays until the test advances the clock.
#include "platform/virtual_wave_out.h"

#include <cstring>

// Stands in for a sound card whose abilities are fixed at construction, so that each way of
// failing can be chosen. A successful start remembers the stream, and advance then pulls its
// queued bytes on the caller's thread, counting what was heard and what was silent. Queue events
// arrive through observe. The counts outlive stop, which merely detaches the stream.
VirtualWaveOut::VirtualWaveOut(VirtualCapabilities capabilities) : capabilities_(capabilities) {}

MMRESULT VirtualWaveOut::queryCapabilities(WAVEOUTCAPSA& caps) {
    if (capabilities_ == VirtualCapabilities::QueryFails) return MMSYSERR_NODRIVER;
    caps = WAVEOUTCAPSA{};
    std::strncpy(caps.szPname, "Virtual wave-out", MAXPNAMELEN - 1);
    caps.wChannels = 1;
    switch (capabilities_) {
        case VirtualCapabilities::EightBitOnly:
            caps.dwFormats = WAVE_FORMAT_2M08;
            break;
        case VirtualCapabilities::Neither:
            caps.dwFormats = 0;
            break;
        // Covers OpenFails too: the formats are reported as usual, and the failure comes later in
        // start.
        default:
            caps.dwFormats = WAVE_FORMAT_2M08 | WAVE_FORMAT_2M16;
            break;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT VirtualWaveOut::start(const WAVEFORMATEX& format, HWAVEOUT stream) {
    if (capabilities_ == VirtualCapabilities::OpenFails || capabilities_ == VirtualCapabilities::QueryFails)
        return MMSYSERR_ALLOCATED;
    bool supported = capabilities_ == VirtualCapabilities::Both ||
                     (capabilities_ == VirtualCapabilities::EightBitOnly && format.wBitsPerSample == 8);
    if (!supported || format.nSamplesPerSec != 22050) return WAVERR_BADFORMAT;
    stream_ = stream;
    bytesPerSample_ = format.nBlockAlign;
    ++openCount;
    return MMSYSERR_NOERROR;
}

void VirtualWaveOut::stop() {
    stream_ = nullptr;
}

void VirtualWaveOut::observe(WaveOutEvent kind, const WAVEHDR* header) {
    if (kind == WaveOutEvent::Queued) ++queuedCount;
    if (kind == WaveOutEvent::HandedBack) ++handedBackCount;
    if (kind == WaveOutEvent::Rejected) ++rejectedCount;
    if (keepRecords) events.push_back({kind, header});
}

void VirtualWaveOut::advance(int samples) {
    if (stream_ == nullptr || samples <= 0) return;
    // Play in slices, as a sound card's period would.
    uint8_t slice[4096];
    // With 16-bit mono, 5000 samples are 10000 bytes, pulled as 4096, 4096 and 1808.
    size_t left = (size_t)samples * bytesPerSample_;
    while (left > 0) {
        size_t want = left < sizeof slice ? left : sizeof slice;
        size_t got = pullWaveOutBytes(stream_, slice, want);
        if (keepRecords) heard.insert(heard.end(), slice, slice + got);
        heardBytes += (int64_t)got;
        // A short pull means the queue ran empty; the missing bytes count as silence.
        silentSamples += (int64_t)((want - got) / bytesPerSample_);
        // Time passes by the amount asked for, not the amount received, so the loop ends even with
        // nothing queued.
        left -= want;
    }
}
