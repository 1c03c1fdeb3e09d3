#include "app/screen_size.h"

// The native programs are built with their height; the programs that choose
// it at run time (the capture tool, the browser program) start at 720.
#ifndef TESSEL_SCREEN_HEIGHT
#define TESSEL_SCREEN_HEIGHT 720
#endif

namespace {
int width = ScreenWidthFor(TESSEL_SCREEN_HEIGHT);
int height = TESSEL_SCREEN_HEIGHT;
int originX = 0;
int originY = 0;
}  // namespace

int ScreenWidth() {
    return width;
}
int ScreenHeight() {
    return height;
}

void SetScreenSize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
}

void SetScreenHeight(int newHeight) {
    SetScreenSize(ScreenWidthFor(newHeight), newHeight);
}

void SetScreenOrigin(int x, int y) {
    originX = x;
    originY = y;
}
int ScreenOriginX() {
    return originX;
}
int ScreenOriginY() {
    return originY;
}

int ScaleLayoutPixels(int length) {
    return ScaleLayoutPixels(length, height);
}

float LayoutScale() {
    return static_cast<float>(height) / static_cast<float>(LayoutHeightFor(height));
}
