/*
 * Wraps three pairs of externally defined begin and end byte symbols as read-only spans, each
 * asset's size being the distance between its two symbols, with no copy made.
 */
#include "assets/embedded_assets.h"

extern "C" {
extern const std::uint8_t tessel_soundtrack_begin[], tessel_soundtrack_end[];
extern const std::uint8_t tessel_emblem_begin[], tessel_emblem_end[];
extern const std::uint8_t tessel_font_begin[], tessel_font_end[];
}

std::span<const std::uint8_t> EmbeddedSoundtrack() {
    return {tessel_soundtrack_begin, tessel_soundtrack_end};
}
std::span<const std::uint8_t> EmbeddedEmblem() {
    return {tessel_emblem_begin, tessel_emblem_end};
}
std::span<const std::uint8_t> EmbeddedFont() {
    return {tessel_font_begin, tessel_font_end};
}
