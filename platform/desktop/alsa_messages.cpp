#include "platform/desktop/alsa_messages.h"

#include <dlfcn.h>

namespace {

// libasound's snd_lib_error_handler_t: file, line, function, error, printf format.
extern "C" void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));

} // namespace

void silenceAlsaMessages() {
    // The handle is kept: the handler must outlive every later use of the library by SDL.
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
        set(dropAlsaMessage);
}
