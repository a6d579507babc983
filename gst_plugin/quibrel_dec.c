/* quibreldec. The song arrives whole: the sink pad gathers upstream's
 * buffers until its end of stream, the library opens them, and a task on the
 * source pad pushes the rendered audio. Seeks are answered here (the song is
 * in memory), by the library's millisecond seek, which lands on the frame
 * sounding at that time. */
#include "quibrel_dec.h"

#include <gst/audio/audio.h>
#include <gst/base/gstadapter.h>
#include <string.h>

/* Collects a complete song file on the sink pad and plays it from a task on the source pad. End of
   stream runs start_song, which settles the output format, opens the song and starts song_loop;
   each pass of that loop renders and pushes one block. Seeks and format changes alter the same
   song, segment and audio info, so do_seek takes the source pad's stream lock, which the task
   holds while it runs. Leaving PAUSED stops the task before the song is closed. */
GST_DEBUG_CATEGORY_STATIC(quibrel_dec_debug);
#define GST_CAT_DEFAULT quibrel_dec_debug

/* A song file larger than this is refused while it arrives (the library's
 * own cap on a member is 256 MiB). */
#define LARGEST_FILE (260u * 1024u * 1024u)
/* Counted per channel: a block of 16-bit stereo takes 8192 x 4 = 32768 bytes and lasts about 186
   ms at 44100 Hz. */
#define BLOCK_SAMPLES 8192

/* One element's state. The properties are read by open_song, so a change made while a song plays
   has no effect until the song is next opened. */
struct _QuibrelDec {
    GstElement parent;
    GstPad* sinkpad;
    GstPad* srcpad;
    GstAdapter* adapter; /* the file as it arrives */
    GBytes* file;        /* the whole file, kept to reopen the song at another rate */

    /* Properties. */
    quibrel_engine engine;
    gboolean loop;
    quibrel_machine machine;
    quibrel_stereo stereo;
    gint separation;
    gint loops;
    gdouble fade; /* seconds */
    gint subtune; /* an SNDH song's; 0 its default */

    /* The song open, and how its samples go out; the stream lock of the
     * source pad guards them while the task runs. */
    quibrel_song* song;
    /* Written by negotiate. It gives the rate for time_of, the sample format for rendering and the
       bytes per frame for sizing buffers, so it has to agree with the settings the song was opened
       with. */
    GstAudioInfo info;
    /* Its position is the end of the last block made, which is what position queries report. */
    GstSegment segment;
    /* Set by start_song and do_seek; song_loop clears it when it sends the segment ahead of the
       next buffer. */
    gboolean send_segment;
    /* The number of the last successful seek, copied to the segment and end-of-stream events that
       result from it; 0 until there has been one. */
    guint32 seqnum;
};

/* GObject reserves property id 0, so the real ids start at 1. */
enum {
    PROP_0,
    PROP_ENGINE,
    PROP_LOOP,
    PROP_MACHINE,
    PROP_STEREO,
    PROP_SEPARATION,
    PROP_LOOPS,
    PROP_FADE,
    PROP_SUBTUNE
};

/* Also defines quibrel_dec_parent_class, through which change_state and finalize chain up. */
G_DEFINE_TYPE(QuibrelDec, quibrel_dec, GST_TYPE_ELEMENT)

GType quibrel_engine_get_type(void) {
    static GType type = 0;
    /* Must be static: the type system keeps a pointer to this table instead of copying it. The
       last string of a row is the nick accepted on a command line, and the zero row ends the
       table. */
    static const GEnumValue values[] = {
        {QUIBREL_ENGINE_CLASSIC, "The classic emulator, exact to the classic program", "classic"},
        {QUIBREL_ENGINE_HIFI, "The chip modelled at its own step rate, for listening", "hifi"},
        {0, NULL, NULL},
    };
    /* A type name can be registered just once per process; the once guard makes threads that
       arrive together wait for a single registration. */
    if (g_once_init_enter(&type)) g_once_init_leave(&type, g_enum_register_static("QuibrelEngine", values));
    return type;
}

