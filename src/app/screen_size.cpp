#include "app/screen_size.h"

#ifndef TESSEL_SCREEN_HEIGHT
#error "TESSEL_SCREEN_HEIGHT is set by the build"
#endif

int ScreenWidth() {
    return ScreenWidthFor(TESSEL_SCREEN_HEIGHT);
}
int ScreenHeight() {
    return TESSEL_SCREEN_HEIGHT;
}
