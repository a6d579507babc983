// The wave-out calls over the clocked virtual device: capabilities, header
// flags, queue order, reset and close, and the notices posted to the window.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <windows.h>
#include "platform/presenter.h"
#include "platform/virtual_wave_out.h"

namespace {

// Plays buffers through the wave-out calls on a VirtualWaveOut that moves on by the number of
// samples a test gives advance(), so flags, bytes and notices have exact expected values. SetUp
// creates a window and selects the device; a test then opens the stream into the shared stream
// member, queues headers and advances. Finished buffers are announced by messages posted to the
// window, so they reach delivered through recordingProc once pump() has run. A test therefore
// advances or resets first, pumps second and compares last.
constexpr UINT kPumpDone = WM_USER + 5;
// Global because a window procedure is a plain callback with no way to the fixture; SetUp empties
// it so notices don't carry over from one test to the next.
std::vector<MSG> delivered;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_WOM_DONE) {
        MSG msg{};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        delivered.push_back(msg);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window that records the notices, and a device chosen for each test.
class WaveOut : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetPlatform();
        delivered.clear();
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = recordingProc;
        windowClass.lpszClassName = "WaveOutTest";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "WaveOutTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
        selectWaveOutDevice(&device);
    }

    void TearDown() override {
        // A non-null stream means the test left it open, so a test that closes its own stream must
        // set the member back to nullptr. The reset comes first because closing is refused with
        // WAVERR_STILLPLAYING while a buffer is queued.
        if (stream != nullptr) {
            waveOutReset(stream);
            waveOutClose(stream);
        }
        pump();
        // The device is a member of the fixture and dies with it, so it is deselected here.
        selectWaveOutDevice(nullptr);
        platform::resetPlatform();
    }

    MMRESULT open(int bits) {
        // One channel at 22050 Hz: 8 bits give 22050 bytes a second in blocks of 1, 16 bits give
        // 44100 in blocks of 2.
        WAVEFORMATEX format{WAVE_FORMAT_PCM,  1,          22050, (DWORD)(22050 * bits / 8),
                            (WORD)(bits / 8), (WORD)bits, 0};
        return waveOutOpen(&stream, WAVE_MAPPER, &format, (DWORD_PTR)window, 0, CALLBACK_WINDOW);
    }

    // Prepares and queues a header over bytes.
    MMRESULT queue(WAVEHDR& header, std::vector<uint8_t>& bytes) {
        // Starts from flags of 0. The header keeps only a pointer into bytes, so both must stay in
        // place until the buffer is handed back. A failed prepare isn't returned itself; it shows
        // as the write's WAVERR_UNPREPARED.
        header = WAVEHDR{};
        header.lpData = (LPSTR)bytes.data();
        header.dwBufferLength = (DWORD)bytes.size();
        waveOutPrepareHeader(stream, &header, sizeof(WAVEHDR));
        return waveOutWrite(stream, &header, sizeof(WAVEHDR));
    }

    void pump() {
        // Posted messages come out in the order they went in, so this marker follows every notice
        // already waiting. Without it GetMessageA would block on the emptied queue.
        PostMessageA(window, kPumpDone, 0, 0);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != kPumpDone) DispatchMessageA(&msg);
    }

    VirtualWaveOut device;
    HWND window = nullptr;
    HWAVEOUT stream = nullptr;
};