GType quibrel_machine_get_type(void) {
    static GType type = 0;
    static const GEnumValue values[] = {
        {QUIBREL_MACHINE_SONG, "The song's own, by its chip clock", "song"},
        {QUIBREL_MACHINE_ATARI_ST, "Atari ST: measured levels, tied outputs, its filter", "atari-st"},
        {QUIBREL_MACHINE_ATARI_STE, "Atari STE: as the ST without its filter", "atari-ste"},
        {QUIBREL_MACHINE_CPC, "Amstrad CPC: AY-3-8912, ABC stereo", "cpc"},
        {QUIBREL_MACHINE_SPECTRUM, "ZX Spectrum: AY-3-8912, ABC stereo", "spectrum"},
        {QUIBREL_MACHINE_MSX, "MSX: AY-3-8910", "msx"},
        {QUIBREL_MACHINE_IDEAL, "The chip as its datasheet draws it", "ideal"},
        {0, NULL, NULL},
    };
    if (g_once_init_enter(&type)) g_once_init_leave(&type, g_enum_register_static("QuibrelMachine", values));
    return type;
}

GType quibrel_stereo_get_type(void) {
    static GType type = 0;
    static const GEnumValue values[] = {
        {QUIBREL_STEREO_MACHINE, "The machine's own layout", "machine"},
        {QUIBREL_STEREO_MONO, "Every voice in the centre", "mono"},
        {QUIBREL_STEREO_ABC, "A left, B centre, C right", "abc"},
        {QUIBREL_STEREO_ACB, "A left, C centre, B right", "acb"},
        {QUIBREL_STEREO_BAC, "B left, A centre, C right", "bac"},
        {QUIBREL_STEREO_BCA, "B left, C centre, A right", "bca"},
        {QUIBREL_STEREO_CAB, "C left, A centre, B right", "cab"},
        {QUIBREL_STEREO_CBA, "C left, B centre, A right", "cba"},
        {0, NULL, NULL},
    };
    if (g_once_init_enter(&type)) g_once_init_leave(&type, g_enum_register_static("QuibrelStereo", values));
    return type;
}

/* song_loop picks between two render calls by format, so a format added here needs a branch there
   as well. */
#define OUTPUT_CAPS                                     \
    "audio/x-raw, format = (string) { S16LE, F32LE }, " \
    "rate = (int) { 44100, 48000 }, channels = (int) [ 1, 2 ], layout = (string) interleaved"

static GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-ym; audio/x-sndh"));
static GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(OUTPUT_CAPS));

/* ---- Output format ---- */

/* What downstream takes, fixated toward 16-bit stereo at 44100 Hz. */
static gboolean negotiate(QuibrelDec* self) {
    /* An unlinked pad has no peer to ask and gives NULL; the template then stands in, so the
       format can be settled before linking. */
    GstCaps* allowed = gst_pad_get_allowed_caps(self->srcpad);
    if (allowed == NULL) allowed = gst_pad_get_pad_template_caps(self->srcpad);
    if (gst_caps_is_empty(allowed)) {
        gst_caps_unref(allowed);
        return FALSE;
    }
    /* Truncating keeps the first structure, the one preferred most, and the calls below narrow it
       to single values. Both calls consume the caps they are given, hence the reassignment. */
    allowed = gst_caps_truncate(gst_caps_make_writable(allowed));
    GstStructure* s = gst_caps_get_structure(allowed, 0);
    gst_structure_fixate_field_string(s, "format", GST_AUDIO_NE(S16));
    /* Picks the allowed value nearest the target: a peer that takes only 48000 gets 48000, and one
       that takes both rates gets 44100. */
    gst_structure_fixate_field_nearest_int(s, "rate", 44100);
    gst_structure_fixate_field_nearest_int(s, "channels", 2);
    allowed = gst_caps_fixate(allowed);
    const gboolean ok =
        gst_audio_info_from_caps(&self->info, allowed) && gst_pad_set_caps(self->srcpad, allowed);
    gst_caps_unref(allowed);
    return ok;
}

/* ---- The song ---- */

static void close_song(QuibrelDec* self) {
    quibrel_close(self->song);
    /* A NULL song is the sign for song_loop, do_seek and the queries that nothing is open. */
    self->song = NULL;
}

static GstClockTime time_of(QuibrelDec* self, guint64 sample);

