#pragma once
// XM bytes read back into the module model the tests build their songs in
// (tools/xm), through the tests' own reader (tests/support/xm_reader), so
// that which notes a song starts and when can be worked out independently
// of the replayer.

#include <cstdint>
#include <span>

#include "xm_module.h"

namespace xm {

// Reads the header, order list, patterns and instruments (sample data is
// left out) with the tests' XM reader. Returns false for data that is not a
// well-formed XM module.
bool Read(std::span<const std::uint8_t> bytes, Module& module);

}  // namespace xm
