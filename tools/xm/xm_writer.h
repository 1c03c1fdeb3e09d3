#pragma once
// Serialises an xm::Module in the byte layout FastTracker 2 writes (version
// 0x0104): header, packed patterns, instruments with delta-coded samples.

#include <cstdint>
#include <vector>

#include "xm_module.h"

namespace xm {

std::vector<std::uint8_t> Write(const Module& module);

}  // namespace xm