static void push_tags(QuibrelDec* self) {
    GstTagList* tags = gst_tag_list_new_empty();
    const char* title = quibrel_song_title(self->song);
    const char* author = quibrel_song_author(self->song);
    const char* comment = quibrel_song_comment(self->song);
    /* Empty texts are left out, so no blank tag reaches the application. */
    if (*title != '\0') gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_TITLE, title, NULL);
    if (*author != '\0') gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_ARTIST, author, NULL);
    if (*comment != '\0') gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_COMMENT, comment, NULL);
    const char* format = quibrel_song_format(self->song);
    const gboolean sndh = strcmp(format, "SNDH") == 0;
    const char* packing = quibrel_song_container(self->song);
    /* An LHA archive gets a readable name, another non-empty packing name is shown as it is, and
       an unpacked file is named by its kind of song. */
    const char* container = strcmp(packing, "LHA") == 0 ? "LHA archive"
                            : *packing != '\0'         ? packing
                            : sndh                     ? "SNDH song"
                                                       : "YM song";
    gchar* codec = sndh ? g_strdup("SNDH (Atari ST replay program)")
                        : g_strdup_printf("%s (YM2149 register dump)", format);
    /* The duration is worked out at the negotiated rate, so negotiate and open_song must both have
       succeeded before this runs. */
    gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_CONTAINER_FORMAT, container, GST_TAG_AUDIO_CODEC,
                     codec, GST_TAG_DURATION,
                     time_of(self, quibrel_length_samples(self->song)), NULL);
    g_free(codec);
    if (sndh)
        gst_tag_list_add(tags, GST_TAG_MERGE_REPLACE, GST_TAG_TRACK_NUMBER,
                         (guint)quibrel_song_subtune(self->song), GST_TAG_TRACK_COUNT,
                         (guint)quibrel_song_subtunes(self->song), NULL);
    /* The event takes over the tag list, which is therefore not freed here. */
    gst_pad_push_event(self->srcpad, gst_event_new_tag(tags));
}

static void song_loop(gpointer data);

/* Opens the kept file at the negotiated rate and channels. */
static quibrel_result open_song(QuibrelDec* self, quibrel_song** song) {
    quibrel_settings* settings = quibrel_settings_new();
    if (settings == NULL) return QUIBREL_ERROR_OUT_OF_MEMORY;
    quibrel_settings_set_engine(settings, self->engine);
    quibrel_settings_set_rate(settings, GST_AUDIO_INFO_RATE(&self->info));
    quibrel_settings_set_channels(settings, GST_AUDIO_INFO_CHANNELS(&self->info));
    quibrel_settings_set_end(settings, self->loop ? QUIBREL_END_LOOP : QUIBREL_END_ONE_PASS);
    quibrel_settings_set_machine(settings, self->machine);
    quibrel_settings_set_stereo(settings, self->stereo);
    quibrel_settings_set_separation(settings, self->separation);
    quibrel_settings_set_loops(settings, self->loops);
    /* Rounds to the nearest millisecond: 0.0126 s gives 12.6 + 0.5, cut to 13. */
    quibrel_settings_set_fade_ms(settings, (int)(self->fade * 1000.0 + 0.5));
    quibrel_settings_set_subtune(settings, self->subtune);
    gsize size = 0;
    /* The bytes stay owned by self->file, which lets renegotiate and song_loop open the same song
       again. */
    const void* data = g_bytes_get_data(self->file, &size);
    const quibrel_result result = quibrel_open_memory(data, size, settings, song);
    quibrel_settings_free(settings);
    return result;
}

/* The whole file is here: open it at the negotiated format and start
 * pushing. A file the library refuses is an error on the bus with its words. */
static gboolean start_song(QuibrelDec* self) {
    const gsize size = gst_adapter_available(self->adapter);
    if (self->file != NULL) g_bytes_unref(self->file);
    /* The adapter's bytes pass to the GBytes, which frees them later. An adapter must not be asked
       for 0 bytes, so an empty file becomes an empty block and the library decides what to report. */
    self->file = g_bytes_new_take(size > 0 ? gst_adapter_take(self->adapter, size) : NULL, size);

    gchar* stream_id = gst_pad_create_stream_id(self->srcpad, GST_ELEMENT(self), NULL);
    /* Stream-start has to be the first event on the pad; negotiate sends the caps right after it. */
    gst_pad_push_event(self->srcpad, gst_event_new_stream_start(stream_id));
    g_free(stream_id);
    if (!negotiate(self)) {
        GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, (NULL), ("downstream takes none of the output formats"));
        return FALSE;
    }
    /* Held in a local until it has opened, so a refused file leaves self->song untouched. */
    quibrel_song* song = NULL;
    const quibrel_result result = open_song(self, &song);
    if (result != QUIBREL_OK) {
        GST_ELEMENT_ERROR(self, STREAM, DECODE,
                          ("This song cannot be played: %s", quibrel_result_text(result)),
                          ("%s", quibrel_error_message()));
        return FALSE;
    }

    /* The song and its segment are put in place together under the lock, so the streaming thread
       cannot see one without the other. */
    GST_PAD_STREAM_LOCK(self->srcpad);
    self->song = song;
    gst_segment_init(&self->segment, GST_FORMAT_TIME);
    self->send_segment = TRUE;
    GST_PAD_STREAM_UNLOCK(self->srcpad);
    push_tags(self);
    return gst_pad_start_task(self->srcpad, song_loop, self, NULL);
}

