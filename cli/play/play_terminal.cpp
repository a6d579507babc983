// The terminal front, on ncurses: a status area redrawn in place (ncurses
// sends only what changed), single keys read without echo, the terminal's
// own capabilities from terminfo, resizes, and the terminal put back as it
// was when the front closes, whatever ends the run.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <cwchar>

#include "io/printable.h"
#include "formats/song_text.h"
#include "play_front.h"
#include "play_signals.h"
#include "play_text.h"

// Holds the curses screen, the keyboard stream and the display state of an interactive run.
// openTerminalFront builds it and returns it with closeFront as its deleter, so a failed opening
// and a normal end share one cleanup. runTerminalFront then loops: signal and device checks,
// player events, a full draw from a fresh PlayerView, a wait for keys, and answerKey for each key
// waiting. Most keys act on PlayerCore, and the following draw shows the result; help and notice
// are kept here.
class TerminalFront {
public:
    SCREEN* screen = nullptr;
    // Either stdin, which must stay open, or the /dev/tty stream; ownKeyboard tells closeFront
    // which.
    std::FILE* keyboard = nullptr;
    bool ownKeyboard = false;  // /dev/tty, opened here
    bool utf8 = false;         // the terminal shows UTF-8
    bool help = false;
    bool classicSettings = true;  // false with the hi-fi engine: w, v and d do not apply
    SoundSettings sound;          // for the machine each song plays as
    // Stays on screen until another notice replaces it.
    std::string notice;           // the last song that could not be read, or a key that does not apply
};

