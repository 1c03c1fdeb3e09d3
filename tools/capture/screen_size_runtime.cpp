// The capture tool renders either build's screen size, chosen by --size, so
// its size is a run-time value rather than the programs' compile definition.
#include "app/screen_size.h"
#include "screen_size_runtime.h"

namespace {
int width = 1280;
int height = 720;
}  // namespace

void SetCaptureScreenSize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
}

int ScreenWidth() { return width; }
int ScreenHeight() { return height; }