/* Downstream asks for another format (decodebin links the pad only after
 * its first caps): a new rate or channel count reopens the song there and
 * goes back to the time it had reached. */
static gboolean renegotiate(QuibrelDec* self) {
    /* Copied first because negotiate overwrites self->info, and the old rate is still needed to
       read the song's position. */
    const GstAudioInfo before = self->info;
    if (!negotiate(self)) return FALSE;
    /* Only the sample format can have changed here. The render call is chosen for each block, so
       the open song carries on. */
    if (GST_AUDIO_INFO_RATE(&before) == GST_AUDIO_INFO_RATE(&self->info) &&
        GST_AUDIO_INFO_CHANNELS(&before) == GST_AUDIO_INFO_CHANNELS(&self->info))
        return TRUE;
    /* Sample counts mean nothing across rates, so the position travels as time: 96000 samples at
       48000 Hz are 2000 ms. */
    const guint64 ms =
        gst_util_uint64_scale_int(quibrel_position_samples(self->song), 1000, GST_AUDIO_INFO_RATE(&before));
    quibrel_song* song = NULL;
    /* The new song is opened before the old one is closed, so a failure leaves self->song valid. */
    if (open_song(self, &song) != QUIBREL_OK) return FALSE;
    if (ms > 0) quibrel_seek_ms(song, ms);
    close_song(self);
    self->song = song;
    return TRUE;
}

static GstClockTime time_of(QuibrelDec* self, guint64 sample) {
    /* 22050 samples at 44100 Hz give 500000000 ns. The scaling helper keeps the intermediate
       product from overflowing 64 bits, and the result is rounded down. */
    return gst_util_uint64_scale_int(sample, GST_SECOND, GST_AUDIO_INFO_RATE(&self->info));
}

/* One pass of the source pad's task. GStreamer calls it again until the task is paused, so a plain
   return means another pass, and the paths that end playback pause the task first. */
