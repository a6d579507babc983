/* Built against the installed library through pkg-config: a song renders to
 * the samples of quibrel-cli's 16-bit WAV export at the same settings, a
 * failure gives its code and message, and two songs on two threads render
 * as each does alone. Usage: installed_check SONG EXPORT.wav */
#include <pthread.h>
#include <quibrel/quibrel.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;
/* A failed check is counted and the program goes on, so one run shows all that is wrong. Checks
   that read through a pointer must therefore test it again themselves. The counter has no lock:
   use the macro on the main thread only, as now. */
#define CHECK(condition)                                               \
    do {                                                               \
        if (!(condition)) {                                            \
            fprintf(stderr, "%d: failed: %s\n", __LINE__, #condition); \
            ++failures;                                                \
        }                                                              \
    } while (0)

/* The song at 22050 Hz, mono, the classic engine: all its samples. */
static int16_t* renderSong(const char* path, size_t* count) {
    quibrel_settings* settings = quibrel_settings_new();
    quibrel_settings_set_rate(settings, 22050);
    quibrel_settings_set_channels(settings, 1);
    quibrel_song* song = NULL;
    quibrel_result result = quibrel_open_file(path, settings, &song);
    /* The settings go before the first sample is rendered, so the song has to do without them from
       here on. */
    quibrel_settings_free(settings);
    if (result != QUIBREL_OK) return NULL;
    size_t length = (size_t)quibrel_length_samples(song);
    /* One sample more than the song's stated length: a song that renders too much then gives a
       count that is too large, instead of being cut to the expected one. */
    int16_t* samples = malloc((length + 1) * sizeof *samples);
    size_t done = 0;
    int64_t got;
    /* At most 1000 samples a call, and never more than the room left. After exactly the stated
       length one more sample is asked for, and the answer 0 ends the loop; a negative result ends
       it too. */
    while (samples != NULL &&
           (got = quibrel_render_s16(song, samples + done,
                                     1000 < length + 1 - done ? 1000 : length + 1 - done)) > 0)
        done += (size_t)got;
    quibrel_close(song);
    *count = done;
    return samples;
}

static int16_t* wavData(const char* path, size_t* count) {
    FILE* file = fopen(path, "rb");
    if (file == NULL) return NULL;
    unsigned char header[12];
    if (fread(header, 1, 12, file) != 12) return NULL;
    unsigned char chunk[8];
    while (fread(chunk, 1, 8, file) == 8) {
        /* The size is little-endian. The top byte is made unsigned first, as shifting a value of
           128 or more by 24 bits would overflow an int. */
        unsigned size = chunk[4] | chunk[5] << 8 | chunk[6] << 16 | (unsigned)chunk[7] << 24;
        if (memcmp(chunk, "data", 4) == 0) {
            int16_t* samples = malloc(size);
            *count = fread(samples, 2, size / 2, file);
            fclose(file);
            return samples;
        }
        /* Chunks are padded to an even length: after a chunk of 5 bytes, 6 are skipped. */
        fseek(file, size + (size & 1), SEEK_CUR);
    }
    fclose(file);
    return NULL;
}

struct Job {
    const char* path;
    int16_t* samples;
    size_t count;
};

static void* renderJob(void* argument) {
    struct Job* job = argument;
    job->samples = renderSong(job->path, &job->count);
    return NULL;
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    size_t expectedCount = 0, count = 0;
    int16_t* expected = wavData(argv[2], &expectedCount);
    int16_t* samples = renderSong(argv[1], &count);
    CHECK(expected != NULL && samples != NULL && expectedCount > 0);
    CHECK(count == expectedCount);
    /* The pointers and counts are tested again because the checks above do not stop the program,
       and memcmp must not read a missing or shorter buffer. */
    CHECK(expected != NULL && samples != NULL && count == expectedCount &&
          memcmp(expected, samples, count * sizeof *samples) == 0);

    const char text[] = "not a song\n";
    quibrel_song* song = NULL;
    /* The size leaves out the closing zero of the string, so the library sees the text alone. */
    CHECK(quibrel_open_memory(text, sizeof text - 1, NULL, &song) == QUIBREL_ERROR_UNKNOWN_FORMAT);
    CHECK(song == NULL);
    CHECK(strlen(quibrel_error_message()) > 0);
    CHECK(quibrel_open_file("/nonexistent/song.ym", NULL, &song) == QUIBREL_ERROR_CANNOT_OPEN);

    /* Both threads play the same file, each through a song of its own. The counts start at 0
       because renderSong leaves them alone when the song does not open. */
    struct Job jobs[2] = {{argv[1], NULL, 0}, {argv[1], NULL, 0}};
    pthread_t threads[2];
    for (int i = 0; i < 2; ++i) pthread_create(&threads[i], NULL, renderJob, &jobs[i]);
    for (int i = 0; i < 2; ++i) pthread_join(threads[i], NULL);
    for (int i = 0; i < 2; ++i) {
        CHECK(jobs[i].samples != NULL && jobs[i].count == count);
        CHECK(jobs[i].samples != NULL && samples != NULL && jobs[i].count == count &&
              memcmp(jobs[i].samples, samples, count * sizeof *samples) == 0);
        free(jobs[i].samples);
    }
    free(samples);
    free(expected);
    if (failures == 0)
        printf("libquibrel %s: %zu samples as exported; failures and threads as expected\n",
               quibrel_version(), count);
    return failures == 0 ? 0 : 1;
}