namespace {

// The longest wait for a key: with none pressed, the screen is redrawn and signals are checked
// about 12 times a second.
constexpr int kRedrawMilliseconds = 80;
constexpr double kGainStepDb = 3.0;
constexpr int kMeterWidth = 16;
// Labels start in column 1, so the values beside them start in column 10.
constexpr int kLabelWidth = 9;

// Also takes a half-opened front, whose screen may still be null. The keyboard stream is closed
// after curses has finished with it.
void closeFront(TerminalFront* front) {
    if (front->screen != nullptr) {
        endwin();
        delscreen(front->screen);
    }
    if (front->ownKeyboard) std::fclose(front->keyboard);
    delete front;
}

// Needs newterm to have loaded the terminal's description. tigetstr returns null for a capability
// the terminal lacks and -1 for a name that is no string capability.
bool placesCursor() {
    const char* move = tigetstr(const_cast<char*>("cup"));
    return move != nullptr && move != reinterpret_cast<char*>(-1);
}

// The code point at text[i] (a valid sequence of length n).
char32_t codePointAt(const std::string& text, size_t i, size_t n) {
    if (n == 1) return static_cast<unsigned char>(text[i]);
    // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For the bytes C3 A9, 0xC3 gives 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t point = static_cast<unsigned char>(text[i]) & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return point;
}

// As much of a printable text as fits in columns; on a terminal that does
// not show UTF-8, each other character as '?'.
std::string fitColumns(const std::string& text, int columns, bool utf8) {
    std::string out;
    int used = 0;
    for (size_t i = 0; i < text.size();) {
        // At least 1, so the loop moves on even where no sequence is recognised.
        const size_t n = std::max<size_t>(utf8SequenceLength(text, i), 1);
        // Wide characters take two columns and combining ones none; the -1 that wcwidth gives for
        // an unprintable one counts as 0.
        const int width = n == 1 ? 1
                          : utf8 ? std::max(wcwidth(static_cast<wchar_t>(codePointAt(text, i, n))), 0)
                                 : 1;
        // A wide character with only one column left is dropped whole, along with all that follows
        // it.
        if (used + width > columns) break;
        out += n == 1 || utf8 ? text.substr(i, n) : "?";
        used += width;
        i += n;
    }
    return out;
}

void putText(int y, int x, const std::string& text, const TerminalFront& front,
             attr_t attributes = A_NORMAL) {
    // On a small terminal, rows and columns past the edge are left out; this also keeps the width
    // passed to fitColumns above 0.
    if (y >= LINES || x >= COLS) return;
    attron(attributes);
    mvaddstr(y, x, fitColumns(text, COLS - x, front.utf8).c_str());
    attroff(attributes);
}

void putField(int y, const char* label, const std::string& text, const TerminalFront& front) {
    putText(y, 1, label, front, A_BOLD);
    putText(y, 1 + kLabelWidth, text, front);
}

// Returns the row for the position line, one blank row below the song. Title, author and machine
// take a row only when present: from row 2 the result is 5 with none of them and 8 with all three.
int drawSong(int y, const PlayerView& view, const TerminalFront& front) {
    putField(y++, "File", songFileName(view.song), front);
    if (!view.song.title.empty()) putField(y++, "Title", printableSongText(view.song.title), front);
    if (!view.song.author.empty()) putField(y++, "Author", printableSongText(view.song.author), front);
    putField(y++, "Format", songFormatText(view.song, view.sampleRate), front);
    const std::string machine = soundMachineText(front.sound, view.song.clockHz);
    if (!machine.empty()) putField(y++, "Machine", machine, front);
    return y + 1;
}

void drawPosition(int y, const PlayerView& view, const TerminalFront& front) {
    if (view.state == PlayState::Ended) {
        putText(y, 1, "End of the list: p plays its last song again, q quits", front, A_BOLD);
        return;
    }
    putText(y, 1, view.state == PlayState::Paused ? "Paused" : "Playing", front, A_BOLD);
    const std::string times = clockText(view.elapsedSamples, view.sampleRate) + " / " +
                              clockText(view.song.lengthSamples, view.sampleRate);
    putText(y, 1 + kLabelWidth, times, front);
    const int barX = 1 + kLabelWidth + static_cast<int>(times.size()) + 2;
    // With times of 11 characters, such as "0:05 / 3:20", barX is 23; on 80 columns the bar gets
    // min(54, 60) = 54 cells, and with its brackets ends in column 78, one short of the edge.
    const int barWidth = std::min(COLS - barX - 3, 60);
    if (barWidth > 4)
        putText(y, barX, "[" + progressText(view.elapsedSamples, view.song.lengthSamples, barWidth) + "]",
                front);
}

void drawMeters(int y, const PlayerView& view, const TerminalFront& front) {
    putText(y, 1, "Voices", front, A_BOLD);
    for (int v = 0; v < 3; ++v) {
        // A voice takes its letter, a space and 16 meter cells, then a gap of 4: the voices start
        // in columns 10, 32 and 54.
        const int x = 1 + kLabelWidth + v * (kMeterWidth + 6);
        const std::string meter =
            view.settings.voiceEnabled[v] ? meterText(view.levels.level[v], kMeterWidth) : "off";
        putText(y, x, std::string(1, static_cast<char>('A' + v)) + " " + meter, front);
    }
}

const char* const kHelp[] = {
    "space        pause / resume",
    "left  right  back / on 5 seconds",
    "down  up     back / on 30 seconds",
    "n  p         next / previous song",
    "1  2  3      voice A, B, C on / off",
    "w            next waveform",
    "v            next volume curve",
    "d            DigiDrums 8 / 4 bits",
    "+  -         gain up / down 3 dB",
    "h            this help",
    "q  Escape    quit",
};

void drawKeys(int y, const TerminalFront& front) {
    if (!front.help) {
        putText(
            y, 1,
            "space pause  <- -> 5 s  up down 30 s  n p song  1 2 3 voices  w v d  + - gain  h help  q quit",
            front, A_DIM);
        return;
    }
    for (const char* line : kHelp) putText(y++, 3, line, front);
}

void draw(const PlayerView& view, TerminalFront& front) {
    // erase() blanks only curses' own copy of the screen; clear() would force a complete repaint
    // at each redraw and flicker.
    erase();
    putText(0, 1, "quibrel-cli play", front, A_BOLD);
    if (view.hasSong) {
        const std::string place =
            std::to_string(view.song.positionInPass) + "/" + std::to_string(view.playlistSize);
        // Right-aligned, but never before column 18: the heading fills columns 1 to 16.
        putText(0, std::max(COLS - 1 - static_cast<int>(place.size()), 18), place, front);
    }
    int y = 2;
    if (view.hasSong) y = drawSong(y, view, front);
    drawPosition(y, view, front);
    if (view.hasSong) drawMeters(y + 2, view, front);
    // The rows from here on keep fixed distances from y, so they do not move when the meters are
    // missing.
    putText(y + 4, 1, settingsText(view.settings, view.gainDb, front.classicSettings), front);
    if (!front.notice.empty()) putText(y + 6, 1, front.notice, front);
    drawKeys(y + 8, front);
    refresh();
}

// Carries out a key; false when it asks to quit.
bool answerKey(int key, PlayerCore& core, TerminalFront& front) {
    // Read anew for each key, as the toggles and the gain steps below start from the values in it.
    const PlayerView view = core.view();
    const PlayerSettings& s = view.settings;
    // Caught before the switch, so the player's settings stay untouched; true because the run goes
    // on.
    if (!front.classicSettings && (key == 'w' || key == 'v' || key == 'd')) {
        front.notice = "waveform, volume curve and drum width belong to the classic engine, not to hifi";
        return true;
    }
    switch (key) {
        case ' ':
            core.togglePause();
            break;
        case KEY_LEFT:
            core.seekBy(-5.0);
            break;
        case KEY_RIGHT:
            core.seekBy(5.0);
            break;
        case KEY_DOWN:
            core.seekBy(-30.0);
            break;
        case KEY_UP:
            core.seekBy(30.0);
            break;
        case 'n':
            core.next();
            break;
        case 'p':
            core.previous();
            break;
        case '1':
        case '2':
        case '3': {
            const int v = key - '1';
            // Relies on the three voice settings standing next to each other in PlayerSetting: '2'
            // gives v = 1, the value after VoiceA.
            core.changeSetting(static_cast<PlayerSetting>(static_cast<int>(PlayerSetting::VoiceA) + v),
                               !s.voiceEnabled[v]);
            break;
        }
        case 'w':
            core.changeSetting(PlayerSetting::Waveform, nextWaveform(s.waveform));
            break;
        case 'v':
            core.changeSetting(PlayerSetting::VolumeCurve, nextVolumeCurve(s.volumeCurve));
            break;
        case 'd':
            core.changeSetting(PlayerSetting::DrumWidth, s.drumWidth == 8 ? 4 : 8);
            break;
        case '+':
        // On many keyboards '=' is the plus key without Shift; '_' below is minus with it.
        case '=':
            core.setGain(view.gainDb + kGainStepDb);
            break;
        case '-':
        case '_':
            core.setGain(view.gainDb - kGainStepDb);
            break;
        case 'h':
        case '?':
            front.help = !front.help;
            break;
        // Curses reports a new window size as a key. The next refresh then repaints everything,
        // clearing what the resize left behind.
        case KEY_RESIZE:
            clearok(curscr, TRUE);
            break;
        case 'q':
        case 'Q':
        // Escape. Arrow keys send sequences that begin with the same byte; keypad() and the escape
        // delay set on opening tell them apart.
        case 27:
            return false;
        default:
            break;
    }
    return true;
}

// Waits for a key or the redraw time; false when the terminal is gone.
bool waitForKeys(const TerminalFront& front) {
    pollfd watched{fileno(front.keyboard), POLLIN, 0};
    // The handlers only store the number, so the interrupted poll has to lead back to the loop,
    // where endingSignal() is checked.
    if (poll(&watched, 1, kRedrawMilliseconds) < 0) return true;  // a signal: look again
    return (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

}  // namespace

std::unique_ptr<TerminalFront, void (*)(TerminalFront*)> openTerminalFront(bool standardInputTaken,
                                                                           const SoundSettings& sound) {
    std::unique_ptr<TerminalFront, void (*)(TerminalFront*)> front(nullptr, closeFront);
    if (isatty(STDOUT_FILENO) != 1) return front;
    front.reset(new TerminalFront);
    front->classicSettings = sound.engine == SoundEngine::Classic;
    front->sound = sound;
    if (!standardInputTaken && isatty(STDIN_FILENO) == 1) {
        front->keyboard = stdin;
    } else {
        const int tty = open("/dev/tty", O_RDONLY | O_CLOEXEC);
        front->keyboard = tty >= 0 ? fdopen(tty, "r") : nullptr;
        // Reached when there is no terminal to open or fdopen failed. fdopen takes over the
        // descriptor only on success, so it is closed here otherwise.
        if (front->keyboard == nullptr) {
            if (tty >= 0) close(tty);
            front.reset();
            return front;
        }
        front->ownKeyboard = true;
    }
    // Unlike initscr, newterm returns null on failure instead of ending the process, and it
    // accepts the keyboard stream chosen above.
    front->screen = newterm(nullptr, stdout, front->keyboard);
    if (front->screen == nullptr || !placesCursor()) {
        front.reset();
        return front;
    }
    set_term(front->screen);
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    // getch() returns ERR at once when no key is waiting; the waiting is done by poll in
    // waitForKeys.
    nodelay(stdscr, TRUE);
    // Milliseconds to wait after an Escape for the rest of a key sequence; the ncurses default of
    // a second would make quitting with Escape slow.
    set_escdelay(25);
    curs_set(0);
    // Reflects the locale in force, so setlocale must have run before; in the plain C locale other
    // characters are shown as '?'.
    front->utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    return front;
}

void runTerminalFront(TerminalFront& front, PlayerCore& core, const SoundOutput& output, bool endAtLast,
                      PlayOutcome& outcome) {
    for (;;) {
        if ((outcome.signal = endingSignal()) != 0) return;
        if (output.lost(outcome.lost)) return;
        for (const PlayerEvent& event : core.takeEvents()) {
            noteEvent(event, outcome);
            if (event.kind == PlayerEventKind::SongFailed)
                front.notice = "skipped " + std::to_string(event.song.positionInPass) + ": " +
                               printable(event.song.path) + ": " + printable(event.problem);
        }
        // Without endAtLast the loop goes on after the list, so that p can play its last song
        // again.
        if (outcome.reachedEnd && endAtLast) return;
        draw(core.view(), front);
        if (!waitForKeys(front)) {
            // Noted as the signal a closing terminal sends, so the caller sees the same outcome
            // whichever is noticed first.
            outcome.signal = SIGHUP;  // the terminal closed
            return;
        }
        // Takes all waiting keys before the next redraw, so a held key does not fall behind.
        // Quitting leaves outcome.signal at 0.
        for (int key = getch(); key != ERR; key = getch())
            if (!answerKey(key, core, front)) return;
    }
}
