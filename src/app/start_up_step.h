#pragma once
// What the native and the browser entries share about a start-up step: a
// step that runs out of memory has failed like any other, and every failed
// step ends with the same words under its own caption.

#include <new>

constexpr const char* FailureText = "OpenGL 3.0 not supported, update your drivers buddy!";

template <typename Step>
int Attempt(Step step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
