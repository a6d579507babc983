// Where the player's sound goes: a device that pulls signed 16-bit frames
// (mono, or left and right interleaved) from a feed on a thread of its own. SDL in programs; a capture
// pulled by hand in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SampleFeed {
public:
    virtual ~SampleFeed() = default;
    // Writes count frames (count x channels() samples) at out; called from
    // the output's thread.
    virtual void pull(int16_t* out, int count) = 0;
    // The same for an output nobody hears as it goes (a recording to a
    // file): it waits, within a bound, for frames still being rendered
    // instead of writing the held one, so that what it keeps does not
    // depend on how busy the machine is.
    virtual void pullRendered(int16_t* out, int count) { pull(out, count); }
    // Samples a frame: 1 or 2, fixed for the feed's life.
    virtual int channels() const { return 1; }
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Opens the device for sampleRate and feed, silent until play(); on
    // failure, error says why.
    virtual bool start(int sampleRate, SampleFeed& feed, std::string& error) = 0;
    // Starts taking samples from the feed; any thread may call it.
    virtual void play() = 0;
    // Stops; no pull runs once it returns.
    virtual void stop() = 0;
    // Closes the device while nothing is to be heard (a long pause, the
    // end of the list), so that its thread stops waking: an open device
    // is called every buffer even while it is silent. No pull runs once it
    // returns. resume() opens it again and plays; a device that does not
    // open is reported by lost(). Both from the thread that started it.
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Samples the output takes at a time: sound beyond the player's reach.
    virtual int bufferSamples() const = 0;
    // Whether the output stopped by itself (a device unplugged), and why.
    virtual bool lost(std::string& why) const = 0;
};

// A test sink: it pulls only when asked, on the caller's thread, and keeps
// everything it pulled.
class CaptureOutput final : public SoundOutput {
public:
    bool start(int sampleRate, SampleFeed& feed, std::string& error) override;
    void play() override {}  // it pulls only when asked
    void stop() override { feed_ = nullptr; }
    void suspend() override {}  // nothing of its own wakes
    void resume() override {}
    int bufferSamples() const override { return 0; }
    bool lost(std::string&) const override { return false; }

    // Pulls count frames and keeps them; nothing when not started.
    void pullNow(int count);

    int sampleRate = 0;
    int channels = 1;  // the feed's, interleaved in captured
    std::vector<int16_t> captured;

private:
    SampleFeed* feed_ = nullptr;
};
