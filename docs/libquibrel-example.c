/* A song to raw PCM with libquibrel: 16-bit stereo at 44100 Hz, one pass.
 *
 *   cc libquibrel-example.c $(pkg-config --cflags --libs quibrel) -o quibrel-example
 *   ./quibrel-example song.ym song.raw
 *   aplay -f S16_LE -r 44100 -c 2 song.raw
 */
#include <quibrel/quibrel.h>
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s SONG OUTPUT.raw\n", argv[0]);
        return 2;
    }
    quibrel_settings* settings = quibrel_settings_new();
    quibrel_settings_set_rate(settings, 44100);
    quibrel_settings_set_channels(settings, 2);

    quibrel_song* song = NULL;
    quibrel_result result = quibrel_open_file(argv[1], settings, &song);
    quibrel_settings_free(settings);
    if (result != QUIBREL_OK) {
        fprintf(stderr, "%s: %s\n", argv[1], quibrel_error_message());
        return 1;
    }
    printf("libquibrel %s\n", quibrel_version());
    printf("%s \"%s\" by \"%s\", %u frames at %u Hz, %llu ms\n", quibrel_song_format(song),
           quibrel_song_title(song), quibrel_song_author(song), quibrel_song_frames(song),
           quibrel_song_frame_rate(song), (unsigned long long)quibrel_song_duration_ms(song));

    FILE* out = fopen(argv[2], "wb");
    if (out == NULL) {
        perror(argv[2]);
        quibrel_close(song);
        return 1;
    }
    int16_t buffer[4096 * 2];
    int64_t got;
    while ((got = quibrel_render_s16(song, buffer, 4096)) > 0)
        fwrite(buffer, sizeof buffer[0], (size_t)got * 2, out);
    fclose(out);
    quibrel_close(song);
    return got < 0 ? 1 : 0;
}