TEST_F(WaveOut, CapabilitiesFollowTheDevice) {
    struct Case {
        VirtualCapabilities capabilities;
        bool succeeds;
        DWORD formats;
    };
    const Case cases[] = {
        {VirtualCapabilities::Both, true, WAVE_FORMAT_2M08 | WAVE_FORMAT_2M16},
        {VirtualCapabilities::EightBitOnly, true, WAVE_FORMAT_2M08},
        {VirtualCapabilities::Neither, true, 0},
        {VirtualCapabilities::QueryFails, false, 0},
    };
    for (const Case& c : cases) {
        // Lives for one pass, so each pass selects its own device before asking.
        VirtualWaveOut chosen(c.capabilities);
        selectWaveOutDevice(&chosen);
        WAVEOUTCAPSA caps{};
        MMRESULT result = waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps);
        EXPECT_EQ(result == MMSYSERR_NOERROR, c.succeeds) << (int)c.capabilities;
        if (c.succeeds) {
            EXPECT_EQ(caps.dwFormats, c.formats) << (int)c.capabilities;
        }
    }
    // The layout of the Windows structure: 2 + 2 + 4 for the ids and version, 32 for the name, 4
    // for the formats, 2 + 2 for channels and padding, 4 for the support flags.
    EXPECT_EQ(sizeof(WAVEOUTCAPSA), 52u);
    selectWaveOutDevice(nullptr);
    WAVEOUTCAPSA caps{};
    EXPECT_NE(waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps), (MMRESULT)MMSYSERR_NOERROR);
}

TEST_F(WaveOut, OpenRefusesWhatTheDeviceCannotPlay) {
    VirtualWaveOut eightOnly(VirtualCapabilities::EightBitOnly);
    selectWaveOutDevice(&eightOnly);
    EXPECT_EQ(open(16), (MMRESULT)WAVERR_BADFORMAT);
    ASSERT_EQ(open(8), (MMRESULT)MMSYSERR_NOERROR);
    // open() passes the address of stream, so the good handle is kept aside and put back whatever
    // the refused call leaves there.
    HWAVEOUT first = stream;
    EXPECT_EQ(open(8), (MMRESULT)MMSYSERR_ALLOCATED) << "one stream at a time";
    stream = first;
    EXPECT_EQ(waveOutClose(stream), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(stream), (MMRESULT)MMSYSERR_INVALHANDLE);
    stream = nullptr;

    VirtualWaveOut failing(VirtualCapabilities::OpenFails);
    selectWaveOutDevice(&failing);
    EXPECT_NE(open(8), (MMRESULT)MMSYSERR_NOERROR);
    stream = nullptr;
}

