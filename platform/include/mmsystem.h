// Wave-out: the sound device service of our Windows stand-in.
#pragma once

#include "windows.h"

// Declares the wave-out calls, the result codes they return and the records they exchange. A
// stream is opened with a WAVEFORMATEX, then each WAVEHDR is prepared, written, and unprepared
// once it has been handed back. The close comes last, when no buffer is queued any more.
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_INVALPARAM 11
// Wave-only codes start above the general ones, so one MMRESULT can carry either kind:
// WAVERR_STILLPLAYING is 32 + 1 = 33.
#define WAVERR_BASE 32
#define WAVERR_BADFORMAT (WAVERR_BASE + 0)
#define WAVERR_STILLPLAYING (WAVERR_BASE + 1)
#define WAVERR_UNPREPARED (WAVERR_BASE + 2)

// With a 32-bit UINT this is 0xFFFFFFFF. Widened to a 64-bit UINT_PTR it stays 0x00000000FFFFFFFF,
// which differs from (UINT_PTR)-1.
#define WAVE_MAPPER ((UINT)-1)
#define CALLBACK_NULL 0x00000000L
#define CALLBACK_WINDOW 0x00010000L
#define WAVE_FORMAT_PCM 1

// dwFormats bits: 22.05 kHz mono, 8 and 16 bits.
#define WAVE_FORMAT_2M08 0x00000010
#define WAVE_FORMAT_2M16 0x00000040

// WAVEHDR dwFlags.
#define WHDR_DONE 0x00000001
#define WHDR_PREPARED 0x00000002
#define WHDR_BEGINLOOP 0x00000004
#define WHDR_ENDLOOP 0x00000008
#define WHDR_INQUEUE 0x00000010

#define MAXPNAMELEN 32

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    // For PCM this is nSamplesPerSec * nBlockAlign: 22050 Hz mono at 16 bits gives 22050 * 2 =
    // 44100.
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
typedef WAVEFORMATEX* LPWAVEFORMATEX;

struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    // A set of WHDR_ bits, to be tested with a mask: a prepared buffer waiting in the queue reads
    // 0x02 | 0x10 = 0x12.
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};
typedef WAVEHDR* LPWAVEHDR;

struct WAVEOUTCAPSA {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};
typedef WAVEOUTCAPSA* LPWAVEOUTCAPSA;

MMRESULT WINAPI waveOutGetDevCapsA(UINT_PTR deviceId, LPWAVEOUTCAPSA caps, UINT capsSize);
MMRESULT WINAPI waveOutOpen(LPHWAVEOUT device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                            DWORD_PTR instance, DWORD flags);
MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT headerSize);
MMRESULT WINAPI waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT headerSize);
MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT headerSize);
MMRESULT WINAPI waveOutReset(HWAVEOUT device);
MMRESULT WINAPI waveOutClose(HWAVEOUT device);