static void song_loop(gpointer data) {
    QuibrelDec* self = QUIBREL_DEC(data);
    if (self->song == NULL) {
        gst_pad_pause_task(self->srcpad);
        return;
    }
    /* The check clears the pad's reconfigure flag, so a failed attempt sets it again to be retried
       on the next pass. */
    if (gst_pad_check_reconfigure(self->srcpad) && !renegotiate(self)) {
        gst_pad_mark_reconfigure(self->srcpad);
        /* While a flush is under way the pad refuses caps, so the failure says nothing about the
           format. The task just pauses; after a flushing seek, do_seek starts it again. */
        if (GST_PAD_IS_FLUSHING(self->srcpad)) {
            gst_pad_pause_task(self->srcpad);
            return;
        }
        GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, (NULL), ("downstream takes none of the output formats"));
        gst_pad_push_event(self->srcpad, gst_event_new_eos());
        gst_pad_pause_task(self->srcpad);
        return;
    }
    /* Downstream needs the segment before the first buffer, to turn timestamps into running time. */
    if (self->send_segment) {
        self->send_segment = FALSE;
        GstEvent* event = gst_event_new_segment(&self->segment);
        if (self->seqnum != 0) gst_event_set_seqnum(event, self->seqnum);
        gst_pad_push_event(self->srcpad, event);
    }

    /* Read before rendering, which moves the song on: this is the block's first sample. */
    const guint64 position = quibrel_position_samples(self->song);
    const int frame_bytes = GST_AUDIO_INFO_BPF(&self->info);
    GstBuffer* buffer = gst_buffer_new_allocate(NULL, (gsize)BLOCK_SAMPLES * frame_bytes, NULL);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    const int64_t got = GST_AUDIO_INFO_FORMAT(&self->info) == GST_AUDIO_FORMAT_F32LE
                            ? quibrel_render_f32(self->song, (float*)map.data, BLOCK_SAMPLES)
                            : quibrel_render_s16(self->song, (int16_t*)map.data, BLOCK_SAMPLES);
    gst_buffer_unmap(buffer, &map);

    /* Tests where the block begins, so a block that starts before the stop time is still pushed in
       full. */
    const gboolean past_stop =
        GST_CLOCK_TIME_IS_VALID(self->segment.stop) && time_of(self, position) >= self->segment.stop;
    /* Nothing rendered means the song has ended, and a negative count is an error. Both finish
       with end of stream, so that downstream does not wait for more data. */
    if (got <= 0 || past_stop) {
        gst_buffer_unref(buffer);
        if (got < 0) GST_ELEMENT_ERROR(self, STREAM, DECODE, (NULL), ("%s", quibrel_error_message()));
        GstEvent* eos = gst_event_new_eos();
        if (self->seqnum != 0) gst_event_set_seqnum(eos, self->seqnum);
        gst_pad_push_event(self->srcpad, eos);
        gst_pad_pause_task(self->srcpad);
        return;
    }
    /* The last block may be short: 1000 samples of 16-bit stereo shrink the buffer to 4000 bytes. */
    gst_buffer_resize(buffer, 0, (gsize)got * frame_bytes);
    GST_BUFFER_OFFSET(buffer) = position;
    GST_BUFFER_OFFSET_END(buffer) = position + (guint64)got;
    GST_BUFFER_PTS(buffer) = time_of(self, position);
    /* Taken as the difference of two rounded times, so that one buffer ends exactly where the next
       begins. At 44100 Hz from sample 0, full blocks last 185759637 ns, but the sixth lasts
       185759638; a fixed duration would drift. */
    GST_BUFFER_DURATION(buffer) = time_of(self, position + (guint64)got) - GST_BUFFER_PTS(buffer);
    self->segment.position = GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer);

    const GstFlowReturn flow = gst_pad_push(self->srcpad, buffer);
    /* Limited to position 0, where reopening skips no audio: rendering has already moved the song
       past this block. The reconfigure flag is only looked at here, not cleared, so the next pass
       still calls renegotiate. */
    if (flow == GST_FLOW_NOT_NEGOTIATED && gst_pad_needs_reconfigure(self->srcpad) && position == 0) {
        /* The first buffer met caps downstream does not take: start over in
         * the format it asks for. */
        quibrel_song* fresh = NULL;
        if (open_song(self, &fresh) == QUIBREL_OK) {
            close_song(self);
            self->song = fresh;
        }
        return;
    }
    /* The push has consumed the buffer whatever it returned. A flushing result pauses quietly,
       since a seek or shutdown caused it; an unlinked pad and the results below end of stream are
       reported as errors. */
    if (flow != GST_FLOW_OK) {
        GST_DEBUG_OBJECT(self, "pausing: %s", gst_flow_get_name(flow));
        gst_pad_pause_task(self->srcpad);
        if (flow == GST_FLOW_EOS) {
            gst_pad_push_event(self->srcpad, gst_event_new_eos());
        } else if (flow == GST_FLOW_NOT_LINKED || flow < GST_FLOW_EOS) {
            GST_ELEMENT_FLOW_ERROR(self, flow);
            gst_pad_push_event(self->srcpad, gst_event_new_eos());
        }
    }
}

/* ---- Seeking ---- */

