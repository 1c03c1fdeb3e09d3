/*
 * Allocates the 32 MiB scratch block with a non-throwing new and keeps both the block and its
 * first 32-byte-aligned address; freeing goes through the kept block pointer.
 */
#include <cstdint>
#include <new>

#include "app/memory.h"

ScratchArena scratchArena;

int AllocateScratchArena() {
    auto* block = new (std::nothrow) unsigned char[ScratchArenaSize];
    if (!block) return 0;
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t misalignment = address % 32;
    scratchArena.block = block;
    scratchArena.aligned = misalignment ? block + (32 - misalignment) : block;
    return 1;
}

void FreeScratchArena() {
    delete[] scratchArena.block;
    // Both pointers are reset, so a second call deletes null, which does nothing.
    scratchArena = ScratchArena{};
}
