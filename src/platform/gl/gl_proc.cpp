#include "platform/gl/gl_proc.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace {

GlProcLoader activeLoader = nullptr;
unsigned loaderGeneration = 0;

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer looks for pointers in the globals of loaded libraries only.
// Tearing the context down (eglTerminate, SDL unloading libGL) unloads Mesa's
// driver (swrast_dri.so), whose globals still hold blocks it keeps for the
// life of the process: unloaded, they would read as leaks with no stack to
// tell whose. Pinned when a context is made current, the driver stays.
void PinMesaDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so")) {
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
#else
void PinMesaDrivers() {}
#endif

}  // namespace

void SetGlProcLoader(GlProcLoader loader) {
    activeLoader = loader;
    ++loaderGeneration;
    if (loader) PinMesaDrivers();
}

GlProc GetGlProcAddress(const char* name) {
    return activeLoader ? activeLoader(name) : nullptr;
}

unsigned GlProcLoaderGeneration() {
    return loaderGeneration;
}