static gboolean do_seek(QuibrelDec* self, GstEvent* event) {
    gdouble rate;
    GstFormat format;
    GstSeekFlags flags;
    GstSeekType start_type, stop_type;
    gint64 start, stop;
    gst_event_parse_seek(event, &rate, &format, &flags, &start_type, &start, &stop_type, &stop);
    /* Accepts forward seeks in time on an open song; anything else is refused before the stream is
       disturbed. */
    if (format != GST_FORMAT_TIME || rate <= 0.0 || self->song == NULL) return FALSE;

    const gboolean flush = (flags & GST_SEEK_FLAG_FLUSH) != 0;
    const guint32 seqnum = gst_event_get_seqnum(event);
    if (flush) {
        /* Flush-start makes a push that is blocked downstream return, without which the stream
           lock below might not come free. A non-flushing seek lets the current block finish
           instead. */
        GstEvent* start_flush = gst_event_new_flush_start();
        gst_event_set_seqnum(start_flush, seqnum);
        gst_pad_push_event(self->srcpad, start_flush);
    } else {
        gst_pad_pause_task(self->srcpad);
    }
    /* Waits for the running pass of song_loop to end; from here the song and segment can be
       changed. */
    GST_PAD_STREAM_LOCK(self->srcpad);

    /* Works on a copy, so a seek the library refuses leaves the current segment as it was. */
    GstSegment segment = self->segment;
    gboolean update = FALSE;
    gst_segment_do_seek(&segment, rate, format, flags, start_type, start, stop_type, stop, &update);
    /* Cut to whole milliseconds: a start of 1234567890 ns asks for 1234 ms. */
    const guint64 ms = segment.start / GST_MSECOND;
    gboolean done = quibrel_seek_ms(self->song, ms) == QUIBREL_OK;
    if (done) {
        /* The segment starts where the frame starts, the buffers' times match. */
        segment.start = time_of(self, quibrel_position_samples(self->song));
        segment.time = segment.start;
        segment.position = segment.start;
        self->segment = segment;
        self->send_segment = TRUE;
        self->seqnum = seqnum;
    }
    /* Sent even when the seek failed: flush-start has already gone out, and downstream refuses
       data until the matching stop arrives. */
    if (flush) {
        GstEvent* stop_flush = gst_event_new_flush_stop(TRUE);
        gst_event_set_seqnum(stop_flush, seqnum);
        gst_pad_push_event(self->srcpad, stop_flush);
    }
    /* Playback resumes whether or not the seek worked. The lock is still held, so the first pass
       waits for the unlock below. */
    gst_pad_start_task(self->srcpad, song_loop, self, NULL);
    GST_PAD_STREAM_UNLOCK(self->srcpad);
    return done;
}

/* ---- Pads ---- */

static GstFlowReturn sink_chain(GstPad* pad, GstObject* parent, GstBuffer* buffer) {
    (void)pad;
    QuibrelDec* self = QUIBREL_DEC(parent);
    /* Checked before the buffer is stored, so the adapter never holds more than the limit. A
       refused buffer is still owned here and has to be released. */
    if (gst_adapter_available(self->adapter) + gst_buffer_get_size(buffer) > LARGEST_FILE) {
        gst_buffer_unref(buffer);
        GST_ELEMENT_ERROR(self, STREAM, DECODE, ("This song cannot be played: the file is too large"),
                          ("above %u bytes", LARGEST_FILE));
        return GST_FLOW_ERROR;
    }
    gst_adapter_push(self->adapter, buffer);
    return GST_FLOW_OK;
}

static gboolean sink_event(GstPad* pad, GstObject* parent, GstEvent* event) {
    QuibrelDec* self = QUIBREL_DEC(parent);
    switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_EOS:
            /* Upstream's end of stream means that the file is complete, not that the audio is
               over, so it is not forwarded; song_loop sends its own. */
            gst_event_unref(event);
            return start_song(self);
        case GST_EVENT_SEGMENT:
        case GST_EVENT_CAPS:
        case GST_EVENT_STREAM_START:
        case GST_EVENT_TAG:
            /* The song makes its own. */
            gst_event_unref(event);
            return TRUE;
        case GST_EVENT_FLUSH_STOP:
            /* Bytes gathered before a flush must not be joined to those that follow it. */
            gst_adapter_clear(self->adapter);
            return gst_pad_event_default(pad, parent, event);
        default:
            return gst_pad_event_default(pad, parent, event);
    }
}

static gboolean src_event(GstPad* pad, GstObject* parent, GstEvent* event) {
    QuibrelDec* self = QUIBREL_DEC(parent);
    /* Answered here and not passed upstream, where a time would have no meaning for the file's
       bytes. The handler owns the event and releases it after use. */
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEEK) {
        const gboolean done = do_seek(self, event);
        gst_event_unref(event);
        return done;
    }
    return gst_pad_event_default(pad, parent, event);
}

