#include "app/screen_size.h"

#ifndef TESSEL_SCREEN_WIDTH
#error "TESSEL_SCREEN_WIDTH and TESSEL_SCREEN_HEIGHT are set by the build"
#endif

int ScreenWidth() { return TESSEL_SCREEN_WIDTH; }
int ScreenHeight() { return TESSEL_SCREEN_HEIGHT; }
