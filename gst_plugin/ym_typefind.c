/* A song unpacked is known by its magic; an LHA archive holds any kind of
 * file, so it is audio/x-ym only when the library reads its member as a
 * song (archives of songs are small: a few hundred kilobytes at most).
 * An SNDH song (audio/x-sndh) carries its mark after its three entry
 * branches; Pack-Ice data may hold anything, and are a song only when the
 * library reads them as one. */
#include "ym_typefind.h"

#include <quibrel/quibrel.h>
#include <string.h>

#define LHA_LARGEST (4 * 1024 * 1024)
#define ICE_LARGEST (4 * 1024 * 1024)

static const char* const kMagics[] = {"YM2!", "YM3!", "YM3b", "YM5!", "YM6!"};

static gboolean is_song_magic(const guint8* bytes) {
    for (size_t i = 0; i < G_N_ELEMENTS(kMagics); ++i)
        if (memcmp(bytes, kMagics[i], 4) == 0) return TRUE;
    return FALSE;
}

/* An LHA header: "-lh?-" or "-lz?-" at byte 2. */
static gboolean is_lha_header(const guint8* bytes) {
    return bytes[2] == '-' && bytes[3] == 'l' && (bytes[4] == 'h' || bytes[4] == 'z') && bytes[6] == '-';
}

/* Opened at the cheapest rate the song plays at: the classic chip's for a
 * YM song, 44100 Hz for an SNDH song. */
static gboolean reads_as_song(const guint8* bytes, size_t size, int rate) {
    quibrel_settings* settings = quibrel_settings_new();
    if (settings == NULL) return FALSE;
    quibrel_settings_set_rate(settings, rate);
    quibrel_settings_set_channels(settings, 1);
    quibrel_song* song = NULL;
    const quibrel_result result = quibrel_open_memory(bytes, size, settings, &song);
    quibrel_settings_free(settings);
    quibrel_close(song);
    return result == QUIBREL_OK;
}

static void find_ym(GstTypeFind* find, gpointer caps) {
    const guint8* start = gst_type_find_peek(find, 0, 12);
    if (start == NULL) return;
    if (is_song_magic(start)) {
        /* YM5 and YM6 sign their header. */
        const gboolean signed_header = memcmp(start + 4, "LeOnArD!", 8) == 0;
        const gboolean newer = start[2] == '5' || start[2] == '6';
        gst_type_find_suggest(find, !newer || signed_header ? GST_TYPE_FIND_MAXIMUM : GST_TYPE_FIND_LIKELY,
                              (GstCaps*)caps);
        return;
    }
    if (!is_lha_header(start)) return;
    const guint64 length = gst_type_find_get_length(find);
    if (length == 0 || length > LHA_LARGEST) return;
    const guint8* whole = gst_type_find_peek(find, 0, (guint)length);
    if (whole != NULL && reads_as_song(whole, (size_t)length, 22050))
        gst_type_find_suggest(find, GST_TYPE_FIND_MAXIMUM, (GstCaps*)caps);
}

static void find_sndh(GstTypeFind* find, gpointer caps) {
    const guint8* start = gst_type_find_peek(find, 0, 16);
    if (start == NULL) return;
    if (memcmp(start + 12, "SNDH", 4) == 0) {
        gst_type_find_suggest(find, GST_TYPE_FIND_MAXIMUM, (GstCaps*)caps);
        return;
    }
    if (memcmp(start, "ICE!", 4) != 0) return;
    const guint64 length = gst_type_find_get_length(find);
    if (length == 0 || length > ICE_LARGEST) return;
    const guint8* whole = gst_type_find_peek(find, 0, (guint)length);
    if (whole != NULL && reads_as_song(whole, (size_t)length, 44100))
        gst_type_find_suggest(find, GST_TYPE_FIND_MAXIMUM, (GstCaps*)caps);
}

gboolean quibrel_register_typefind(GstPlugin* plugin) {
    GstCaps* ym = gst_caps_new_empty_simple("audio/x-ym");
    GstCaps* sndh = gst_caps_new_empty_simple("audio/x-sndh");
    return gst_type_find_register(plugin, "audio/x-ym", GST_RANK_PRIMARY, find_ym, "ym,lha,lzh", ym, ym,
                                  (GDestroyNotify)gst_caps_unref) &&
           gst_type_find_register(plugin, "audio/x-sndh", GST_RANK_PRIMARY, find_sndh, "sndh", sndh, sndh,
                                  (GDestroyNotify)gst_caps_unref);
}
