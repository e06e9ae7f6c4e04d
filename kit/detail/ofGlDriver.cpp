// Mesa loads its driver with dlopen when the first context is made and
// dlcloses it from XCloseDisplay at exit, before LeakSanitizer runs. Without
// the module in memory its frames print as "<unknown module>", and what the
// driver leaves allocated could not be told from a leak of ours.
#include "kit/detail/ofGlDriver.h"

#include "kit/detail/ofAddressSanitizer.h"

#ifdef KIT_ADDRESS_SANITIZER

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

bool isGlDriver(const char* path) {
    // Classic DRI drivers (swrast_dri.so, iris_dri.so, ... one file under
    // many names) and the gallium library of later Mesa releases.
    return std::strstr(path, "_dri.so") != nullptr || std::strstr(path, "libgallium") != nullptr;
}

int pin(dl_phdr_info* info, size_t, void*) {
    const char* path = info->dlpi_name;
    if (path != nullptr && isGlDriver(path)) {
        // NOLOAD takes another reference to the module already mapped and
        // NODELETE keeps it mapped after the last dlclose; the reference is
        // never released.
        dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

}  // namespace

void kit::keepGlDriverLoaded() { dl_iterate_phdr(pin, nullptr); }

#else

void kit::keepGlDriverLoaded() {}

#endif
