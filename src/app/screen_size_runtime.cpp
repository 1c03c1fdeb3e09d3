// The screen size of a program that draws either size, chosen before start-up.
#include "app/screen_size.h"

namespace {
int height = 720;
}  // namespace

void SetScreenHeight(int newHeight) {
    height = newHeight;
}

int ScreenWidth() {
    return ScreenWidthFor(height);
}
int ScreenHeight() {
    return height;
}
