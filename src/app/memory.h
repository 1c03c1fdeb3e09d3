#pragma once
// Every object made with new starts zero-filled: the program replaces the
// global allocation operators, and fields that no constructor sets read 0.
// A failed allocation throws std::bad_alloc, as a throwing new must.

#include <cstddef>

// The scratch arena (scratch_arena.cpp): a 32 MiB block, zero-filled, kept from start-up to
// shutdown.
struct ScratchArena {
    unsigned char* block = nullptr;    // what was allocated, for freeing
    unsigned char* aligned = nullptr;  // block rounded up to 32 bytes
};

constexpr std::size_t ScratchArenaSize = 0x2000000;

extern ScratchArena scratchArena;

// 1 on success, 0 when the block cannot be had.
int AllocateScratchArena();
void FreeScratchArena();