static gboolean src_query(GstPad* pad, GstObject* parent, GstQuery* query) {
    QuibrelDec* self = QUIBREL_DEC(parent);
    GstFormat format;
    switch (GST_QUERY_TYPE(query)) {
        case GST_QUERY_DURATION:
            gst_query_parse_duration(query, &format, NULL);
            /* Leaving the switch hands the query to the default handler, as happens for other
               units or before a song is open. */
            if (format != GST_FORMAT_TIME || self->song == NULL) break;
            gst_query_set_duration(query, GST_FORMAT_TIME, time_of(self, quibrel_length_samples(self->song)));
            return TRUE;
        case GST_QUERY_POSITION:
            gst_query_parse_position(query, &format, NULL);
            if (format != GST_FORMAT_TIME || self->song == NULL) break;
            gst_query_set_position(query, GST_FORMAT_TIME, (gint64)self->segment.position);
            return TRUE;
        case GST_QUERY_SEEKING:
            gst_query_parse_seeking(query, &format, NULL, NULL, NULL);
            if (format != GST_FORMAT_TIME) break;
            /* Until a song is open the reply is "not seekable", with -1 for an unknown end. */
            gst_query_set_seeking(
                query, GST_FORMAT_TIME, self->song != NULL, 0,
                self->song != NULL ? (gint64)time_of(self, quibrel_length_samples(self->song)) : -1);
            return TRUE;
        default:
            break;
    }
    return gst_pad_query_default(pad, parent, query);
}

/* ---- The element ---- */

static GstStateChangeReturn change_state(GstElement* element, GstStateChange transition) {
    QuibrelDec* self = QUIBREL_DEC(element);
    /* The parent class goes first: on the way down to READY it deactivates the pads, which
       releases a push that is still blocked. */
    const GstStateChangeReturn result =
        GST_ELEMENT_CLASS(quibrel_dec_parent_class)->change_state(element, transition);
    if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) {
        /* Waits for the task to finish, so song_loop cannot be using the song when it is closed on
           the next line. */
        gst_pad_stop_task(self->srcpad);
        close_song(self);
        gst_adapter_clear(self->adapter);
        if (self->file != NULL) g_bytes_unref(self->file);
        self->file = NULL;
        self->seqnum = 0;
    }
    return result;
}

/* Only stores the value; the range given in quibrel_dec_class_init has been checked by GObject
   before this is called. */