TEST_F(WaveOut, HeaderFlagsFollowPrepareWriteAndUnprepare) {
    ASSERT_EQ(open(8), (MMRESULT)MMSYSERR_NOERROR);
    std::vector<uint8_t> bytes(100, 7);
    WAVEHDR header{};
    header.lpData = (LPSTR)bytes.data();
    header.dwBufferLength = 100;
    // Set beforehand to show that preparing clears it: the flags must then be exactly
    // WHDR_PREPARED.
    header.dwFlags = WHDR_DONE;
    EXPECT_EQ(waveOutWrite(stream, &header, sizeof(WAVEHDR)), (MMRESULT)WAVERR_UNPREPARED);
    EXPECT_EQ(waveOutPrepareHeader(stream, &header, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(header.dwFlags, (DWORD)WHDR_PREPARED);
    EXPECT_EQ(waveOutWrite(stream, &header, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
    EXPECT_EQ(header.dwFlags, (DWORD)(WHDR_PREPARED | WHDR_INQUEUE));

    // Still queued: neither unprepared nor queued a second time.
    EXPECT_EQ(waveOutUnprepareHeader(stream, &header, sizeof(WAVEHDR)), (MMRESULT)WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutWrite(stream, &header, sizeof(WAVEHDR)), (MMRESULT)WAVERR_STILLPLAYING);
    // Three calls have been refused by now, the first unprepared write among them, but the device
    // counts just one.
    EXPECT_EQ(device.rejectedCount, 1);
    EXPECT_EQ(header.dwFlags, (DWORD)(WHDR_PREPARED | WHDR_INQUEUE));
    EXPECT_EQ(waveOutClose(stream), (MMRESULT)WAVERR_STILLPLAYING);

    // 100 bytes at 8 bits are 100 samples, so the buffer is done with its last sample, not one
    // later.
    device.advance(100);
    EXPECT_EQ(header.dwFlags, (DWORD)(WHDR_PREPARED | WHDR_DONE));
    EXPECT_EQ(waveOutUnprepareHeader(stream, &header, sizeof(WAVEHDR)), (MMRESULT)MMSYSERR_NOERROR);
    // Unpreparing takes away WHDR_PREPARED alone; the done mark stays.
    EXPECT_EQ(header.dwFlags, (DWORD)WHDR_DONE);
    EXPECT_EQ(waveOutPrepareHeader(stream, &header, 8), (MMRESULT)MMSYSERR_INVALPARAM) << "short header size";
}

// Buffers play back to back in queue order; each finished one is handed
// back with one notice naming the stream and the header, in that order.
TEST_F(WaveOut, BuffersPlayInOrderAndNoticesFollowTheQueue) {
    ASSERT_EQ(open(16), (MMRESULT)MMSYSERR_NOERROR);
    std::vector<uint8_t> a(600), b(1000), c(200);
    // Each buffer gets its own byte pattern, so swapped, repeated or dropped data would show in
    // what was heard.
    for (size_t i = 0; i < a.size(); ++i) a[i] = (uint8_t)i;
    for (size_t i = 0; i < b.size(); ++i) b[i] = (uint8_t)(i * 3 + 1);
    for (size_t i = 0; i < c.size(); ++i) c[i] = (uint8_t)(i * 5 + 2);
    WAVEHDR ha, hb, hc;
    queue(ha, a);
    queue(hb, b);
    device.advance(350);  // 700 bytes: all of a, 100 of b
    EXPECT_TRUE(ha.dwFlags & WHDR_DONE);
    EXPECT_FALSE(hb.dwFlags & WHDR_DONE);
    queue(hc, c);
    // At 2 bytes a sample the buffers last 300 + 500 + 100 = 900 samples. 350 have played, so 550
    // of these carry sound and 450 are silent.
    device.advance(1000);  // the rest, then silence
    pump();

    std::vector<uint8_t> expected(a);
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), c.begin(), c.end());
    EXPECT_TRUE(device.heard == expected);
    EXPECT_EQ(device.silentSamples, 1350 - 900);
    ASSERT_EQ(delivered.size(), 3u);
    const WAVEHDR* order[] = {&ha, &hb, &hc};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(delivered[i].hwnd, window);
        EXPECT_EQ(delivered[i].wParam, (WPARAM)stream);
        EXPECT_EQ((const WAVEHDR*)delivered[i].lParam, order[i]);
    }
}

// A reset hands every queued buffer back at once, marked done, with a
// notice each, and the stream goes silent.
TEST_F(WaveOut, ResetHandsEveryBufferBackWithANotice) {
    ASSERT_EQ(open(8), (MMRESULT)MMSYSERR_NOERROR);
    std::vector<uint8_t> bytes[4] = {std::vector<uint8_t>(300, 1), std::vector<uint8_t>(300, 2),
                                     std::vector<uint8_t>(300, 3), std::vector<uint8_t>(300, 4)};
    WAVEHDR headers[4];
    for (int i = 0; i < 4; ++i) queue(headers[i], bytes[i]);
    // The first buffer is finished at sample 300 and the second is cut after 150 of its 300 bytes;
    // the last two haven't begun.
    device.advance(450);
    EXPECT_EQ(waveOutReset(stream), (MMRESULT)MMSYSERR_NOERROR);
    for (const WAVEHDR& header : headers) {
        EXPECT_EQ(header.dwFlags, (DWORD)(WHDR_PREPARED | WHDR_DONE));
        EXPECT_EQ(waveOutUnprepareHeader(stream, const_cast<WAVEHDR*>(&header), sizeof(WAVEHDR)),
                  (MMRESULT)MMSYSERR_NOERROR);
    }
    // The stream is still open but its queue is empty, so these samples add to the silence and the
    // heard bytes stay at 450.
    device.advance(100);
    EXPECT_EQ(device.heardBytes, 450);
    EXPECT_EQ(device.silentSamples, 100);
    pump();
    // One notice comes from the buffer that played to its end and three from the reset, still in
    // queue order.
    ASSERT_EQ(delivered.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ((const WAVEHDR*)delivered[i].lParam, &headers[i]);
    EXPECT_EQ(waveOutClose(stream), (MMRESULT)MMSYSERR_NOERROR);
    stream = nullptr;
}

}  // namespace
