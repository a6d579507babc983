// The Audacious input plugin: YM and SNDH songs in Audacious's playlist
// (title, artist, comment, length; an SNDH song's subtunes as entries of
// their own, "song.sndh?2") and played through libquibrel, with seeking and
// a settings page for the engine and the export's sound options. Files are
// known by their extension and, when the extension says nothing, by their
// first bytes.
#include <libaudcore/audio.h>
#include <libaudcore/audstrings.h>
#include <libaudcore/i18n.h>
#include <libaudcore/plugin.h>
#include <libaudcore/preferences.h>
#include <libaudcore/runtime.h>
#include <quibrel/quibrel.h>

#include <cstring>

namespace {

constexpr const char* kSection = "quibrel";
constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Larger files are no songs: the library's cap on a member is 256 MiB.
constexpr int64_t kLargestFile = 260ll * 1024 * 1024;

struct OpenSong {
    quibrel_song* song = nullptr;
    OpenSong() = default;
    OpenSong(const OpenSong&) = delete;
    OpenSong& operator=(const OpenSong&) = delete;
    ~OpenSong() { quibrel_close(song); }
};

// The subtune an entry names ("song.sndh?2"), else 0: the song's default.
int subtuneOf(const char* filename) {
    Tuple named;
    named.set_filename(filename);
    const int subtune = named.get_int(Tuple::Subtune);
    return subtune > 0 ? subtune : 0;
}

// Opens the whole file at the engine chosen in the settings; false with the
// library's words in the log.
bool openSong(const char* filename, VFSFile& file, OpenSong& open) {
    const int64_t size = file.fsize();
    if (size > kLargestFile || file.fseek(0, VFS_SEEK_SET) != 0) return false;
    const Index<char> bytes = file.read_all();
    quibrel_settings* settings = quibrel_settings_new();
    if (settings == nullptr) return false;
    quibrel_settings_set_engine(
        settings, aud_get_int(kSection, "engine") == 1 ? QUIBREL_ENGINE_HIFI : QUIBREL_ENGINE_CLASSIC);
    quibrel_settings_set_rate(settings, kRate);
    quibrel_settings_set_channels(settings, kChannels);
    // The config's numbers are the library's own enumerations; a setter
    // refuses a number none of its choices has and keeps the default.
    quibrel_settings_set_machine(settings, static_cast<quibrel_machine>(aud_get_int(kSection, "machine")));
    quibrel_settings_set_stereo(settings, static_cast<quibrel_stereo>(aud_get_int(kSection, "stereo")));
    quibrel_settings_set_separation(settings, aud_get_int(kSection, "separation"));
    quibrel_settings_set_loops(settings, aud_get_int(kSection, "loops"));
    quibrel_settings_set_fade_ms(settings, static_cast<int>(aud_get_double(kSection, "fade") * 1000.0 + 0.5));
    quibrel_settings_set_subtune(settings, subtuneOf(filename));
    const quibrel_result result =
        quibrel_open_memory(bytes.begin(), static_cast<size_t>(bytes.len()), settings, &open.song);
    quibrel_settings_free(settings);
    if (result != QUIBREL_OK) AUDERR("%s: %s\n", filename, quibrel_error_message());
    return result == QUIBREL_OK;
}

bool songMagic(const char* bytes) {
    for (const char* magic : {"YM2!", "YM3!", "YM3b", "YM5!", "YM6!"})
        if (std::memcmp(bytes, magic, 4) == 0) return true;
    return false;
}

bool lhaHeader(const char* bytes) {
    return bytes[2] == '-' && bytes[3] == 'l' && (bytes[4] == 'h' || bytes[4] == 'z') && bytes[6] == '-';
}

// An SNDH song carries its mark after its three entry branches.
bool sndhMark(const char* bytes) {
    return std::memcmp(bytes + 12, "SNDH", 4) == 0;
}

// Pack-Ice data hold anything: a song only when the library reads one.
bool icePacked(const char* bytes) {
    return std::memcmp(bytes, "ICE!", 4) == 0;
}

}  // namespace

class QuibrelInput : public InputPlugin {
public:
    static const char about[];
    static const char* const exts[];
    static const char* const mimes[];
    static const char* const defaults[];
    static const PreferencesWidget widgets[];
    static const PluginPreferences prefs;

    static constexpr PluginInfo info = {N_("Quibrel YM Decoder"), "quibrel", about, &prefs, 0};

    constexpr QuibrelInput() : InputPlugin(info, InputInfo(FlagSubtunes).with_exts(exts).with_mimes(mimes)) {}

    bool init() override {
        aud_config_set_defaults(kSection, defaults);
        return true;
    }

    // A song unpacked is known by its magic; an LHA archive or Pack-Ice data
    // only when they read as a song.
    bool is_our_file(const char* filename, VFSFile& file) override {
        char start[16];
        if (file.fread(start, 1, sizeof start) != sizeof start) return false;
        if (songMagic(start) || sndhMark(start)) return true;
        if (!lhaHeader(start) && !icePacked(start)) return false;
        OpenSong open;
        return openSong(filename, file, open);
    }

