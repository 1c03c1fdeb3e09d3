#pragma once
// A fingerprint of where the show stands after a frame step: every cube the
// scenes wrote, bit for bit, the next cue and the current scene.

#include <cstdint>
#include <cstring>

#include "demo/timeline.h"
#include "render/cube_arrays.h"
#include "scene/scene_manager.h"

inline std::uint64_t ShowDigest() {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    const auto add = [&hash](const void* data, std::size_t bytes) {
        const auto* byte = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) hash = (hash ^ byte[i]) * 1099511628211ull;
    };
    add(CubePositions, sizeof CubePositions);
    add(CubeColors, sizeof CubeColors);
    add(CubeSizes, sizeof CubeSizes);
    add(&cueState, sizeof cueState);
    const int scene = SceneManager::GetInstance()->CurrentScene()->GetId();
    add(&scene, sizeof scene);
    return hash;
}