static void set_property(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
    QuibrelDec* self = QUIBREL_DEC(object);
    switch (id) {
        case PROP_ENGINE:
            self->engine = (quibrel_engine)g_value_get_enum(value);
            break;
        case PROP_LOOP:
            self->loop = g_value_get_boolean(value);
            break;
        case PROP_MACHINE:
            self->machine = (quibrel_machine)g_value_get_enum(value);
            break;
        case PROP_STEREO:
            self->stereo = (quibrel_stereo)g_value_get_enum(value);
            break;
        case PROP_SEPARATION:
            self->separation = g_value_get_int(value);
            break;
        case PROP_LOOPS:
            self->loops = g_value_get_int(value);
            break;
        case PROP_FADE:
            self->fade = g_value_get_double(value);
            break;
        case PROP_SUBTUNE:
            self->subtune = g_value_get_int(value);
            break;
        default:
            G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

static void get_property(GObject* object, guint id, GValue* value, GParamSpec* spec) {
    QuibrelDec* self = QUIBREL_DEC(object);
    switch (id) {
        case PROP_ENGINE:
            g_value_set_enum(value, self->engine);
            break;
        case PROP_LOOP:
            g_value_set_boolean(value, self->loop);
            break;
        case PROP_MACHINE:
            g_value_set_enum(value, self->machine);
            break;
        case PROP_STEREO:
            g_value_set_enum(value, self->stereo);
            break;
        case PROP_SEPARATION:
            g_value_set_int(value, self->separation);
            break;
        case PROP_LOOPS:
            g_value_set_int(value, self->loops);
            break;
        case PROP_FADE:
            g_value_set_double(value, self->fade);
            break;
        case PROP_SUBTUNE:
            g_value_set_int(value, self->subtune);
            break;
        default:
            G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    }
}

static void finalize(GObject* object) {
    QuibrelDec* self = QUIBREL_DEC(object);
    close_song(self);
    if (self->file != NULL) g_bytes_unref(self->file);
    /* Created once in quibrel_dec_init and only emptied between songs, so it is released here and
       not in change_state. */
    g_object_unref(self->adapter);
    G_OBJECT_CLASS(quibrel_dec_parent_class)->finalize(object);
}

static void quibrel_dec_class_init(QuibrelDecClass* klass) {
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
    object_class->set_property = set_property;
    object_class->get_property = get_property;
    object_class->finalize = finalize;
    element_class->change_state = change_state;

    g_object_class_install_property(
        object_class, PROP_ENGINE,
        g_param_spec_enum("engine", "Engine", "The sound engine", quibrel_engine_get_type(),
                          QUIBREL_ENGINE_CLASSIC, G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS));
    g_object_class_install_property(
        object_class, PROP_LOOP,
        g_param_spec_boolean("loop", "Loop", "Play on through the loop frame without end (else one pass)",
                             FALSE, G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS));
    /* The strings are literals, so GObject may keep the pointers without copying them. */
    const GParamFlags flags = G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS;
    g_object_class_install_property(object_class, PROP_MACHINE,
                                    g_param_spec_enum("machine", "Machine",
                                                      "The machine the hi-fi engine sounds as",
                                                      quibrel_machine_get_type(), QUIBREL_MACHINE_SONG, flags));
    g_object_class_install_property(
        object_class, PROP_STEREO,
        g_param_spec_enum("stereo", "Stereo", "Where the hi-fi engine's voices stand with two channels",
                          quibrel_stereo_get_type(), QUIBREL_STEREO_MACHINE, flags));
    g_object_class_install_property(
        object_class, PROP_SEPARATION,
        g_param_spec_int("separation", "Separation", "Stereo separation: 100 hard left and right, 0 mono", 0,
                         100, 100, flags));
    g_object_class_install_property(
        object_class, PROP_LOOPS,
        g_param_spec_int("loops", "Loops", "Plays of the loop part after one pass (without loop)", 0, 1000, 0,
                         flags));
    g_object_class_install_property(
        object_class, PROP_FADE,
        g_param_spec_double("fade", "Fade", "Seconds of fade-out at the end (without loop)", 0.0, 3600.0, 0.0,
                            flags));
    g_object_class_install_property(
        object_class, PROP_SUBTUNE,
        g_param_spec_int("subtune", "Subtune", "The subtune of an SNDH song (0: the song's default)", 0, 65535,
                         0, flags));

    gst_element_class_add_static_pad_template(element_class, &sink_template);
    gst_element_class_add_static_pad_template(element_class, &src_template);
    gst_element_class_set_static_metadata(
        element_class, "YM song decoder", "Codec/Decoder/Audio",
        "Plays YM chip-music songs (YM2149 register dumps) with Quibrel's engines, and SNDH songs (Atari ST "
        "replay programs) on an emulated Atari ST",
        "Quibrel developers <developers@quibrel.example>");
    gst_type_mark_as_plugin_api(quibrel_engine_get_type(), 0);
    gst_type_mark_as_plugin_api(quibrel_machine_get_type(), 0);
    gst_type_mark_as_plugin_api(quibrel_stereo_get_type(), 0);
    /* Must run before the first debug message of this element; doing it in class setup puts it
       ahead of any instance. */
    GST_DEBUG_CATEGORY_INIT(quibrel_dec_debug, "quibreldec", 0, "YM song decoder");
}

static void quibrel_dec_init(QuibrelDec* self) {
    self->sinkpad = gst_pad_new_from_static_template(&sink_template, "sink");
    gst_pad_set_chain_function(self->sinkpad, sink_chain);
    gst_pad_set_event_function(self->sinkpad, sink_event);
    gst_element_add_pad(GST_ELEMENT(self), self->sinkpad);

    self->srcpad = gst_pad_new_from_static_template(&src_template, "src");
    gst_pad_set_event_function(self->srcpad, src_event);
    gst_pad_set_query_function(self->srcpad, src_query);
    gst_element_add_pad(GST_ELEMENT(self), self->srcpad);

    self->adapter = gst_adapter_new();
    /* GObject does not apply the defaults declared with these properties, so they are repeated
       here and the two must agree. Loop, loops, fade and subtune rely on the instance being
       zero-filled. */
    self->engine = QUIBREL_ENGINE_CLASSIC;
    self->machine = QUIBREL_MACHINE_SONG;
    self->stereo = QUIBREL_STEREO_MACHINE;
    self->separation = 100;
    gst_segment_init(&self->segment, GST_FORMAT_TIME);
}

gboolean quibrel_register_decoder(GstPlugin* plugin) {
    /* Primary rank lets automatic pipelines such as decodebin choose this element for the sink
       caps. */
    return gst_element_register(plugin, "quibreldec", GST_RANK_PRIMARY, QUIBREL_TYPE_DEC);
}
