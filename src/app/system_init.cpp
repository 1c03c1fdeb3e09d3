/*
 * Fetches the OpenGL entry points, refuses a context that cannot run the show, then allocates the
 * scratch arena.
 */
#include "app/system_init.h"

#include "app/gl_functions.h"
#include "app/memory.h"

int SystemInit() {
    LoadGlFunctions();
    if (!GlContextCanRunShow()) return 0;
    return AllocateScratchArena();
}
