/*
 * Checks the allocation layer that app/memory.h brings in. Plain new hands out zero-filled objects
 * even over a block that was just dirtied, and a failed allocation throws std::bad_alloc or, with
 * nothrow, returns null. The scratch arena is aligned to 32 bytes, zeroed to its last byte, and
 * its block pointer is null again after FreeScratchArena.
 */
#include "app/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Its constructor leaves every field unset, so any zero the test sees comes from the allocator,
// not from the object.
struct Uninitialised {
    int count;
    float values[64];
    void* pointer;
    Uninitialised() {}  // sets nothing
};

TEST(MemoryTest, NewHandsOutZeroFilledObjects) {
    // Dirty the heap first so that a recycled block would show.
    for (int round = 0; round < 4; ++round) {
        // The array is filled with a nonzero pattern and freed, so if the next new reuses the
        // block, stale bytes would show unless the allocator zeroes it.
        auto* dirty = new unsigned char[sizeof(Uninitialised)];
        std::memset(dirty, 0xAB, sizeof(Uninitialised));
        delete[] dirty;
        auto* object = new Uninitialised;
        EXPECT_EQ(object->count, 0);
        for (float v : object->values) ASSERT_EQ(v, 0.0f);
        EXPECT_EQ(object->pointer, nullptr);
        delete object;
    }
}

TEST(MemoryTest, FailedAllocationThrows) {
    // Half the address space cannot be granted, so the throwing form must throw and the nothrow
    // form must return null.
    const std::size_t impossible = std::numeric_limits<std::size_t>::max() / 2;
    EXPECT_THROW((void)::operator new(impossible), std::bad_alloc);
    EXPECT_EQ(::operator new(impossible, std::nothrow), nullptr);
}

TEST(MemoryTest, ScratchArenaIsAlignedAndZeroed) {
    ASSERT_EQ(AllocateScratchArena(), 1);
    const auto start = reinterpret_cast<std::uintptr_t>(scratchArena.block);
    const auto aligned = reinterpret_cast<std::uintptr_t>(scratchArena.aligned);
    EXPECT_EQ(aligned % 32, 0u);
    EXPECT_LT(aligned - start, 32u);
    // The aligned pointer equals the block only when the block already sits on a 32-byte boundary;
    // otherwise it is moved forward by 1 to 31 bytes.
    EXPECT_EQ(aligned == start, start % 32 == 0);
    EXPECT_EQ(scratchArena.block[ScratchArenaSize - 1], 0);
    FreeScratchArena();
    EXPECT_EQ(scratchArena.block, nullptr);
}

}  // namespace
