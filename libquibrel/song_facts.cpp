// The song's facts as the reader found them, and the output's shape.
#include "formats/song_record.h"
#include "song_handle.h"

// Converts frames and sample counts between rates, and answers a caller's questions about an open
// song from what opening and rendering left in it. The getters change nothing, and a null song
// gives 0 or an empty string. scaledSampleCount rounds to the nearest sample by adding half the
// input rate before it divides: 1000 samples from 22050 to 48000 Hz are 2176.87, so 2177. Its
// product is held in 128 bits so that a long count can't overflow.
uint64_t scaledSampleCount(uint64_t samples, int rate, int inputRate) {
    if (rate == inputRate) return samples;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(samples) * rate + inputRate / 2;
    return static_cast<uint64_t>(scaled / inputRate);
}

// Rounds down, counting from the song's start so that the error never adds up: at 22050 Hz and 60
// frames a second, frame 1 starts at 367 and frame 2 at 735.
uint64_t frameStartSample(const SongRecord& song, uint32_t frame, int rate) {
    return static_cast<uint64_t>(frame) * static_cast<uint64_t>(rate) / song.frameRate;
}

extern "C" const char* quibrel_song_format(const quibrel_song* song) {
    return song != nullptr ? songFormatName(song->record.format) : "";
}

extern "C" const char* quibrel_song_container(const quibrel_song* song) {
    if (song == nullptr) return "";
    if (song->record.sndh) return song->record.sndh->icePacked ? "Pack-Ice" : "";
    return song->record.storage.container == SongContainer::Lha ? "LHA" : "";
}

// The text belongs to the song, so the pointer is good only until quibrel_close.
extern "C" const char* quibrel_song_title(const quibrel_song* song) {
    return song != nullptr ? song->title.c_str() : "";
}

extern "C" const char* quibrel_song_author(const quibrel_song* song) {
    return song != nullptr ? song->author.c_str() : "";
}

extern "C" const char* quibrel_song_comment(const quibrel_song* song) {
    return song != nullptr ? song->comment.c_str() : "";
}

extern "C" uint32_t quibrel_song_clock(const quibrel_song* song) {
    return song != nullptr ? song->record.clockHz : 0;
}

extern "C" uint32_t quibrel_song_frame_rate(const quibrel_song* song) {
    return song != nullptr ? song->record.frameRate : 0;
}

extern "C" uint32_t quibrel_song_frames(const quibrel_song* song) {
    return song != nullptr ? song->record.frameCount : 0;
}

extern "C" uint32_t quibrel_song_loop_frame(const quibrel_song* song) {
    return song != nullptr ? song->record.loopFrame : 0;
}

// Counts the song's frames once, without the loops the settings ask for. It widens before
// multiplying, since 32 bits would overflow above 4294967 frames.
extern "C" uint64_t quibrel_song_duration_ms(const quibrel_song* song) {
    if (song == nullptr) return 0;
    return static_cast<uint64_t>(song->record.frameCount) * 1000 / song->record.frameRate;
}

// Judged from the song's clock, not from the machine chosen in the settings.
extern "C" const char* quibrel_song_machine(const quibrel_song* song) {
    return song != nullptr ? soundMachineName(machineForClock(song->record.clockHz)) : "";
}

extern "C" int quibrel_song_subtunes(const quibrel_song* song) {
    if (song == nullptr) return 0;
    return song->record.sndh ? static_cast<int>(song->record.sndh->subtunes.size()) : 1;
}

extern "C" int quibrel_song_subtune(const quibrel_song* song) {
    if (song == nullptr) return 0;
    return song->record.sndh ? song->record.subtune : 1;
}

extern "C" int quibrel_rate(const quibrel_song* song) {
    return song != nullptr ? song->settings.rate : 0;
}

extern "C" int quibrel_channels(const quibrel_song* song) {
    return song != nullptr ? song->settings.channels : 0;
}

// Set even when the song loops, though rendering stops there only for one pass.
extern "C" uint64_t quibrel_length_samples(const quibrel_song* song) {
    return song != nullptr ? song->passSamples : 0;
}

// Counts what was handed out, not what was rendered ahead, and one sample covers all channels. A
// seek moves it to the frame's start.
extern "C" uint64_t quibrel_position_samples(const quibrel_song* song) {
    return song != nullptr ? song->position : 0;
}
