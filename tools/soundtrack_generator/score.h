#pragma once
// The composition: thirty patterns in the show's order. Pattern 0 is a
// four-row pick-up; patterns 1-3 play under the emblem, 4-6 under the
// spinning cube, 7-9 under the sea, 10-12 under the creature, 13 breaks down
// into the explosion (its row 28), 14-18 close the show under the stars, and
// 19-29 carry the song on before it jumps back to pattern 1.

#include <vector>

#include "xm_module.h"

std::vector<xm::Pattern> ComposeScore();