    bool read_tag(const char* filename, VFSFile& file, Tuple& tuple, Index<char>*) override {
        OpenSong open;
        if (!openSong(filename, file, open)) return false;
        const auto setText = [&tuple](Tuple::Field field, const char* text) {
            if (*text != '\0') tuple.set_str(field, text);
        };
        setText(Tuple::Title, quibrel_song_title(open.song));
        setText(Tuple::Artist, quibrel_song_author(open.song));
        setText(Tuple::Comment, quibrel_song_comment(open.song));
        // The length played: one pass and the loops asked for.
        tuple.set_int(Tuple::Length, static_cast<int>(quibrel_length_samples(open.song) * 1000 / kRate));
        const bool sndh = std::strcmp(quibrel_song_format(open.song), "SNDH") == 0;
        tuple.set_str(Tuple::Codec,
                      sndh ? "SNDH (Atari ST)" : str_printf("%s (YM2149)", quibrel_song_format(open.song)));
        tuple.set_str(Tuple::Quality, sndh ? _("Atari ST emulation") : _("sound chip emulation"));
        tuple.set_int(Tuple::Channels, kChannels);
        // A song of several subtunes named without one becomes an entry per subtune.
        const int subtunes = quibrel_song_subtunes(open.song);
        if (subtunes > 1 && subtuneOf(filename) == 0)
            tuple.set_subtunes(static_cast<short>(subtunes), nullptr);
        if (sndh) {
            tuple.set_int(Tuple::Subtune, quibrel_song_subtune(open.song));
            tuple.set_int(Tuple::NumSubtunes, subtunes);
        }
        return true;
    }

    bool play(const char* filename, VFSFile& file) override {
        OpenSong open;
        if (!openSong(filename, file, open)) return false;
        open_audio(FMT_S16_NE, kRate, kChannels);
        int16_t buffer[1024 * kChannels];
        int64_t got = 0;
        while (!check_stop()) {
            const int seek = check_seek();
            if (seek >= 0 && quibrel_seek_ms(open.song, static_cast<uint64_t>(seek)) != QUIBREL_OK) break;
            got = quibrel_render_s16(open.song, buffer, 1024);
            if (got <= 0) break;
            write_audio(buffer, static_cast<int>(got * kChannels * sizeof buffer[0]));
        }
        return got >= 0;
    }
};

const char QuibrelInput::about[] =
    N_("Plays YM chip-music songs (YM2149 register dumps: YM2, YM3, YM3b, YM5, YM6, in LHA archives or "
       "unpacked) with Quibrel's engines, and SNDH songs (Atari ST replay programs, packed with Pack-Ice or "
       "not) on an emulated Atari ST.\n\nThe classic engine is exact to the classic Quibrel program; the "
       "hi-fi engine models the chip at its own step rate, for listening. SNDH songs always play through "
       "the hi-fi engine's chip.");
const char* const QuibrelInput::exts[] = {"ym", "sndh", nullptr};
const char* const QuibrelInput::mimes[] = {"audio/x-ym", "audio/x-sndh", nullptr};
const char* const QuibrelInput::defaults[] = {
    "engine", "0", "machine", "0", "stereo", "0", "separation", "100", "loops", "0", "fade", "0", nullptr};

static const ComboItem kMachines[] = {
    ComboItem(N_("The song's own (by its clock)"), QUIBREL_MACHINE_SONG),
    ComboItem(N_("Atari ST"), QUIBREL_MACHINE_ATARI_ST),
    ComboItem(N_("Atari STE"), QUIBREL_MACHINE_ATARI_STE),
    ComboItem(N_("Amstrad CPC"), QUIBREL_MACHINE_CPC),
    ComboItem(N_("ZX Spectrum"), QUIBREL_MACHINE_SPECTRUM),
    ComboItem(N_("MSX"), QUIBREL_MACHINE_MSX),
    ComboItem(N_("Ideal chip"), QUIBREL_MACHINE_IDEAL),
};

static const ComboItem kLayouts[] = {
    ComboItem(N_("The machine's own"), QUIBREL_STEREO_MACHINE),
    ComboItem(N_("Mono"), QUIBREL_STEREO_MONO),
    ComboItem("ABC", QUIBREL_STEREO_ABC),
    ComboItem("ACB", QUIBREL_STEREO_ACB),
    ComboItem("BAC", QUIBREL_STEREO_BAC),
    ComboItem("BCA", QUIBREL_STEREO_BCA),
    ComboItem("CAB", QUIBREL_STEREO_CAB),
    ComboItem("CBA", QUIBREL_STEREO_CBA),
};

const PreferencesWidget QuibrelInput::widgets[] = {
    WidgetLabel(N_("<b>Engine</b>")),
    WidgetRadio(N_("Classic (exact to the classic program)"), WidgetInt(kSection, "engine"), {0}),
    WidgetRadio(N_("Hi-fi (the chip at its own step rate)"), WidgetInt(kSection, "engine"), {1}),
    WidgetLabel(N_("<b>Hi-fi sound</b>")),
    WidgetCombo(N_("Machine:"), WidgetInt(kSection, "machine"), {{kMachines}, nullptr}),
    WidgetCombo(N_("Stereo:"), WidgetInt(kSection, "stereo"), {{kLayouts}, nullptr}),
    WidgetSpin(N_("Separation:"), WidgetInt(kSection, "separation"), {0, 100, 5, N_("%")}),
    WidgetLabel(N_("<b>The song's end</b>")),
    WidgetSpin(N_("Loop part played again:"), WidgetInt(kSection, "loops"), {0, 1000, 1, N_("times")}),
    WidgetSpin(N_("Fade out over:"), WidgetFloat(kSection, "fade"), {0, 3600, 0.5, N_("seconds")}),
    WidgetLabel(N_("Settings play from the next song on.")),
};

const PluginPreferences QuibrelInput::prefs = {{widgets}, nullptr, nullptr, nullptr};

// The one name Audacious looks for in a plugin.
__attribute__((visibility("default"))) QuibrelInput aud_plugin_instance;
