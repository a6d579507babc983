// The wave-out calls: device capabilities, open and close, and the queue of
// buffers a stream plays in order, each handed back with one MM_WOM_DONE
// notice to the callback window. The bytes are taken by the selected device.
#include <cstring>
#include <mutex>

#include <windows.h>
#include "platform/wave_out_device.h"

// One open stream. The mutex guards the queue and the header flags it
// changes, between the GUI thread and the device's thread.
struct PlatformWaveOut {
    std::mutex lock;
    WaveOutDevice* device = nullptr;
    HWND window = nullptr;  // null: no notices (CALLBACK_NULL)
    WAVEHDR* head = nullptr;
    WAVEHDR* tail = nullptr;
    DWORD headOffset = 0;  // bytes of the head buffer already taken
};

namespace {

WaveOutDevice* selected = nullptr;

// The one stream that may be open at a time, like a single sound card.
PlatformWaveOut* openStream = nullptr;
std::mutex openLock;

bool isDeviceId(UINT_PTR deviceId) {
    return deviceId == 0 || deviceId == (UINT_PTR)WAVE_MAPPER || deviceId == (UINT_PTR)-1;
}

bool isStream(HWAVEOUT stream) {
    std::lock_guard<std::mutex> guard(openLock);
    return stream != nullptr && stream == openStream;
}

bool isPlayableFormat(const WAVEFORMATEX* format) {
    return format != nullptr && format->wFormatTag == WAVE_FORMAT_PCM && format->nChannels == 1 &&
           (format->wBitsPerSample == 8 || format->wBitsPerSample == 16) &&
           format->nBlockAlign == format->wBitsPerSample / 8 && format->nSamplesPerSec > 0;
}

// Marks the head buffer done, unlinks it and posts its notice. Queue locked.
void handBackHead(PlatformWaveOut& stream) {
    WAVEHDR* header = stream.head;
    stream.head = header->lpNext;
    if (stream.head == nullptr) stream.tail = nullptr;
    stream.headOffset = 0;
    header->lpNext = nullptr;
    header->dwFlags = (header->dwFlags & ~(DWORD)WHDR_INQUEUE) | WHDR_DONE;
    stream.device->observe(WaveOutEvent::HandedBack, header);
    if (stream.window != nullptr) PostMessageA(stream.window, MM_WOM_DONE, (WPARAM)&stream, (LPARAM)header);
}

MMRESULT checkHeader(HWAVEOUT stream, LPWAVEHDR header, UINT headerSize) {
    if (!isStream(stream)) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || headerSize < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

}  // namespace

void selectWaveOutDevice(WaveOutDevice* device) {
    selected = device;
}

WaveOutDevice* selectedWaveOutDevice() {
    return selected;
}

MMRESULT WINAPI waveOutGetDevCapsA(UINT_PTR deviceId, LPWAVEOUTCAPSA caps, UINT capsSize) {
    if (!isDeviceId(deviceId)) return MMSYSERR_BADDEVICEID;
    if (caps == nullptr) return MMSYSERR_INVALPARAM;
    if (selected == nullptr) return MMSYSERR_NODRIVER;
    WAVEOUTCAPSA full{};
    MMRESULT result = selected->queryCapabilities(full);
    if (result != MMSYSERR_NOERROR) return result;
    std::memcpy(caps, &full, capsSize < sizeof full ? capsSize : sizeof full);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutOpen(LPHWAVEOUT device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                            DWORD_PTR instance, DWORD flags) {
    (void)instance;
    if (!isDeviceId(deviceId)) return MMSYSERR_BADDEVICEID;
    if (device == nullptr || (flags != CALLBACK_WINDOW && flags != CALLBACK_NULL)) return MMSYSERR_INVALPARAM;
    if (!isPlayableFormat(format)) return WAVERR_BADFORMAT;
    if (selected == nullptr) return MMSYSERR_NODRIVER;
    std::lock_guard<std::mutex> guard(openLock);
    if (openStream != nullptr) return MMSYSERR_ALLOCATED;
    PlatformWaveOut* stream = new PlatformWaveOut;
    stream->device = selected;
    stream->window = flags == CALLBACK_WINDOW ? (HWND)callback : nullptr;
    MMRESULT result = selected->start(*format, stream);
    if (result != MMSYSERR_NOERROR) {
        delete stream;
        return result;
    }
    openStream = stream;
    *device = stream;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT stream, LPWAVEHDR header, UINT headerSize) {
    MMRESULT result = checkHeader(stream, header, headerSize);
    if (result != MMSYSERR_NOERROR) return result;
    std::lock_guard<std::mutex> guard(stream->lock);
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags = (header->dwFlags | WHDR_PREPARED) & ~(DWORD)WHDR_DONE;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutWrite(HWAVEOUT stream, LPWAVEHDR header, UINT headerSize) {
    MMRESULT result = checkHeader(stream, header, headerSize);
    if (result != MMSYSERR_NOERROR) return result;
    std::lock_guard<std::mutex> guard(stream->lock);
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    // A buffer already queued would corrupt the chain; refuse and let the
    // device record it.
    if (header->dwFlags & WHDR_INQUEUE) {
        stream->device->observe(WaveOutEvent::Rejected, header);
        return WAVERR_STILLPLAYING;
    }
    header->dwFlags = (header->dwFlags | WHDR_INQUEUE) & ~(DWORD)WHDR_DONE;
    header->lpNext = nullptr;
    if (stream->tail != nullptr)
        stream->tail->lpNext = header;
    else
        stream->head = header;
    stream->tail = header;
    stream->device->observe(WaveOutEvent::Queued, header);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT stream, LPWAVEHDR header, UINT headerSize) {
    MMRESULT result = checkHeader(stream, header, headerSize);
    if (result != MMSYSERR_NOERROR) return result;
    std::lock_guard<std::mutex> guard(stream->lock);
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags &= ~(DWORD)WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutReset(HWAVEOUT stream) {
    if (!isStream(stream)) return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> guard(stream->lock);
    while (stream->head != nullptr) handBackHead(*stream);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutClose(HWAVEOUT stream) {
    if (!isStream(stream)) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> guard(stream->lock);
        if (stream->head != nullptr) return WAVERR_STILLPLAYING;
    }
    // The device may still be pulling (finding the queue empty); stop it
    // without holding the queue, which its thread may be waiting for.
    stream->device->stop();
    std::lock_guard<std::mutex> guard(openLock);
    openStream = nullptr;
    delete stream;
    return MMSYSERR_NOERROR;
}

size_t pullWaveOutBytes(HWAVEOUT stream, uint8_t* out, size_t count) {
    std::lock_guard<std::mutex> guard(stream->lock);
    size_t copied = 0;
    while (stream->head != nullptr && copied < count) {
        WAVEHDR* header = stream->head;
        size_t left = header->dwBufferLength - stream->headOffset;
        size_t take = left < count - copied ? left : count - copied;
        if (take > 0) std::memcpy(out + copied, header->lpData + stream->headOffset, take);
        copied += take;
        stream->headOffset += (DWORD)take;
        if (stream->headOffset >= header->dwBufferLength) handBackHead(*stream);
    }
    return copied;
}
