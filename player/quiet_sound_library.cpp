// ALSA's messages silenced through its own error hook. SDL loads ALSA at
// run time, so the hook is reached the same way: the library loaded (and
// kept loaded, so that SDL's later load finds the handler in place) and its
// snd_lib_error_set_handler looked up; a system without ALSA is left alone.
#include "player/quiet_sound_library.h"

#include <dlfcn.h>

namespace {

// snd_lib_error_handler_t: file, line, function, error number, format, ...
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void saysNothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundLibrary() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (alsa == nullptr) return false;
        auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set != nullptr) set(&saysNothing);
        return true;
    }();
    (void)done;
}
