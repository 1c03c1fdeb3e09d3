#include "app/memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

// Zero-filling global allocation. The aligned forms are left to the C++
// library: they free with std::free too, so the pairs stay consistent.

void* operator new(std::size_t size) {
    void* p = std::calloc(1, size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::calloc(1, size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::calloc(1, size ? size : 1);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
